#pragma once

#include <cstdint>
#include <vector>

#include "raster/box.h"
#include "sprite/was.h"

// Where each image of a sprite file goes in a sprite sheet: sprites as rows, frames as columns,
// every cell enlarged by a whole scale and cells kept apart by transparent padding.

// More padding than this only wastes the sheet: texture filtering reaches a few pixels at most.
inline constexpr int kMaxSheetPadding = 64;

// How the cells of a document's sheet are cut from its frames.
struct TCellCut {
  bool Trim = false;
  bool AnchorCells = false;  // every cell centred on the key point
};

// The smallest box holding box whose centre is the point (x, y), at least 2 x 2.
TBox CentredOn(const TBox& box, int64_t x, int64_t y);

// The frame that a sheet's data describes, in the common frame's pixels: the common frame, or
// with anchorCells the smallest box around it centred on the header's key point, reaching beyond
// the common frame where the key point is off its centre.
TBox DataFrame(const TWasHeader& header, bool anchorCells);

// The box that image number's cell shows, in the common frame's pixels: the data frame, or with
// Trim only the box around the pixels RenderFrame draws (a 1 x 1 box at the origin when there are
// none). With AnchorCells a trimmed box grows to the smallest one centred on the key point (2 x 2
// when nothing is drawn), so that every cell has the key point at its centre.
TBox CellSource(const TWasFile& document, int number, TCellCut cut);

// The part of source inside the common frame, where RenderFrame draws; a cell is transparent
// around it.
TBox InCommonFrame(const TBox& source, const TWasHeader& header);

struct TSheetCell {
  TBox Sheet;   // in the sheet, enlarged
  TBox Source;  // in the common frame's pixels, not enlarged
  bool Trimmed = false;
  int Image = 0;  // the document's image number
};

// One row of cells, all of one sprite; a sprite takes one row, or several when its cells wrap.
struct TSheetRow {
  int64_t Top = 0;
  int64_t Height = 0;
  int First = 0;  // index of the row's first cell
  int Count = 0;
  int Sprite = 0;
};

struct TSheetLayout {
  int64_t Width = 0;
  int64_t Height = 0;
  TBox Frame;  // the data frame (DataFrame), not enlarged
  int Scale = 1;
  std::vector<TSheetRow> Rows;
  std::vector<TSheetCell> Cells;  // in image order
};

// A sheet as one or more pages, each a layout of its own.
struct TSheetPages {
  std::vector<TSheetLayout> Pages;
  bool Wrapped = false;  // some sprite's cells take more than one row
};

// Packs the cells showing sources (one a image, frames a sprite, each trimmed unless it is the
// whole frame) left to right in their sprite's row, each row as tall as its tallest cell, padding
// pixels between neighbouring cells and rows. With a maxSize above 0, no page is wider or taller
// than maxSize: a sprite's cells wrap onto further rows where a row would be wider, and the sprites
// go on onto further pages where a page would be taller; a sprite never spans two pages. Raises an
// error for a sheet that would be empty or too large, and for an image or a sprite that does not
// fit a page.
TSheetPages LayOutSheetPages(const TBox& frame, int frames, const std::vector<TBox>& sources,
                             int scale, int padding, int64_t maxSize);

// The one page of a sheet without a size limit.
TSheetLayout LayOutSheet(const TBox& frame, int frames, const std::vector<TBox>& sources, int scale,
                         int padding);

// The pages of the document's sheet.
TSheetPages LayOutSheetPages(const TWasFile& document, TCellCut cut, int scale, int padding,
                             int64_t maxSize);
