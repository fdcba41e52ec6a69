#pragma once

// Sheets as the tool writes them, for the tests of the sheet data and of the png command.

#include <span>

#include "exchange/sheet_layout.h"
#include "raster/raster.h"
#include "sprite/was.h"

namespace exchange_test {

// A way to lay out a sheet: the png command's --trim, --padding and --scale.
struct TSheetCase {
  const char* Name;
  bool Trim;
  int Padding;
  int Scale;
};
// Whole cells and trimmed ones, each plain and with padding and scale.
std::span<const TSheetCase> SheetCases();

// The sheet of layout, drawn from document line by line as the png command writes it.
TRaster32 SheetPicture(const TWasFile& document, const TSheetLayout& layout);

}  // namespace exchange_test
