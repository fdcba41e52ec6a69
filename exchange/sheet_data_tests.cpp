// The data of a sheet: every field of both forms, and the cells it places giving back every
// image; a sheet of several pages describes one sprite a page.

#include "exchange/sheet_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/frames.h"
#include "exchange/json.h"
#include "exchange/sheet_layout.h"
#include "exchange/testing/exchange_test_support.h"
#include "exchange/testing/sheet_pictures.h"
#include "sprite/image_names.h"
#include "sprite/testing/tga_reader.h"
#include "sprite/was.h"
#include "sprite/was_encoder.h"

using namespace exchange_test;
namespace fs = std::filesystem;

namespace {

const TSheetDataFormat kFormats[] = {TSheetDataFormat::Aseprite, TSheetDataFormat::Atlas};

// The sheet's data as its file holds it.
TJson DataOf(const TSheetLayout& layout, const TWasHeader& header, const std::string& name,
             TSheetDataFormat format) {
  return TJson::parse(JsonText(SheetData(layout, header, name, name + ".png", format), 2));
}

TBox RectOf(const TJson& r) {
  return {r.at("x").get<int64_t>(), r.at("y").get<int64_t>(), r.at("w").get<int64_t>(),
          r.at("h").get<int64_t>()};
}

// Every field of both forms, of the right type.
void ExpectEveryField(const TJson& frames, const TJson& meta) {
  for (const TJson& frame : frames) {
    for (const char* rect : {"frame", "spriteSourceSize"})
      for (const char* field : {"x", "y", "w", "h"})
        EXPECT_TRUE(frame.at(rect).at(field).is_number_integer()) << rect << "." << field;
    EXPECT_EQ(frame.at("rotated"), false);
    EXPECT_TRUE(frame.at("trimmed").is_boolean());
    EXPECT_TRUE(frame.at("sourceSize").at("w").is_number_integer());
    EXPECT_TRUE(frame.at("sourceSize").at("h").is_number_integer());
    EXPECT_EQ(frame.at("pivot"), frame.at("anchor"));
    EXPECT_EQ(frame.at("duration"), 100);
  }
  EXPECT_EQ(meta.at("app"), "wastool");
  EXPECT_FALSE(meta.at("version").get<std::string>().empty());
  EXPECT_EQ(meta.at("format"), "RGBA8888");
  EXPECT_EQ(meta.at("scale"), "1");
}

// The frames in sheet order, checking that the tags (aseprite) or animations (atlas) name the
// sprites in order and cover every frame once, in order.
TJson FramesInOrder(const TJson& data, TSheetDataFormat format, const std::string& name,
                    int sprites, int frames) {
  if (format == TSheetDataFormat::Aseprite) {
    const TJson& tags = data.at("meta").at("frameTags");
    EXPECT_EQ(tags.size(), static_cast<std::size_t>(sprites));
    for (std::size_t s = 0; s < tags.size(); ++s) {
      EXPECT_EQ(tags[s].at("name"), name + "_" + std::to_string(s));
      EXPECT_EQ(tags[s].at("from"), s * frames);
      EXPECT_EQ(tags[s].at("to"), (s + 1) * frames - 1);
      EXPECT_EQ(tags[s].at("direction"), "forward");
    }
    const TJson& list = data.at("frames");
    for (std::size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ(list[i].at("filename"), std::to_string(i));
    const TJson& slices = data.at("meta").at("slices");
    EXPECT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0].at("name"), "key");
    return list;
  }
  EXPECT_FALSE(data.at("meta").contains("frameTags"));
  const TJson& animations = data.at("animations");
  EXPECT_EQ(animations.size(), static_cast<std::size_t>(sprites));
  TJson list = TJson::array();
  for (int s = 0; s < sprites; ++s) {
    const std::string direction = name + "_" + std::to_string(s);
    const TJson& names = animations.at(direction);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(frames));
    for (std::size_t f = 0; f < names.size(); ++f) {
      EXPECT_EQ(names[f], direction + "_" + std::to_string(f));
      list.push_back(data.at("frames").at(names[f].get<std::string>()));
    }
  }
  EXPECT_EQ(list.size(), data.at("frames").size());
  return list;
}

// The first and last row and column of a trimmed cell each hold a drawn pixel, unless the cell
// stands for an image with none.
testing::AssertionResult IsTight(const TRaster32& cell, int scale) {
  bool top = false, bottom = false, left = false, right = false, any = false;
  for (int y = 0; y < cell.Height(); ++y)
    for (int x = 0; x < cell.Width(); ++x) {
      if (cell.Pixel(x, y)[3] == 0) continue;
      any = true;
      top |= y == 0;
      bottom |= y == cell.Height() - 1;
      left |= x == 0;
      right |= x == cell.Width() - 1;
    }
  if (!any && cell.Width() == scale && cell.Height() == scale) return testing::AssertionSuccess();
  if (top && bottom && left && right) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "a " << cell.Width() << " x " << cell.Height() << " cell with a transparent edge";
}

// Checks the data and sheet of the document loaded from path against its TGA files, written
// beside it.
void ExpectSheetGivesBackEveryImage(const TWasFile& document, const std::string& path,
                                    const TSheetCase& c, TSheetDataFormat format) {
  const TWasHeader& header = document.GetHeader();
  const std::string base = ImageBaseName(path);
  const std::string name = fs::path(base).filename().string();
  const TSheetPages pages = LayOutSheetPages(document, c.Trim, c.Scale, c.Padding, 0);
  ASSERT_EQ(pages.Pages.size(), 1u);
  const TSheetLayout& layout = pages.Pages.front();
  const TJson data = DataOf(layout, header, name, format);
  const TRaster32 sheet = SheetPicture(document, layout);
  const TJson frames = FramesInOrder(data, format, name, header.SpriteCount, header.FrameCount);
  const TJson& meta = data.at("meta");
  ExpectEveryField(frames, meta);
  EXPECT_EQ(meta.at("image"), name + ".png");
  EXPECT_EQ(meta.at("size").at("w"), sheet.Width());
  EXPECT_EQ(meta.at("size").at("h"), sheet.Height());
  ASSERT_EQ(frames.size(), document.GetImages().size());
  const bool aseprite = format == TSheetDataFormat::Aseprite;
  const TJson keys = aseprite ? meta.at("slices")[0].at("keys") : TJson::array();
  if (aseprite) {
    ASSERT_EQ(keys.size(), frames.size());
  }

  // Which sheet pixels some cell covers; all others must be transparent.
  std::vector<bool> covered(static_cast<std::size_t>(sheet.Width()) * sheet.Height());
  TRaster32 tga;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const TJson& frame = frames[i];
    const TBox cell = RectOf(frame.at("frame"));
    const TBox placed = RectOf(frame.at("spriteSourceSize"));
    const int sprite = static_cast<int>(i) / header.FrameCount;
    const int number = static_cast<int>(i) % header.FrameCount;
    ASSERT_EQ(cell.Width, placed.Width);
    ASSERT_EQ(cell.Height, placed.Height);
    ASSERT_TRUE(cell.X >= 0 && cell.Y >= 0 && cell.X + cell.Width <= sheet.Width() &&
                cell.Y + cell.Height <= sheet.Height());

    // The cell put at spriteSourceSize on a sourceSize canvas gives the TGA pixels, enlarged.
    TRaster32 canvas(frame.at("sourceSize").at("w").get<int>(),
                     frame.at("sourceSize").at("h").get<int>());
    TRaster32 crop(static_cast<int>(cell.Width), static_cast<int>(cell.Height));
    for (int y = 0; y < crop.Height(); ++y)
      for (int x = 0; x < crop.Width(); ++x) {
        const int64_t sx = cell.X + x, sy = cell.Y + y;
        std::vector<bool>::reference mark = covered[sy * sheet.Width() + sx];
        EXPECT_FALSE(mark) << "cells overlap at (" << sx << ", " << sy << ")";
        mark = true;
        std::copy_n(sheet.Pixel(static_cast<int>(sx), static_cast<int>(sy)), 4, crop.Pixel(x, y));
        std::copy_n(crop.Pixel(x, y), 4,
                    canvas.Pixel(static_cast<int>(placed.X + x), static_cast<int>(placed.Y + y)));
      }
    ScaleNearest(sprite_test::ReadTga(TgaImageName(base, sprite, number)), c.Scale, tga);
    EXPECT_TRUE(SamePixels(tga, canvas));
    if (c.Trim)
      EXPECT_TRUE(IsTight(crop, c.Scale));
    else
      EXPECT_EQ(frame.at("trimmed"), false);

    // The pivot, a share of sourceSize, puts the header's key point on the frame.
    const TJson& size = frame.at("sourceSize");
    EXPECT_DOUBLE_EQ(frame.at("pivot").at("x").get<double>() * size.at("w").get<double>(),
                     header.KeyX * c.Scale);
    EXPECT_DOUBLE_EQ(frame.at("pivot").at("y").get<double>() * size.at("h").get<double>(),
                     header.KeyY * c.Scale);

    // So does the slice key, in pixels within spriteSourceSize.
    if (!aseprite) continue;
    const TJson& key = keys[i];
    EXPECT_EQ(key.at("frame"), i);
    EXPECT_EQ(RectOf(key.at("bounds")), placed);
    EXPECT_EQ(placed.X + key.at("pivot").at("x").get<int64_t>(), header.KeyX * c.Scale);
    EXPECT_EQ(placed.Y + key.at("pivot").at("y").get<int64_t>(), header.KeyY * c.Scale);
  }
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) {
      if (covered[static_cast<std::size_t>(y) * sheet.Width() + x]) continue;
      ASSERT_EQ(sheet.Pixel(x, y)[3], 0) << "stray pixel at (" << x << ", " << y << ")";
    }
}

// One sprite file: a sample written at build time, or a fixture made here.
class TSheetDataTest : public testing::TestWithParam<const char*> {
 protected:
  std::string Sprite() { return WriteSheetSprite(temp_, GetParam(), EXCHANGE_SAMPLES_DIR); }
  TTempFolder temp_;
};

TEST_P(TSheetDataTest, CellsPlacedByTheDataGiveBackEveryImage) {
  const std::string path = Sprite();
  TWasFile document;
  document.LoadFromFile(path);
  document.ExportTga();
  for (const TSheetDataFormat format : kFormats)
    for (const TSheetCase& c : SheetCases()) {
      SCOPED_TRACE(std::string(format == TSheetDataFormat::Atlas ? "atlas" : "aseprite") + ", " +
                   c.Name);
      ExpectSheetGivesBackEveryImage(document, path, c, format);
    }
}

INSTANTIATE_TEST_SUITE_P(Sprites, TSheetDataTest, testing::ValuesIn(kSheetSprites),
                         [](const auto& info) { return fs::path(info.param).stem().string(); });

TEST(TSheetPagesDataTest, EachPageDescribesOneSpriteWithTheCellsOfTheWholeSheet) {
  // 12 sprites x 4 frames of 88 x 94.
  TWasFile ring;
  ring.LoadFromFile(std::string(EXCHANGE_SAMPLES_DIR) + "/ring_12.was");
  const TWasHeader& header = ring.GetHeader();
  const TJson whole = DataOf(LayOutSheetPages(ring, false, 1, 0, 0).Pages.front(), header,
                             "ring_12", TSheetDataFormat::Aseprite);
  // 188 pixels hold two cells a row and one sprite a page.
  const TSheetPages pages = LayOutSheetPages(ring, false, 1, 0, 188);
  ASSERT_EQ(pages.Pages.size(), 12u);
  for (int k = 0; k < 12; ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    const TJson page = DataOf(pages.Pages[k], header, "ring_12", TSheetDataFormat::Aseprite);
    const TJson& tags = page.at("meta").at("frameTags");
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].at("name"), "ring_12_" + std::to_string(k));
    EXPECT_EQ(tags[0].at("from"), 0);
    EXPECT_EQ(tags[0].at("to"), 3);
    ASSERT_EQ(page.at("frames").size(), 4u);
    for (int f = 0; f < 4; ++f)
      EXPECT_EQ(page.at("frames")[f].at("spriteSourceSize"),
                whole.at("frames")[4 * k + f].at("spriteSourceSize"))
          << "frame " << f;
  }
}

}  // namespace
