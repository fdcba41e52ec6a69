// The data of a sheet: every field of both forms, and the cells it places giving back every
// image; a sheet of several pages describes one sprite a page.

#include "exchange/sheet_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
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
  return TJson::parse(JsonText(SheetData(layout, header, {name, name, name + ".png"}, format), 2));
}

TBox RectOf(const TJson& r) {
  return {r.at("x").get<int64_t>(), r.at("y").get<int64_t>(), r.at("w").get<int64_t>(),
          r.at("h").get<int64_t>()};
}

// Every field of both forms, of the right type.
void ExpectEveryField(const TJson& frames, const TJson& meta, TSheetDataFormat format) {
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
  // The words loaders match to pick their parser.
  EXPECT_EQ(meta.at("app"), format == TSheetDataFormat::Atlas ? "wastool (texturepacker json hash)"
                                                              : "wastool (aseprite json)");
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

// The animations as Phaser's fromJSON reads them: one a direction in order, looping at 100 ms
// over the frames the tags (aseprite) or the animations map (atlas) give, of texture.
void ExpectAnims(const TJson& data, TSheetDataFormat format, const std::string& texture) {
  const TJson& anims = data.at("anims");
  std::vector<std::pair<std::string, TJson>> want;
  if (format == TSheetDataFormat::Atlas) {
    for (const auto& [name, frames] : data.at("animations").items())
      want.emplace_back(name, frames);
  } else {
    for (const TJson& tag : data.at("meta").at("frameTags")) {
      TJson frames = TJson::array();
      for (int i = tag.at("from"); i <= tag.at("to").get<int>(); ++i)
        frames.push_back(std::to_string(i));
      want.emplace_back(tag.at("name"), frames);
    }
  }
  ASSERT_EQ(anims.size(), want.size());
  for (std::size_t a = 0; a < anims.size(); ++a) {
    EXPECT_EQ(anims[a].at("key"), want[a].first);
    EXPECT_EQ(anims[a].at("frameRate"), 10);
    EXPECT_EQ(anims[a].at("repeat"), -1);
    const TJson& frames = anims[a].at("frames");
    ASSERT_EQ(frames.size(), want[a].second.size());
    for (std::size_t f = 0; f < frames.size(); ++f) {
      EXPECT_EQ(frames[f].at("key"), texture);
      EXPECT_EQ(frames[f].at("frame"), want[a].second[f]);
    }
  }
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
  const TSheetPages pages = LayOutSheetPages(document, c.Cut(), c.Scale, c.Padding, 0);
  ASSERT_EQ(pages.Pages.size(), 1u);
  const TSheetLayout& layout = pages.Pages.front();
  const TJson data = DataOf(layout, header, name, format);
  const TRaster32 sheet = SheetPicture(document, layout);
  const TJson frames = FramesInOrder(data, format, name, header.SpriteCount, header.FrameCount);
  const TJson& meta = data.at("meta");
  ExpectEveryField(frames, meta, format);
  ExpectAnims(data, format, name);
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

    // The cell put at spriteSourceSize on a sourceSize canvas gives the TGA pixels, enlarged,
    // with the key point where the pivot puts it.
    const TJson& size = frame.at("sourceSize");
    TRaster32 canvas(size.at("w").get<int>(), size.at("h").get<int>());
    const double pivotX = frame.at("pivot").at("x").get<double>() * size.at("w").get<double>();
    const double pivotY = frame.at("pivot").at("y").get<double>() * size.at("h").get<double>();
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
    // The key point in the frame, in whole pixels.
    const int64_t keyX = std::lround(pivotX), keyY = std::lround(pivotY);
    const int left = static_cast<int>(keyX) - header.KeyX * c.Scale;
    const int top = static_cast<int>(keyY) - header.KeyY * c.Scale;
    TRaster32 want(canvas.Width(), canvas.Height());
    for (int y = 0; y < tga.Height(); ++y)
      for (int x = 0; x < tga.Width(); ++x)
        std::copy_n(tga.Pixel(x, y), 4, want.Pixel(left + x, top + y));
    EXPECT_TRUE(SamePixels(want, canvas));
    if (c.AnchorCells) {
      // The key point at the centre of every cell, and of the frame.
      EXPECT_EQ(2 * (keyX - placed.X), placed.Width);
      EXPECT_EQ(2 * (keyY - placed.Y), placed.Height);
      EXPECT_EQ(frame.at("pivot"), (TJson{{"x", 0.5}, {"y", 0.5}}));
    } else {
      // The pivot, a share of sourceSize, puts the header's key point on the frame.
      EXPECT_EQ(left, 0);
      EXPECT_EQ(top, 0);
      EXPECT_DOUBLE_EQ(pivotX, header.KeyX * c.Scale);
      EXPECT_DOUBLE_EQ(pivotY, header.KeyY * c.Scale);
    }
    if (!c.Trim) {
      EXPECT_EQ(frame.at("trimmed"), false);
    } else if (!c.AnchorCells) {
      EXPECT_TRUE(IsTight(crop, c.Scale));
    }

    // So does the slice key, in pixels within spriteSourceSize.
    if (!aseprite) continue;
    const TJson& key = keys[i];
    EXPECT_EQ(key.at("frame"), i);
    EXPECT_EQ(RectOf(key.at("bounds")), placed);
    EXPECT_EQ(placed.X + key.at("pivot").at("x").get<int64_t>(), keyX);
    EXPECT_EQ(placed.Y + key.at("pivot").at("y").get<int64_t>(), keyY);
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
  const TJson whole = DataOf(LayOutSheetPages(ring, {}, 1, 0, 0).Pages.front(), header, "ring_12",
                             TSheetDataFormat::Aseprite);
  // 188 pixels hold two cells a row and one sprite a page.
  const TSheetPages pages = LayOutSheetPages(ring, {}, 1, 0, 188);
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

TEST(TSheetPagesDataTest, TheMultiAtlasHoldsEveryPageUnderTheAtlasFormsNames) {
  TWasFile ring;
  ring.LoadFromFile(std::string(EXCHANGE_SAMPLES_DIR) + "/ring_12.was");
  const TWasHeader& header = ring.GetHeader();
  // Trimmed and anchored cells, two sprites a page.
  const TSheetPages pages = LayOutSheetPages(ring, {true, true}, 1, 1, 400);
  ASSERT_GT(pages.Pages.size(), 1u);
  std::vector<std::string> images;
  for (std::size_t k = 0; k < pages.Pages.size(); ++k)
    images.push_back("sheets/ring-" + std::to_string(k) + ".png");
  const TJson data = TJson::parse(JsonText(MultiAtlasData(pages, header, "hero", images), 2));
  EXPECT_EQ(data.at("meta").at("app"), "wastool (texturepacker multiatlas)");
  const TJson& textures = data.at("textures");
  ASSERT_EQ(textures.size(), pages.Pages.size());
  TJson anims = TJson::array();
  std::set<std::string> names;
  for (std::size_t k = 0; k < textures.size(); ++k) {
    SCOPED_TRACE("page " + std::to_string(k));
    const TSheetLayout& layout = pages.Pages[k];
    const TJson& texture = textures[k];
    EXPECT_EQ(texture.at("image"), images[k]);
    EXPECT_EQ(texture.at("format"), "RGBA8888");
    EXPECT_EQ(texture.at("size"), (TJson{{"w", layout.Width}, {"h", layout.Height}}));
    EXPECT_EQ(texture.at("scale"), 1);
    // Each page's frames are those of its own atlas data, in order, named as there.
    const TJson page = DataOf(layout, header, "hero", TSheetDataFormat::Atlas);
    const TJson& frames = texture.at("frames");
    ASSERT_EQ(frames.size(), page.at("frames").size());
    std::size_t f = 0;
    for (const auto& [name, frame] : page.at("frames").items()) {
      TJson named = {{"filename", name}};
      named.update(frame);
      EXPECT_EQ(frames[f++], named);
      EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    for (const TJson& animation : page.at("anims")) anims.push_back(animation);
  }
  EXPECT_EQ(names.size(), ring.GetImages().size());
  EXPECT_EQ(data.at("anims"), anims);
  EXPECT_EQ(anims.size(), static_cast<std::size_t>(header.SpriteCount));
}

}  // namespace
