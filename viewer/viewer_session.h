#pragma once

#include <memory>

class TMyGlobal;
class TShell;
class TForm1;
class TAboutForm;
class TPalForm;
class TInputForm;
class TWpalDialog;

// The viewer state and the program's five windows from start-up to the end. The application
// exists already. The state becomes MyGlobal; the windows are created hidden in start-up order,
// Form1, AboutForm, PalForm, InputForm, WpalDialog, each into its global reference; then the
// shell and Form1 as the surface are attached to the state. The shell must outlive the session.
// At the end the state goes first, then the windows in the reverse order of their creation, their
// references cleared with them.
class TViewerSession {
 public:
  TViewerSession(std::unique_ptr<TMyGlobal> state, TShell& shell);
  ~TViewerSession();
  TViewerSession(const TViewerSession&) = delete;
  TViewerSession& operator=(const TViewerSession&) = delete;

 private:
  // Takes the state. The other constructor delegates to this one, so that a window whose creation
  // throws still ends the session in its order.
  explicit TViewerSession(std::unique_ptr<TMyGlobal> state);

  std::unique_ptr<TMyGlobal> state_;
  std::unique_ptr<TForm1> mainForm_;
  std::unique_ptr<TAboutForm> about_;
  std::unique_ptr<TPalForm> tuner_;
  std::unique_ptr<TInputForm> input_;
  std::unique_ptr<TWpalDialog> presetChooser_;
};
