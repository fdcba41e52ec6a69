/*
 * Supplies a fixed table of layout cases, puts sprite files into a temporary folder, and gathers a
 * sheet's separate rows into one raster.
 */
#include "exchange/testing/sheet_pictures.h"

#include <filesystem>

#include "exchange/sheet_render.h"
#include "exchange/testing/exchange_test_support.h"

namespace exchange_test {

namespace {

// After the name come Trim, Padding, Scale and AnchorCells, so "trimmed, padding and scale" trims,
// pads by 1 and scales by 2.
const TSheetCase kSheetCases[] = {
    {"whole cells", false, 0, 1, false},
    {"trimmed", true, 0, 1, false},
    {"whole cells, padding and scale", false, 2, 3, false},
    {"trimmed, padding and scale", true, 1, 2, false},
    {"anchored cells", false, 0, 1, true},
    {"trimmed and anchored, with padding", true, 1, 1, true},
};

}  // namespace

std::span<const TSheetCase> SheetCases() { return kSheetCases; }

std::string WriteSheetSprite(const TTempFolder& temp, const std::string& name,
                             const std::string& samples) {
  if (name == "overhang") return WriteSprite(temp.Path("overhang.was"), OverhangSource());
  if (name == "opaque") return WriteSprite(temp.Path("opaque.was"), OpaqueSource());
  const std::string path = temp.Path(name);
  // Without copy options copy_file throws when the target exists, so a sample can go into one temp
  // only once.
  std::filesystem::copy_file(std::filesystem::path(samples) / name, path);
  return path;
}

TRaster32 SheetPicture(const TWasFile& document, const TSheetLayout& layout) {
  TRaster32 sheet(static_cast<int>(layout.Width), static_cast<int>(layout.Height));
  TSheetLines lines(document, layout, 1);
  // Each row is rendered straight into the raster's own memory, from the top down.
  for (int y = 0; y < sheet.Height(); ++y) lines.Line(y, sheet.ScanLine(y));
  return sheet;
}

}  // namespace exchange_test
