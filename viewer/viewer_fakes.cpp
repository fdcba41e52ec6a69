/*
 * Stands in for the main window and desktop by recording what is asked of them, and builds sprites
 * and stages with known pixels to compare against. Each TFakeSurface call updates its state field
 * and appends a line to Calls, so a test can check the outcome or the order. MakeSquares and
 * ImageColor share one numbering, image n in palette index n + 1, and must change together.
 */
#include "viewer/viewer_fakes.h"

#include <ostream>

#include "platform/files.h"
#include "sprite/was_encoder.h"

namespace {

const char* ControlName(TSurfaceControl control) {
  switch (control) {
    case TSurfaceControl::SaveMenu:
      return "SaveMenu";
    case TSurfaceControl::SaveAsMenu:
      return "SaveAsMenu";
    case TSurfaceControl::SaveTgaMenu:
      return "SaveTgaMenu";
    case TSurfaceControl::ExportPaletteMenu:
      return "ExportPaletteMenu";
    case TSurfaceControl::ImportPaletteMenu:
      return "ImportPaletteMenu";
    case TSurfaceControl::CloseFileMenu:
      return "CloseFileMenu";
    case TSurfaceControl::WpalMenu:
      return "WpalMenu";
    case TSurfaceControl::ToolButton2:
      return "ToolButton2";
    case TSurfaceControl::ToolButton4:
      return "ToolButton4";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

}  // namespace

void TFakeSurface::SetEnabled(TSurfaceControl control, bool enabled) {
  Enabled[control] = enabled;
  Calls.push_back(std::string(ControlName(control)) + (enabled ? " on" : " off"));
}

void TFakeSurface::SetDarkBgChecked(bool checked) {
  DarkBgChecked = checked;
  Calls.push_back(checked ? "DarkBgMenu checked" : "DarkBgMenu unchecked");
}

void TFakeSurface::SetTimerEnabled(bool enabled) {
  TimerEnabled = enabled;
  Calls.push_back(enabled ? "Timer1 on" : "Timer1 off");
}

void TFakeSurface::SetPanelText(int panel, const std::string& text) {
  // at() throws std::out_of_range for a panel outside 0 to 2, a negative one included since the
  // cast makes it huge; Calls then gets no entry.
  Panels.at(static_cast<std::size_t>(panel)) = text;
  Calls.push_back("panel " + std::to_string(panel) + " " + text);
}

void TFakeSurface::RepaintNow() {
  ++Repaints;
  Calls.push_back("repaint");
}

// The :: picks the free function; without it the method would call itself endlessly.
bool TFakeShell::FileExists(const std::string& path) { return ::FileExists(path); }

bool TFakeShell::AskOkCancel(const std::string& text, const std::string& caption) {
  Questions.emplace_back(text, caption);
  return Answer;
}

void TFakeShell::ShowMessage(const std::string& text) { Messages.push_back(text); }

TWasImage SolidImage(int w, int h, int keyX, int keyY, uint8_t index) {
  TWasImage image;
  image.KeyX = keyX;
  image.KeyY = keyY;
  image.Width = w;
  image.Height = h;
  // Widening w first makes the multiplication size_t, so a large image does not overflow int.
  image.Cells.assign(static_cast<std::size_t>(w) * h, TWasCell{32, index});
  return image;
}

std::vector<uint8_t> MakeSprite(int sprites, int frames,
                                const std::function<TWasImage(int)>& make) {
  TWasSource source;
  source.Header = MakeWasHeader(sprites, frames, 64, 64, 32, 32);
  source.Palette = DistinctPalette();
  // For 2 sprites of 3 frames, make receives 0 to 5 in one run across the sprites.
  for (int n = 0; n < sprites * frames; ++n) source.Images.emplace_back(make(n));
  return EncodeWas(source);
}

// Image 254 is the last with an index of its own; at 255 the cast wraps n + 1 to 0.
std::vector<uint8_t> MakeSquares(int sprites, int frames) {
  return MakeSprite(sprites, frames,
                    [](int n) { return SolidImage(6, 6, 3, 3, static_cast<uint8_t>(n + 1)); });
}

TColor ImageColor(int n) {
  return ShiftedColor(DistinctPalette()[static_cast<std::size_t>(n + 1)]);
}

TColor At(const TRaster24& raster, int x, int y) {
  const uint8_t* p = raster.Pixel(x, y);
  return TColor{p[2], p[1], p[0]};
}

TRaster24 EmptyStage(bool dark) {
  TRaster24 stage(640, 480);
  for (int y = 0; y < stage.Height(); ++y) {
    for (int x = 0; x < stage.Width(); ++x) {
      // The outline takes precedence over the checkerboard, so (0, 0) is blue. Elsewhere tiles are
      // 16 pixels wide: (20, 5) gives 1 + 0, odd, hence a B colour.
      const bool onOutline =
          ((x == 0 || x == 255) && y <= 255) || ((y == 0 || y == 255) && x <= 255);
      const bool even = (x / 16 + y / 16) % 2 == 0;
      TColor c = onOutline ? kBlue : dark ? (even ? kDarkA : kDarkB) : (even ? kLightA : kLightB);
      uint8_t* p = stage.Pixel(x, y);
      p[0] = c.B;
      p[1] = c.G;
      p[2] = c.R;
    }
  }
  return stage;
}

std::ostream& operator<<(std::ostream& out, const TColor& c) {
  // int makes byte-sized channels print as numbers rather than characters.
  return out << "(" << int{c.R} << ", " << int{c.G} << ", " << int{c.B} << ")";
}
