#pragma once

// Sheets as the tool writes them, for the tests of the sheet data and of the png command.

#include <span>
#include <string>

#include "exchange/sheet_layout.h"
#include "platform/testing/temp_folder.h"
#include "raster/raster.h"
#include "sprite/was.h"

namespace exchange_test {

// A way to lay out a sheet: the png command's --trim, --padding, --scale and --anchor-cells.
struct TSheetCase {
  const char* Name;
  bool Trim;
  int Padding;
  int Scale;
  bool AnchorCells;
  TCellCut Cut() const { return {Trim, AnchorCells}; }
};
// Whole cells and trimmed ones, each plain and with padding and scale, and both anchored (at a
// scale of 1: enlarged, ring_12.was takes two pages).
std::span<const TSheetCase> SheetCases();

// The sprites the sheet tests lay out: two fixtures made here, then the samples.
inline constexpr const char* kSheetSprites[] = {"overhang", "opaque", "gem_8x8.was", "single.was",
                                                "ring_12.was"};
// Writes the sheet sprite of that name into temp (a sample is copied from the folder samples) and
// gives its path.
std::string WriteSheetSprite(const TTempFolder& temp, const std::string& name,
                             const std::string& samples);

// The sheet of layout, drawn from document line by line as the png command writes it.
TRaster32 SheetPicture(const TWasFile& document, const TSheetLayout& layout);

}  // namespace exchange_test
