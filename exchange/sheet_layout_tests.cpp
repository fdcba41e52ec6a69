#include <gtest/gtest.h>

#include <algorithm>

#include "exchange/frames.h"
#include "exchange/sheet_layout.h"
#include "exchange/testing/exchange_test_support.h"
#include "platform/testing/error_message.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;

namespace {

struct TLayoutCase {
  const char* Name;
  int Scale;
  int Padding;
  std::vector<TSheetRect> Sources;  // 2 sprites x 3 frames on a 10 x 8 frame
  std::vector<TSheetRect> Sheet;
  std::vector<bool> Trimmed;
  int64_t Width;
  int64_t Height;
};

const TSheetRect kWhole{0, 0, 10, 8};

const TLayoutCase kLayoutCases[] = {
    {"whole frames make a grid",
     1,
     1,
     {kWhole, kWhole, kWhole, kWhole, kWhole, kWhole},
     {{0, 0, 10, 8}, {11, 0, 10, 8}, {22, 0, 10, 8}, {0, 9, 10, 8}, {11, 9, 10, 8}, {22, 9, 10, 8}},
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
    const TSheetLayout layout = LayOutSheet(10, 8, 3, c.Sources, c.Scale, c.Padding);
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
      EXPECT_EQ(layout.Rows[s].First, 3 * s);
      EXPECT_EQ(layout.Rows[s].Count, 3);
      EXPECT_EQ(layout.Rows[s].Top, c.Sheet[3 * s].Y);
    }
  }
}

TEST(TSheetLayoutTest, RefusesAnEmptyOrOversizedSheet) {
  EXPECT_EQ(MessageOf([] { LayOutSheet(10, 8, 0, {}, 1, 0); }), "the sheet has no pixels (0 x 0)");
  EXPECT_EQ(MessageOf([] {
              LayOutSheet(65535, 65535, 1, {{0, 0, 65535, 65535}}, 1, 0);
            }),
            "the sheet is too large (65535 x 65535 pixels)");
  // Wider than 32 bits can count: 65535 x (65535 x 16) + 65534 x 64.
  const std::vector<TSheetRect> lines(65535, TSheetRect{0, 0, 65535, 1});
  EXPECT_EQ(MessageOf([&] { LayOutSheet(65535, 1, 65535, lines, 16, 64); }),
            "the sheet is too large (68721573776 x 16 pixels)");
}

// The box around the pixels of alpha above 0 in the rendered frame: the rule that CellSource
// keeps without rendering.
TSheetRect RenderedBounds(const TWasFile& document, int number) {
  TRaster32 frame(document.GetHeader().Width, document.GetHeader().Height);
  RenderFrame(document, number, frame);
  int minX = frame.Width(), minY = frame.Height(), maxX = -1, maxY = -1;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      if (frame.Pixel(x, y)[3] != 0) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
  if (maxX < 0) return {0, 0, 1, 1};
  return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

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
      EXPECT_EQ(CellSource(document, i, true), RenderedBounds(document, i));
      EXPECT_EQ(CellSource(document, i, false),
                (TSheetRect{0, 0, document.GetHeader().Width, document.GetHeader().Height}));
    }
  }
}

}  // namespace
