/*
 * Decides which part of each image becomes a cell and where that cell lies on the sheet's pages.
 * CellSource picks the source box in frame coordinates, LayOutSprite sets one sprite's cells in
 * rows as if it were alone, and LayOutSheetPages stacks those blocks down the pages. A sprite
 * stays whole on one page, so it either fits or an exception is thrown. A maxSize of 0 means no
 * limit, which gives one page with one row a sprite.
 */
#include "exchange/sheet_layout.h"

#include <algorithm>
#include <string>

#include "exchange/frames.h"
#include "platform/error.h"
#include "sprite/drawn_cells.h"

// The half sizes reach the farther edge, so the result covers the box even when the point is
// outside it: a box from 10 to 20 around x = 25 becomes 10 to 40. The minimum of 1 keeps an empty
// box from giving an empty cell.
TBox CentredOn(const TBox& box, int64_t x, int64_t y) {
  const int64_t halfWidth = std::max({int64_t{1}, x - box.X, box.X + box.Width - x});
  const int64_t halfHeight = std::max({int64_t{1}, y - box.Y, box.Y + box.Height - y});
  return {x - halfWidth, y - halfHeight, 2 * halfWidth, 2 * halfHeight};
}

// With a width of 88 and a key point at x = 30, the anchored frame reaches 58 each way: it starts
// at -28 and is 116 wide.
TBox DataFrame(const TWasHeader& header, bool anchorCells) {
  const TBox common{0, 0, header.Width, header.Height};
  return anchorCells ? CentredOn(common, header.KeyX, header.KeyY) : common;
}

namespace {

// The box around the pixels RenderFrame draws of image number, or an empty box.
TBox DrawnBox(const TWasFile& document, int number) {
  const TWasHeader& header = document.GetHeader();
  const TWasImage& image = document.GetImages()[number];
  const TBox drawn = DrawnCells(image, header);
  if (drawn.Empty()) return {};
  // The image's top-left corner in the frame, as RenderFrame places it.
  return {int64_t{header.KeyX} - image.KeyX + drawn.X, int64_t{header.KeyY} - image.KeyY + drawn.Y,
          drawn.Width, drawn.Height};
}

}  // namespace

// The result is never empty, so an image with no drawn pixels still gets a cell: 1 x 1 at the
// frame's corner, or 2 x 2 around the key point when anchored.
TBox CellSource(const TWasFile& document, int number, TCellCut cut) {
  const TWasHeader& header = document.GetHeader();
  if (!cut.Trim) return DataFrame(header, cut.AnchorCells);
  const TBox drawn = DrawnBox(document, number);
  if (cut.AnchorCells)
    return CentredOn(drawn.Empty() ? TBox{header.KeyX, header.KeyY, 0, 0} : drawn, header.KeyX,
                     header.KeyY);
  return drawn.Empty() ? TBox{0, 0, 1, 1} : drawn;
}

// Cuts off what an anchored source has outside the image: -28 to 88 in a frame 88 wide becomes 0
// to 88. Boxes that only touch the frame's edge give an empty box.
TBox InCommonFrame(const TBox& source, const TWasHeader& header) {
  const int64_t left = std::max<int64_t>(source.X, 0), top = std::max<int64_t>(source.Y, 0);
  const int64_t right = std::min<int64_t>(source.X + source.Width, header.Width);
  const int64_t bottom = std::min<int64_t>(source.Y + source.Height, header.Height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

namespace {

std::string SizeText(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// One sprite's rows and cells, placed as if the sprite stood alone at the top of a page.
struct TSpriteBlock {
  // Row tops, first-cell indices and cell positions count from the block's own start until
  // LayOutSheetPages shifts them; a cell's image number already counts over the whole document.
  std::vector<TSheetRow> Rows;
  std::vector<TSheetCell> Cells;
  int64_t Width = 0;
  int64_t Height = 0;
};

TSpriteBlock LayOutSprite(int sprite, int frames, const std::vector<TBox>& sources,
                          const TBox& frame, int scale, int padding, int64_t maxSize) {
  TSpriteBlock block;
  TSheetRow row{0, 0, 0, 0, sprite};
  int64_t x = 0;
  for (int f = 0; f < frames; ++f) {
    const int image = sprite * frames + f;
    const TBox& source = sources[image];
    const int64_t w = source.Width * scale, h = source.Height * scale;
    // Once this has passed, a cell at the start of a row fits, so wrapping to a new row is enough
    // below.
    if (maxSize > 0 && (w > maxSize || h > maxSize))
      throw Exception("frame " + std::to_string(f) + " of sprite " + std::to_string(sprite) + " (" +
                      SizeText(w, h) + " pixels) does not fit a page of " +
                      SizeText(maxSize, maxSize));
    // With maxSize 188, no padding and cells 88 wide, the second cell ends at 176 and stays, while
    // the third would end at 264 and starts a new row.
    if (maxSize > 0 && row.Count > 0 && x + w > maxSize) {
      block.Rows.push_back(row);
      row = {row.Top + row.Height + padding, 0, f, 0, sprite};
      x = 0;
    }
    // Trimmed is found by comparing boxes, so a trimmed image whose drawn pixels fill the frame
    // counts as untrimmed.
    block.Cells.push_back({{x, row.Top, w, h}, source, source != frame, image});
    x += w + padding;
    // x already includes the gap after this cell, which is no part of the width.
    block.Width = std::max(block.Width, x - padding);
    row.Height = std::max(row.Height, h);
    ++row.Count;
  }
  block.Rows.push_back(row);
  block.Height = row.Top + row.Height;
  if (maxSize > 0 && block.Height > maxSize)
    throw Exception("sprite " + std::to_string(sprite) + " (" +
                    SizeText(block.Width, block.Height) + " pixels) does not fit a page of " +
                    SizeText(maxSize, maxSize));
  return block;
}

}  // namespace

TSheetPages LayOutSheetPages(const TBox& frame, int frames, const std::vector<TBox>& sources,
                             int scale, int padding, int64_t maxSize) {
  // A frame count of 0 gives no sprites rather than a division by zero.
  const int sprites = frames > 0 ? static_cast<int>(sources.size()) / frames : 0;
  TSheetPages pages;
  auto newPage = [&] {
    TSheetLayout& page = pages.Pages.emplace_back();
    page.Frame = frame;
    page.Scale = scale;
  };
  // There is at least one page even without sprites, which LayOutSheet and the uses of back()
  // need.
  newPage();
  int64_t top = 0;
  for (int s = 0; s < sprites; ++s) {
    TSpriteBlock block = LayOutSprite(s, frames, sources, frame, scale, padding, maxSize);
    pages.Wrapped |= block.Rows.size() > 1;
    // top includes the padding after the previous sprite. An empty page is never left behind, as
    // LayOutSprite has checked that the block fits a page by itself.
    if (maxSize > 0 && !pages.Pages.back().Rows.empty() && top + block.Height > maxSize) {
      // A page's height is set when it is left, without the gap after its last sprite; the last
      // page gets its height after the loop.
      pages.Pages.back().Height = top - padding;
      newPage();
      top = 0;
    }
    TSheetLayout& page = pages.Pages.back();
    // Taken before this block's cells are added: with 4 cells on the page, the block's row
    // starting at cell 2 then starts at cell 6.
    const int first = static_cast<int>(page.Cells.size());
    for (TSheetRow& row : block.Rows) {
      row.Top += top;
      row.First += first;
      page.Rows.push_back(row);
    }
    for (TSheetCell& cell : block.Cells) {
      cell.Sheet.Y += top;
      page.Cells.push_back(cell);
    }
    page.Width = std::max(page.Width, block.Width);
    top += block.Height + padding;
  }
  TSheetLayout& last = pages.Pages.back();
  last.Height = last.Rows.empty() ? 0 : top - padding;
  // Sizes are checked even when maxSize is 0, since the single page then grows with its cells.
  for (std::size_t k = 0; k < pages.Pages.size(); ++k)
    CheckOutputSize(
        pages.Pages[k].Width, pages.Pages[k].Height,
        pages.Pages.size() > 1 ? "page " + std::to_string(k) + " of the sheet" : "the sheet");
  return pages;
}

TSheetLayout LayOutSheet(const TBox& frame, int frames, const std::vector<TBox>& sources, int scale,
                         int padding) {
  // With no limit nothing wraps or breaks, so page 0 is the whole sheet.
  return std::move(LayOutSheetPages(frame, frames, sources, scale, padding, 0).Pages[0]);
}

TSheetPages LayOutSheetPages(const TWasFile& document, TCellCut cut, int scale, int padding,
                             int64_t maxSize) {
  const TWasHeader& header = document.GetHeader();
  CheckOutputSize(header.Width, header.Height, "the common frame");
  std::vector<TBox> sources;
  const int count = static_cast<int>(document.GetImages().size());
  sources.reserve(static_cast<std::size_t>(count));
  // Sources keep the document's image order, which the layout reads as sprite * frames + frame. An
  // untrimmed source equals the DataFrame passed below, and so is not marked as trimmed.
  for (int i = 0; i < count; ++i) sources.push_back(CellSource(document, i, cut));
  return LayOutSheetPages(DataFrame(header, cut.AnchorCells), document.GetFrameCount(), sources,
                          scale, padding, maxSize);
}
