// A colour the palette holds in several entries goes back into the entry its image drew it with:
// over the base, from what unpack records, and after a recolouring in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "exchange/export_pixels.h"
#include "exchange/manifest.h"
#include "exchange/testing/exchange_test_support.h"
#include "exchange/testing/unpack_pack.h"
#include "exchange/unpack.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;

namespace {

// Entries 0 to 3 hold four colours, and 4 to 7 the same four again, as two recolour segments
// do. Image 0 draws with the second segment only, image 1 (larger, so that the sprite uses the
// first segment more) with the first; each holds each colour in one entry.
TWasSource TwoSegmentSource() {
  TWasSource source;
  source.Header = MakeWasHeader(1, 2, 12, 8, 6, 6);
  for (int i = 0; i < 4; ++i)
    source.Palette[i] = source.Palette[i + 4] = MakeRgb565(6 * i + 3, 40 - 9 * i, 20 + 3 * i);
  TWasImage second{3, 3, 6, 4, {}};
  for (int k = 0; k < 24; ++k)
    second.Cells.push_back({static_cast<uint8_t>(k % 5 == 4   ? 0
                                                 : k % 7 == 3 ? 17
                                                              : 32),
                            static_cast<uint8_t>(4 + (k / 2 + k / 7) % 4)});
  TWasImage first{4, 4, 8, 6, {}};
  for (int k = 0; k < 48; ++k) first.Cells.push_back({32, static_cast<uint8_t>(k * 3 % 4)});
  source.Images = {second, first};
  return source;
}

// picture with every pixel moved by where: (x, y) takes what lay at where(x, y), or nothing.
TRaster32 Moved(const TRaster32& picture,
                const std::function<std::pair<int, int>(int, int)>& where) {
  TRaster32 moved(picture.Width(), picture.Height());
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const auto [fromX, fromY] = where(x, y);
      if (fromX < 0 || fromY < 0 || fromX >= picture.Width() || fromY >= picture.Height()) continue;
      std::copy_n(picture.Pixel(fromX, fromY), 4, moved.Pixel(x, y));
    }
  return moved;
}

// Every entry a colour of its own: what a recolouring of one segment makes of duplicates.
TPalette Recoloured(TPalette palette) {
  for (int i = 0; i < 8; ++i) palette[i] = MakeRgb565(31 - 3 * i, 7 * i, 4 * i);
  return palette;
}

class TEntriesKeptTest : public testing::Test {
 protected:
  const TWasSource source_ = TwoSegmentSource();
  const std::unique_ptr<TWasFile> input_ = Loaded(EncodeWas(source_));
  const TManifest manifest_ = ManifestOf(*input_, "kept");
  const std::vector<TRaster32> pictures_ = UnpackedPictures(*input_, manifest_);
};

// Other colours, each still held by an entry of each segment: a recolouring between unpack and
// pack.
TPalette Shifted(TPalette palette) {
  for (int i = 0; i < 4; ++i)
    palette[i] = palette[i + 4] = MakeRgb565(3 * i + 10, 50 - 5 * i, 25 - 2 * i);
  return palette;
}

TEST_F(TEntriesKeptTest, AFlippedOrMovedImageKeepsItsEntriesAndRecoloursAsTheOriginal) {
  const int width = manifest_.CanvasWidth;
  const struct {
    const char* Name;
    std::function<std::pair<int, int>(int, int)> Where;
  } edits[] = {
      {"flipped",
       [&](int x, int y) {
         return std::pair{width - 1 - x, y};
       }},
      {"moved",
       [](int x, int y) {
         return std::pair{x - 2, y - 1};
       }},
  };
  const struct {
    const char* Name;
    TPalette Palette;
  } palettes[] = {{"as unpacked", source_.Palette}, {"recoloured since", Shifted(source_.Palette)}};
  const TPalette recoloured = Recoloured(source_.Palette);
  const auto original = Loaded(EncodeWas(source_));
  original->SetPalette(recoloured);
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.Name);
    for (const auto& palette : palettes) {
      SCOPED_TRACE(palette.Name);
      // The pictures and the manifest of the sprite in that palette.
      const auto painted = Loaded(EncodeWas(source_));
      painted->SetPalette(palette.Palette);
      std::vector<TRaster32> pictures = UnpackedPictures(*painted, manifest_);
      pictures[0] = Moved(pictures[0], edit.Where);
      TManifest manifest = manifest_;
      manifest.Palette = palette.Palette;
      for (const bool based : {true, false}) {
        SCOPED_TRACE(based ? "over the base" : "from the manifest");
        const auto packed = Loaded(Packed(manifest, pictures, based ? input_.get() : nullptr));
        packed->SetPalette(recoloured);
        // Recoloured, the packed image draws as the recoloured original edited the same way.
        EXPECT_TRUE(SamePixels(Moved(UnpackedPicture(*original, manifest_, 0), edit.Where),
                               UnpackedPicture(*packed, manifest_, 0)));
      }
    }
  }
}

TEST_F(TEntriesKeptTest, WithoutTheBaseAnUneditedUnpackKeepsEveryDrawnCellsEntry) {
  const auto packed = Loaded(Packed(manifest_, pictures_));
  for (std::size_t i = 0; i < source_.Images.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<TWasCell>& cells = source_.Images[i]->Cells;
    const std::vector<TWasCell>& back = packed->GetImages()[i].Cells;
    ASSERT_EQ(back.size(), cells.size());
    for (std::size_t k = 0; k < cells.size(); ++k) {
      if (cells[k].Alpha != 0) {
        EXPECT_EQ(back[k], cells[k]) << k;
      }
    }
  }
  // A version 1 manifest records nothing: the first entry of each colour.
  const auto first = Loaded(Packed(WithoutEntries(manifest_), pictures_));
  for (const TWasCell& cell : first->GetImages()[0].Cells) {
    if (cell.Alpha != 0) {
      EXPECT_LT(cell.Index, 4);
    }
  }
}

TEST_F(TEntriesKeptTest, WhatUnpackRecordsReadsBackAndVersionOneStillReads) {
  EXPECT_EQ(manifest_.EntryUses->at(4) + manifest_.EntryUses->at(5) + manifest_.EntryUses->at(6) +
                manifest_.EntryUses->at(7),
            20u);  // the drawn cells of image 0
  // Image 0 draws entries 4 to 7 opaque, and 5 and 6 at coverage 17; image 1 0 to 3 opaque.
  const TEntrySet second(0xF0), firstSegment(0x0F), partial(0x60);
  EXPECT_EQ(manifest_.Images[0].Entries, (TDrawingEntries{{17, partial}, {32, second}}));
  EXPECT_EQ(manifest_.Images[1].Entries, (TDrawingEntries{{32, firstSegment}}));
  EXPECT_EQ(ReadManifest(ManifestText(manifest_), "kept.json"), manifest_);
  const TManifest first = WithoutEntries(manifest_);
  const std::string text = ManifestText(first);
  EXPECT_NE(text.find("\"version\": 1,"), std::string::npos);
  EXPECT_EQ(text.find("entr"), std::string::npos);
  EXPECT_EQ(ReadManifest(text, "first.json"), first);
}

}  // namespace
