#include "viewer/viewer_session.h"

#include <utility>

#include "palette/WDialog.h"
#include "palette/input.h"
#include "palette/pal.h"
#include "viewer/MainForm.h"
#include "viewer/about.h"
#include "viewer/global.h"

TViewerSession::TViewerSession(std::unique_ptr<TMyGlobal> state) : state_(std::move(state)) {
  MyGlobal = state_.get();
}

TViewerSession::TViewerSession(std::unique_ptr<TMyGlobal> state, TShell& shell)
    : TViewerSession(std::move(state)) {
  mainForm_ = std::make_unique<TForm1>();
  Form1 = mainForm_.get();
  about_ = std::make_unique<TAboutForm>();
  AboutForm = about_.get();
  tuner_ = std::make_unique<TPalForm>();
  PalForm = tuner_.get();
  input_ = std::make_unique<TInputForm>();
  InputForm = input_.get();
  presetChooser_ = std::make_unique<TWpalDialog>();
  WpalDialog = presetChooser_.get();
  MyGlobal->AttachShell(&shell);
  MyGlobal->AttachSurface(Form1);
}

// The state holds the only pointers to the shell and the surface, so it goes first and nothing
// is left pointing at a window.
TViewerSession::~TViewerSession() {
  MyGlobal = nullptr;
  state_.reset();
  presetChooser_.reset();
  WpalDialog = nullptr;
  input_.reset();
  InputForm = nullptr;
  tuner_.reset();
  PalForm = nullptr;
  about_.reset();
  AboutForm = nullptr;
  mainForm_.reset();
  Form1 = nullptr;
}
