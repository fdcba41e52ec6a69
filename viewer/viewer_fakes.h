#pragma once

// Test doubles for the main window and the desktop, sprite fixtures and stage comparisons.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "raster/canvas.h"
#include "raster/raster.h"
#include "raster/testing/same_pixels.h"
#include "sprite/testing/fixtures.h"
#include "sprite/was.h"
#include "viewer/shell.h"
#include "viewer/surface.h"

using sprite_test::DistinctPalette;

// Records every call, in order, and the state the calls leave.
class TFakeSurface : public TMainSurface {
 public:
  void SetEnabled(TSurfaceControl control, bool enabled) override;
  void SetDarkBgChecked(bool checked) override;
  void SetTimerEnabled(bool enabled) override;
  void SetPanelText(int panel, const std::string& text) override;
  void RepaintNow() override;

  std::map<TSurfaceControl, bool> Enabled;  // controls never set are absent
  bool DarkBgChecked = false;
  bool TimerEnabled = false;
  std::array<std::string, 3> Panels;
  int Repaints = 0;
  std::vector<std::string> Calls;
};

// Tests files on disk; answers every question with Answer.
class TFakeShell : public TShell {
 public:
  bool FileExists(const std::string& path) override;
  bool AskOkCancel(const std::string& text, const std::string& caption) override;
  void ShowMessage(const std::string& text) override;

  bool Answer = true;
  std::vector<std::pair<std::string, std::string>> Questions;  // text, caption
  std::vector<std::string> Messages;
};

// An opaque w x h image in palette index `index` with its key point at (keyX, keyY).
TWasImage SolidImage(int w, int h, int keyX, int keyY, uint8_t index);

// A WAS file of sprites x frames images over DistinctPalette; image n is make(n).
std::vector<uint8_t> MakeSprite(int sprites, int frames, const std::function<TWasImage(int)>& make);

// Every image a 6 x 6 square in index n + 1, keyed at its centre.
std::vector<uint8_t> MakeSquares(int sprites, int frames);

// The colour that a pixel of MakeSquares' image n shows.
TColor ImageColor(int n);

TColor At(const TRaster24& raster, int x, int y);

// The stage with no file loaded: checkerboard and guide square, built pixel by pixel.
TRaster24 EmptyStage(bool dark);

// Colours named as the tests expect them on the stage.
inline constexpr TColor kLightA{198, 195, 247};
inline constexpr TColor kLightB{247, 243, 247};
inline constexpr TColor kDarkA{16, 16, 66};
inline constexpr TColor kDarkB{33, 48, 66};
inline constexpr TColor kBlue{0, 0, 255};
inline constexpr TColor kGreen{0, 255, 0};
inline constexpr TColor kRed{255, 0, 0};

std::ostream& operator<<(std::ostream& out, const TColor& c);
