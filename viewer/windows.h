#pragma once

#include <memory>

class TForm1;
class TAboutForm;
class TPalForm;
class TInputForm;
class TWpalDialog;

// The program's five windows, each also reached through its global reference. Destroyed in the
// reverse order of their creation; the references are cleared with them.
struct TWindows {
  TWindows();
  ~TWindows();
  TWindows(const TWindows&) = delete;
  TWindows& operator=(const TWindows&) = delete;

  std::unique_ptr<TForm1> MainForm;
  std::unique_ptr<TAboutForm> About;
  std::unique_ptr<TPalForm> Tuner;
  std::unique_ptr<TInputForm> Input;
  std::unique_ptr<TWpalDialog> PresetChooser;
};

// Creates the windows hidden, in start-up order: Form1, AboutForm, PalForm, InputForm,
// WpalDialog. The viewer object exists already; the application too.
std::unique_ptr<TWindows> CreateWindows();
