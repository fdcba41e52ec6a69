/*
 * Builds the windows one at a time, publishing each through its global pointer, and tears them
 * down in reverse.
 */
#include "viewer/windows.h"

#include "palette/WDialog.h"
#include "palette/input.h"
#include "palette/pal.h"
#include "viewer/MainForm.h"
#include "viewer/about.h"

// Defined here because destroying the unique_ptr members needs the complete form types.
TWindows::TWindows() = default;

TWindows::~TWindows() {
  PresetChooser.reset();
  WpalDialog = nullptr;
  Input.reset();
  InputForm = nullptr;
  Tuner.reset();
  PalForm = nullptr;
  About.reset();
  AboutForm = nullptr;
  MainForm.reset();
  Form1 = nullptr;
}

std::unique_ptr<TWindows> CreateWindows() {
  auto windows = std::make_unique<TWindows>();
  windows->MainForm = std::make_unique<TForm1>();
  // Set before the next constructor runs, so that one can already reach Form1, but not its own
  // global.
  Form1 = windows->MainForm.get();
  windows->About = std::make_unique<TAboutForm>();
  AboutForm = windows->About.get();
  windows->Tuner = std::make_unique<TPalForm>();
  PalForm = windows->Tuner.get();
  windows->Input = std::make_unique<TInputForm>();
  InputForm = windows->Input.get();
  windows->PresetChooser = std::make_unique<TWpalDialog>();
  WpalDialog = windows->PresetChooser.get();
  return windows;
}
