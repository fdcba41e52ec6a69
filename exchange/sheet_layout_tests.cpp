/*
 * Checks sheet layout from two sides. The geometry tests feed hand-written boxes to LayOutSheet,
 * LayOutSheetPages, CentredOn and InCommonFrame and compare positions, sizes and error texts with
 * values worked out by hand. The document tests write fixture sprites to a temporary folder, load
 * them back and compare what CellSource and DataFrame compute with the pixels that RenderFrame
 * really draws. RenderedBounds supplies that second opinion by scanning a rendered frame, so a
 * change in the drawing rule or in the cutting rule alone makes the two disagree.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/frames.h"
#include "exchange/sheet_layout.h"
#include "exchange/testing/exchange_test_support.h"
#include "platform/testing/error_message.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;

namespace {

// One sheet worked out by hand. Sources, Sheet and Trimmed run in parallel in image order, so
// entries 0 to 2 are sprite 0 and entries 3 to 5 are sprite 1.
struct TLayoutCase {
  const char* Name;
  int Scale;
  int Padding;
  std::vector<TBox> Sources;  // 2 sprites x 3 frames on a 10 x 8 frame
  std::vector<TBox> Sheet;
  std::vector<bool> Trimmed;
  int64_t Width;
  int64_t Height;
};

const TBox kWhole{0, 0, 10, 8};

// In the second case the scale enlarges cells but not the padding: sources 10, 4 and 1 wide become
// 20, 8 and 2, placed at 0, 20 + 3 = 23 and 23 + 8 + 3 = 34, which ends the row at 36. Its tallest
// cell is 16, so the next row starts at 16 + 3 = 19 and ends at 19 + 12 = 31. No padding follows
// the last cell or the last row.
const TLayoutCase kLayoutCases[] = {
    {"whole frames make a grid",
     1,
     1,
     {kWhole, kWhole, kWhole, kWhole, kWhole, kWhole},
     {kWhole, {11, 0, 10, 8}, {22, 0, 10, 8}, {0, 9, 10, 8}, {11, 9, 10, 8}, {22, 9, 10, 8}},
     {false, false, false, false, false, false},
     32,
     17},
    {"trimmed cells are packed in their rows",
     2,
     3,
     {kWhole, {2, 1, 4, 5}, {0, 0, 1, 1}, {1, 1, 3, 2}, {0, 2, 10, 6}, {5, 5, 2, 2}},
     {{0, 0, 20, 16},
      {23, 0, 8, 10},
      {34, 0, 2, 2},
      {0, 19, 6, 4},
      {9, 19, 20, 12},
      {32, 19, 4, 4}},
     {false, true, true, true, true, true},
     36,
     31},
    {"the widest row sets the width",
     1,
     0,
     {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, kWhole, {0, 0, 9, 8}, {0, 0, 2, 3}},
     {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {0, 1, 10, 8}, {10, 1, 9, 8}, {19, 1, 2, 3}},
     {true, true, true, false, true, true},
     21,
     9},
};

TEST(TSheetLayoutTest, PlacesEveryCellWithScaleAndPadding) {
  for (const TLayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.Name);
    // With kWhole as the frame, just the sources equal to it count as untrimmed; in the third case
    // even a 1 x 1 box at the origin is marked trimmed.
    const TSheetLayout layout = LayOutSheet(kWhole, 3, c.Sources, c.Scale, c.Padding);
    EXPECT_EQ(layout.Width, c.Width);
    EXPECT_EQ(layout.Height, c.Height);
    ASSERT_EQ(layout.Cells.size(), c.Sources.size());
    for (std::size_t i = 0; i < c.Sources.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(layout.Cells[i].Sheet, c.Sheet[i]);
      EXPECT_EQ(layout.Cells[i].Source, c.Sources[i]);
      EXPECT_EQ(layout.Cells[i].Trimmed, c.Trimmed[i]);
    }
    ASSERT_EQ(layout.Rows.size(), 2u);
    for (int s = 0; s < 2; ++s) {
      // Without a size limit a sprite keeps one row, so row s starts at cell 3 * s, and its top
      // must agree with that cell's position.
      EXPECT_EQ(layout.Rows[s].First, 3 * s);
      EXPECT_EQ(layout.Rows[s].Count, 3);
      EXPECT_EQ(layout.Rows[s].Top, c.Sheet[3 * s].Y);
    }
  }
}

TEST(TSheetLayoutTest, RefusesAnEmptyOrOversizedSheet) {
  // Without sources there are no rows at all, so both sides come out as 0 and the sheet is refused
  // before anything could try to write it.
  EXPECT_EQ(MessageOf([] { LayOutSheet(kWhole, 0, {}, 1, 0); }), "the sheet has no pixels (0 x 0)");
  EXPECT_EQ(MessageOf([] {
              LayOutSheet({0, 0, 65535, 65535}, 1, {{0, 0, 65535, 65535}}, 1, 0);
            }),
            "the sheet is too large (65535 x 65535 pixels)");
  // Wider than 32 bits can count: 65535 x (65535 x 16) + 65534 x 64.
  const std::vector<TBox> lines(65535, TBox{0, 0, 65535, 1});
  // Kept in 32 bits this width would wrap to 68721573776 - 16 x 4294967296 = 2097040 and look far
  // smaller than it is, so the exact number in the message proves that the sum is made in 64 bits.
  // The height is the single source line times the scale of 16.
  EXPECT_EQ(MessageOf([&] {
              LayOutSheet({0, 0, 65535, 1}, 65535, lines, 16, 64);
            }),
            "the sheet is too large (68721573776 x 16 pixels)");
}

// Where a page's cells and rows lie: each cell's sheet rectangle and image, each row's top,
// first cell, count and sprite.
struct TPageShape {
  int64_t Width;
  int64_t Height;
  std::vector<std::pair<TBox, int>> Cells;
  // Four numbers a row, in the order top, first cell, count, sprite; ExpectPages builds its vector
  // in the same order.
  std::vector<std::vector<int64_t>> Rows;
};

// Compares pages with their expected shapes. The counts are asserted before the loops index by
// them; a failed ASSERT leaves this helper only, and the calling test goes on. First is an index
// into the page's own Cells, so it starts again from 0 on a new page, while Image keeps the
// document's number.
void ExpectPages(const TSheetPages& pages, const std::vector<TPageShape>& want) {
  ASSERT_EQ(pages.Pages.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    const TSheetLayout& page = pages.Pages[k];
    EXPECT_EQ(page.Width, want[k].Width);
    EXPECT_EQ(page.Height, want[k].Height);
    ASSERT_EQ(page.Cells.size(), want[k].Cells.size());
    for (std::size_t i = 0; i < page.Cells.size(); ++i) {
      EXPECT_EQ(page.Cells[i].Sheet, want[k].Cells[i].first) << "cell " << i;
      EXPECT_EQ(page.Cells[i].Image, want[k].Cells[i].second) << "cell " << i;
    }
    ASSERT_EQ(page.Rows.size(), want[k].Rows.size());
    for (std::size_t r = 0; r < page.Rows.size(); ++r)
      EXPECT_EQ((std::vector<int64_t>{page.Rows[r].Top, page.Rows[r].First, page.Rows[r].Count,
                                      page.Rows[r].Sprite}),
                want[k].Rows[r])
          << "row " << r;
  }
}

TEST(TSheetLayoutTest, CellsWrapWithinTheLimitAndSpritesGoOnOntoPages) {
  // 3 sprites x 3 frames of 10 x 8, padding 1: a row of three cells is 32 wide.
  const std::vector<TBox> sources(9, kWhole);
  // A maxSize of 0 means no limit: three rows of 8 with two gaps of 1 give the height of 26.
  const TSheetPages unlimited = LayOutSheetPages(kWhole, 3, sources, 1, 1, 0);
  EXPECT_FALSE(unlimited.Wrapped);
  ASSERT_EQ(unlimited.Pages.size(), 1u);
  EXPECT_EQ(unlimited.Pages[0].Width, 32);
  EXPECT_EQ(unlimited.Pages[0].Height, 26);

  // 21 wide holds two cells a row: each sprite takes two rows, 17 high, one a page of 21.
  const TSheetPages wrapped = LayOutSheetPages(kWhole, 3, sources, 1, 1, 21);
  EXPECT_TRUE(wrapped.Wrapped);
  std::vector<TPageShape> want;
  // Two cells take 10 + 1 + 10 = 21, which just fits, and a third would need 32. A second sprite
  // on the same page would need 17 + 1 + 17 = 35 lines, so the sprites get a page each, and the
  // page is only as tall as its content.
  for (int s = 0; s < 3; ++s)
    want.push_back({21,
                    17,
                    {{kWhole, 3 * s}, {{11, 0, 10, 8}, 3 * s + 1}, {{0, 9, 10, 8}, 3 * s + 2}},
                    {{0, 0, 2, s}, {9, 2, 1, s}}});
  ExpectPages(wrapped, want);

  // On a frame of 10 x 12, 32 x 32 holds two sprites of one row each; the third goes onto a
  // page of its own.
  const TBox tall{0, 0, 10, 12};
  const TSheetPages paged =
      LayOutSheetPages({0, 0, 10, 12}, 3, std::vector<TBox>(9, tall), 1, 1, 32);
  // The limit equals the row's width of 32, so nothing wraps. Two rows take 12 + 1 + 12 = 25 lines
  // and a third would need 38. Wrapped stays false here because it tells of broken rows, not of
  // several pages.
  EXPECT_FALSE(paged.Wrapped);
  ExpectPages(paged, {{32,
                       25,
                       {{{0, 0, 10, 12}, 0},
                        {{11, 0, 10, 12}, 1},
                        {{22, 0, 10, 12}, 2},
                        {{0, 13, 10, 12}, 3},
                        {{11, 13, 10, 12}, 4},
                        {{22, 13, 10, 12}, 5}},
                       {{0, 0, 3, 0}, {13, 3, 3, 1}}},
                      {32,
                       12,
                       {{{0, 0, 10, 12}, 6}, {{11, 0, 10, 12}, 7}, {{22, 0, 10, 12}, 8}},
                       {{0, 0, 3, 2}}}});
}

// The message gives the enlarged size, and numbers frames and sprites from 0. In the last check a
// second cell would need 10 + 1 + 10 = 21 of 20 pixels, so the three cells stack to 3 x 8 + 2 = 26
// lines, too many for one page, and a sprite may not be split.
TEST(TSheetLayoutTest, AnImageOrASpriteLargerThanAPageIsNamed) {
  std::vector<TBox> sources(4, kWhole);
  sources[3] = {0, 0, 10, 5};
  EXPECT_EQ(MessageOf([&] { LayOutSheetPages(kWhole, 2, sources, 1, 0, 9); }),
            "frame 0 of sprite 0 (10 x 8 pixels) does not fit a page of 9 x 9");
  // Scaled: frame 1 of sprite 1 is 20 x 10.
  sources = {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 10, 5}};
  EXPECT_EQ(MessageOf([&] { LayOutSheetPages(kWhole, 2, sources, 2, 0, 19); }),
            "frame 1 of sprite 1 (20 x 10 pixels) does not fit a page of 19 x 19");
  // Each cell fits, but three rows of a sprite do not.
  EXPECT_EQ(MessageOf([&] { LayOutSheetPages(kWhole, 3, std::vector<TBox>(3, kWhole), 1, 1, 20); }),
            "sprite 0 (10 x 26 pixels) does not fit a page of 20 x 20");
}

// The box around the pixels of alpha above 0 in the rendered frame, empty when there are none:
// the rule that CellSource keeps without rendering.
TBox RenderedBounds(const TWasFile& document, int number) {
  TRaster32 frame(document.GetHeader().Width, document.GetHeader().Height);
  RenderFrame(document, number, frame);
  // The minima start past the far edges and the maxima at -1, so the first drawn pixel sets all
  // four, and a maxX still at -1 means that nothing was drawn.
  int minX = frame.Width(), minY = frame.Height(), maxX = -1, maxY = -1;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      if (frame.Pixel(x, y)[3] != 0) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
  if (maxX < 0) return {};
  // The maxima are inclusive, hence the + 1: columns 2 to 5 are 4 wide.
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// The fixtures bring the cases where the box is hard to get right: images reaching over the frame,
// one wholly outside it, a missing one, and transparent cells with stray indices that must not
// widen the box.
TEST(TSheetLayoutTest, TrimmedSourcesHoldExactlyTheDrawnPixels) {
  TTempFolder temp;
  const std::vector<std::string> paths = {
      WriteSprite(temp.Path("overhang.was"), OverhangSource()),
      WriteSprite(temp.Path("sample.was"), SampleSource()),
      WriteSprite(temp.Path("frames.was"), FramesSource(3)),
  };
  for (const std::string& path : paths) {
    TWasFile document;
    document.LoadFromFile(path);
    for (int i = 0; i < static_cast<int>(document.GetImages().size()); ++i) {
      SCOPED_TRACE(path + " image " + std::to_string(i));
      const TBox drawn = RenderedBounds(document, i);
      // An image without drawn pixels still gets a cell of one transparent pixel, so the empty
      // bounds are turned into that box before comparing.
      EXPECT_EQ(CellSource(document, i, {.Trim = true}),
                (drawn.Empty() ? TBox{0, 0, 1, 1} : drawn));
      EXPECT_EQ(CellSource(document, i, {}),
                (TBox{0, 0, document.GetHeader().Width, document.GetHeader().Height}));
    }
  }
}

TEST(TSheetLayoutTest, AnchoredBoxesAreTheSmallestCentredOnThePoint) {
  struct TCase {
    TBox Box;
    int64_t X, Y;
    TBox Centred;
  };
  // The half size on each axis is the distance from the point to the farther edge, at least 1. For
  // the point (3, 7) in the 10 x 8 box that is 10 - 3 = 7 across and 7 - 0 = 7 down, giving -4 to
  // 10 and 0 to 14. Sides are therefore even and the point lies on a pixel corner.
  const TCase cases[] = {
      {kWhole, 5, 4, kWhole},                // already centred
      {kWhole, 3, 7, {-4, 0, 14, 14}},       // grows left and down to the far edges
      {kWhole, 12, -2, {0, -12, 24, 20}},    // a point outside the box
      {{2, 3, 0, 0}, 2, 3, {1, 2, 2, 2}},    // nothing to hold: 2 x 2
      {{0, 0, 1, 1}, 0, 0, {-1, -1, 2, 2}},  // a pixel at a corner
      {{4, 1, 3, 5}, 4, 1, {1, -4, 6, 10}},  // a box right of and below the point
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CentredOn(c.Box, c.X, c.Y), c.Centred) << c.X << ", " << c.Y;
}

TEST(TSheetLayoutTest, OnlyThePartInTheCommonFrameIsDrawn) {
  TWasHeader header;
  header.Width = 10;
  header.Height = 8;
  EXPECT_EQ(InCommonFrame(kWhole, header), kWhole);
  EXPECT_EQ(InCommonFrame({-4, 0, 14, 14}, header), kWhole);
  // The box covers lines -3 to 1, of which 0 and 1 remain. The next check starts at column 10,
  // just past the last one, where merely touching the frame leaves nothing.
  EXPECT_EQ(InCommonFrame({2, -3, 4, 5}, header), (TBox{2, 0, 4, 2}));
  EXPECT_TRUE(InCommonFrame({10, 0, 3, 3}, header).Empty());
}

TEST(TSheetLayoutTest, AnchoredCellsAreCentredOnTheKeyPointAndHoldTheDrawnPixels) {
  TTempFolder temp;
  for (const std::string& path : {WriteSprite(temp.Path("overhang.was"), OverhangSource()),
                                  WriteSprite(temp.Path("sample.was"), SampleSource())}) {
    TWasFile document;
    document.LoadFromFile(path);
    const TWasHeader& header = document.GetHeader();
    // For the sample, 16 x 12 keyed at (8, 10), the half sizes are 8 and 10, so the frame is 16 x
    // 20 from the origin and reaches 8 lines below the common frame.
    const TBox frame = DataFrame(header, true);
    // The key point at the centre of a frame holding the common frame, touching one of its edges.
    EXPECT_EQ(frame.X + frame.Width / 2, header.KeyX);
    EXPECT_EQ(frame.Y + frame.Height / 2, header.KeyY);
    EXPECT_EQ(InCommonFrame(frame, header), (TBox{0, 0, header.Width, header.Height}));
    // The box grows only until it reaches the farther edge, so that edge is shared; a box larger
    // than needed would share neither.
    EXPECT_TRUE(frame.X == 0 || frame.X + frame.Width == header.Width);
    EXPECT_TRUE(frame.Y == 0 || frame.Y + frame.Height == header.Height);
    for (int i = 0; i < static_cast<int>(document.GetImages().size()); ++i) {
      SCOPED_TRACE(path + " image " + std::to_string(i));
      EXPECT_EQ(CellSource(document, i, {.AnchorCells = true}), frame);
      const TBox cell = CellSource(document, i, {.Trim = true, .AnchorCells = true});
      const TBox drawn = RenderedBounds(document, i);
      // With nothing drawn, a box of no size at the key point stands in, which CentredOn turns
      // into 2 x 2 around that point.
      const TBox around = drawn.Empty() ? TBox{header.KeyX, header.KeyY, 0, 0} : drawn;
      EXPECT_EQ(cell, CentredOn(around, header.KeyX, header.KeyY));
    }
  }
}

}  // namespace
