#pragma once

// The program's five windows, made as at start-up with the desktop shell, with a loaded sprite of
// two frames.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "palette/preset_file.h"
#include "sprite/was.h"
#include "ui/testing/modal_answerer.h"
#include "viewer/desktop_shell.h"
#include "viewer/global.h"
#include "viewer/viewer_session.h"

// Entry i has red i % 32, green (7 i) % 64 and blue 31 - i % 32, so every channel varies.
TPalette MixedPalette();

// Equal palettes; otherwise names the first differing entry.
testing::AssertionResult SamePalette(const TPalette& want, const TPalette& got);

// MixedPalette with f applied to the entries first ... last.
TPalette MapEntries(TPalette palette, int first, int last, RGB565 (*f)(RGB565));

// Runs answer once the answerer's poll has returned, so that a modal window that answer opens
// (a message box) can be answered in turn.
TModalAnswerer::TAnswer Later(TModalAnswerer::TAnswer answer);

class TRadioGroup;

// Positions of TrackBar1 ... TrackBar9 and texts of Edit1 ... Edit9 of the tuner.
std::vector<int> Sliders();
QStringList EditTexts();
QStringList Items(const TRadioGroup* group);
std::vector<int> Positions(const TColorMatrix& m);

RGB565 HalveRed(RGB565 w);

// Runs action with the given answers for the modal windows it opens, then checks that every
// answer was used and no other modal window came up. A fresh answerer per use, so the same
// window can be answered again on its next use.
void WithAnswers(const std::function<void()>& action, std::vector<TModalAnswerer::TAnswer> answers);

class TPaletteWindowsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The document's working palette.
  static TPalette Working();
  // Writes bytes into preset folder tab (0 or 1) as name and returns its path.
  std::string WritePreset(int tab, const std::string& name, const std::vector<uint8_t>& bytes);

  QTemporaryDir temp_;
  std::string spritePath_;
  TDesktopShell shell_;
  std::unique_ptr<TViewerSession> session_;
};
