// New sprites from frames: exact colours when they are few, one shared palette when they are
// many, every pixel's coverage kept.

#include "exchange/new_sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/export_pixels.h"
#include "exchange/palette_match.h"
#include "exchange/testing/exchange_test_support.h"
#include "sprite/image_names.h"
#include "sprite/testing/tga_reader.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;
using sprite_test::ReadTga;

namespace {

int64_t ChannelError(const TRaster32& expected, const TRaster32& actual, bool largest) {
  int64_t total = 0, most = 0;
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const int64_t error = std::abs(expected.Pixel(x, y)[c] - actual.Pixel(x, y)[c]);
        total += error;
        most = std::max(most, error);
      }
  return largest ? most : total / (3 * int64_t{expected.Width()} * expected.Height());
}

// The sprite of frames and header, written as name.was into temp and loaded from there.
void LoadSprite(const TTempFolder& temp, const std::string& name,
                const std::vector<TRaster32>& frames, const TWasHeader& header, bool dither,
                TWasFile& document) {
  std::vector<TFrameCut> cuts;
  for (const TRaster32& frame : frames) cuts.push_back(CutFrame(frame));
  document.LoadFromFile(
      temp.Write(name + ".was", EncodeWas(SpriteFromFrames(cuts, header, dither))));
}

class TSpriteFromFramesTest : public testing::Test {
 protected:
  TTempFolder temp_;
};

TEST_F(TSpriteFromFramesTest, FramesOfAtMost256ExportedColoursComeOutExactly) {
  std::vector<TRaster32> frames;
  // Frame 2 is empty.
  for (int i = 0; i < 4; ++i)
    frames.push_back(i == 2 ? TRaster32(12, 9) : ExportKindFrame(12, 9, i));
  TWasFile document;
  LoadSprite(temp_, "new", frames, MakeWasHeader(2, 2, 12, 9, 5, 7), false, document);

  EXPECT_EQ(document.GetHeader(), MakeWasHeader(2, 2, 12, 9, 5, 7));
  EXPECT_EQ(MissingSlots(document), (std::vector<bool>{false, false, true, false}));
  document.ExportTga();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SamePixels(frames[i], ReadTga(TgaImageName(temp_.Path("new"), i / 2, i % 2))));
    // Cut to the drawn pixels, columns 2 to 9 and rows 1 to 7, keyed where the frame's key lies.
    const TWasImage& image = document.GetImages()[i];
    if (i != 2) {
      EXPECT_EQ(std::vector<int>({image.KeyX, image.KeyY, image.Width, image.Height}),
                std::vector<int>({3, 6, 8, 7}));
    }
  }
}

TEST_F(TSpriteFromFramesTest, ManyColoursShareOnePaletteAndEveryPixelKeepsItsCoverage) {
  const TRaster32 frame = GradientFrame(64);
  const std::vector<TRaster32> frames = {frame, ExportKindFrame(64, 64, 3)};
  for (const bool dither : {false, true}) {
    SCOPED_TRACE(dither);
    const std::string name = dither ? "dither" : "plain";
    TWasFile document;
    LoadSprite(temp_, name, frames, MakeWasHeader(1, 2, 64, 64, 0, 0), dither, document);
    document.ExportTga();
    const TRaster32 tga = ReadTga(TgaImageName(temp_.Path(name), 0, 0));
    ASSERT_EQ(tga.Width(), 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        ASSERT_EQ(tga.Pixel(x, y)[3], ExportedAlpha(CoverageOf(frame.Pixel(x, y)[3])));
    // Nearest entries stay close to every pixel; dithered ones close on average.
    EXPECT_LE(ChannelError(frame, tga, !dither), dither ? 6 : 24);
    // The one rule of both forms of pack: the frame's cut matched to the file's palette.
    TPalette palette;
    document.GetPalette(palette);
    const TFrameCut cut = CutFrame(frame);
    TNearestEntry nearest(palette);
    std::vector<TWasCell> cells(cut.Colours.size());
    MatchToPalette(cut.Colours, cut.Coverage, 64, dither, nearest, cells);
    EXPECT_EQ(document.GetImages()[0].Cells, cells);
    // Pixels of a colour the palette holds come out as painted, dithered or not.
    int held = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint8_t* pixel = frame.Pixel(x, y);
        const RGB565 word = ColourWordOf(pixel[2], pixel[1], pixel[0]);
        if (!nearest.Holds({pixel[2], pixel[1], pixel[0]})) continue;
        ++held;
        const TColor colour = FilledColor(word);
        ASSERT_EQ(std::vector<int>({tga.Pixel(x, y)[0], tga.Pixel(x, y)[1], tga.Pixel(x, y)[2]}),
                  std::vector<int>({colour.B, colour.G, colour.R}))
            << x << ", " << y;
      }
    EXPECT_GT(held, 0);
  }
}

}  // namespace
