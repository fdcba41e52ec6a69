/*
 * Turns a laid-out sheet into the JSON that describes it: where each cell lies, where it goes in
 * the data frame, and which cells make up each animation. DirectionsOf first groups a page's rows
 * into one run of cells a sprite, then each run is walked cell by cell, FrameOf giving the frame
 * object and Animation the looping list of names. Both public functions share these helpers and
 * differ in how frames are named and stored. Nothing is kept between calls, and no pixels are
 * read.
 */
#include "exchange/sheet_data.h"

#ifndef WASTOOL_VERSION
#error "WASTOOL_VERSION must be defined by the build"
#endif

namespace {

// The viewer shows ten frames a second.
constexpr int kFrameMilliseconds = 100;

// The corner is scaled as well as the size: x 3 and width 5 at scale 2 become x 6 and width 10.
TBox Enlarged(const TBox& rect, int scale) {
  return {rect.X * scale, rect.Y * scale, rect.Width * scale, rect.Height * scale};
}

TJson Rect(const TBox& rect) {
  return {{"x", rect.X}, {"y", rect.Y}, {"w", rect.Width}, {"h", rect.Height}};
}

TJson Size(int64_t w, int64_t h) { return {{"w", w}, {"h", h}}; }

// Prefix "ring_12" and sprite 3 give "ring_12_3". The sprite number counts over the whole sheet,
// so the names differ from page to page.
std::string DirectionName(const std::string& prefix, int sprite) {
  return prefix + "_" + std::to_string(sprite);
}

// Where a page's cell goes in the data frame, enlarged.
TBox PlacedSource(const TSheetLayout& layout, const TSheetCell& cell) {
  // The frame's corner is taken off before scaling, and it may be negative when cells are
  // anchored: source x 5 in a frame starting at -28 lands at 33, or 66 at scale 2.
  const TBox& frame = layout.Frame;
  return Enlarged(
      {cell.Source.X - frame.X, cell.Source.Y - frame.Y, cell.Source.Width, cell.Source.Height},
      layout.Scale);
}

// A cell's frame object, without a name.
TJson FrameOf(const TSheetLayout& layout, const TSheetCell& cell, const TWasHeader& header) {
  // The frame must have a width and a height, as the pivot divides by them.
  const TBox& frame = layout.Frame;
  // Scaling leaves the key point's share of the frame as it is.
  const TJson pivot = {{"x", double(header.KeyX - frame.X) / double(frame.Width)},
                       {"y", double(header.KeyY - frame.Y) / double(frame.Height)}};
  // cell.Sheet is enlarged already, while the source box and the frame are in the image's own
  // pixels and are scaled here.
  return {{"frame", Rect(cell.Sheet)},
          {"rotated", false},
          {"trimmed", cell.Trimmed},
          {"spriteSourceSize", Rect(PlacedSource(layout, cell))},
          {"sourceSize", Size(frame.Width * layout.Scale, frame.Height * layout.Scale)},
          {"pivot", pivot},
          {"anchor", pivot},
          {"duration", kFrameMilliseconds}};
}

// One sprite's cells on a page: its rows follow one another, its frames numbered from its first
// row on.
struct TDirection {
  int Sprite = 0;
  int From = 0;  // the page's first and last cell of the sprite
  int To = 0;
};

// Relies on a sprite's rows being next to each other. A sprite wrapped into rows of cells 0 to 1
// and 2 to 3 gives one direction from 0 to 3.
std::vector<TDirection> DirectionsOf(const TSheetLayout& layout) {
  std::vector<TDirection> directions;
  for (const TSheetRow& row : layout.Rows) {
    if (directions.empty() || directions.back().Sprite != row.Sprite)
      directions.push_back({row.Sprite, row.First, row.First});
    // Each further row of the sprite moves the end on; the end is inclusive.
    directions.back().To = row.First + row.Count - 1;
  }
  return directions;
}

// A looping animation as Phaser's fromJSON reads it, over the frames of texture.
TJson Animation(const std::string& name, const std::string& texture, const TJson& frameNames) {
  TJson frames = TJson::array();
  for (const TJson& frame : frameNames) frames.push_back({{"key", texture}, {"frame", frame}});
  // The rate is 1000 / 100 = 10 frames a second. The division is in whole numbers, so it is exact
  // only for a duration that divides 1000. Phaser takes a repeat of -1 as endless.
  return {{"key", name},
          {"frames", std::move(frames)},
          {"frameRate", 1000 / kFrameMilliseconds},
          {"repeat", -1}};
}

TJson Meta(const char* app, const std::string& image, const TSheetLayout& layout) {
  // The rectangles are in the sheet's own pixels: a scale other than 1 would make PixiJS read
  // the sheet as a high-resolution one and shrink it.
  return {{"app", app},
          {"version", WASTOOL_VERSION},
          {"image", image},
          {"format", "RGBA8888"},
          {"size", Size(layout.Width, layout.Height)},
          {"scale", "1"}};
}

}  // namespace

TJson SheetData(const TSheetLayout& layout, const TWasHeader& header, const TSheetNames& names,
                TSheetDataFormat format) {
  const bool atlas = format == TSheetDataFormat::Atlas;
  // Atlas frames are looked up by name. Aseprite frames are a list, and a frame's place in it is
  // the index that its name, the tags and the slice keys use.
  TJson frames = atlas ? TJson::object() : TJson::array();
  TJson keys = TJson::array();
  TJson tags = TJson::array();
  TJson animations = TJson::object();
  TJson anims = TJson::array();
  for (const TDirection& d : DirectionsOf(layout)) {
    const std::string direction = DirectionName(names.Prefix, d.Sprite);
    TJson frameNames = TJson::array();
    for (int index = d.From; index <= d.To; ++index) {
      const TSheetCell& cell = layout.Cells[index];
      // For cell 6 of a direction that starts at cell 4, the atlas name ends in "_2" and the
      // aseprite name is "6".
      const std::string frameName =
          atlas ? direction + "_" + std::to_string(index - d.From) : std::to_string(index);
      frameNames.push_back(frameName);
      TJson frame = FrameOf(layout, cell, header);
      if (atlas) {
        frames[frameName] = std::move(frame);
        continue;
      }
      frames.push_back(TJson{{"filename", frameName}});
      frames.back().update(frame);
      const TBox placed = PlacedSource(layout, cell);
      // The slice pivot is measured from the cell's own corner, not the frame's: key point 44 at
      // scale 2 with the cell placed at 60 gives 88 - 60 = 28. It is negative when the key point
      // lies left of or above the cell.
      keys.push_back({{"frame", index},
                      {"bounds", Rect(placed)},
                      {"pivot",
                       {{"x", (header.KeyX - layout.Frame.X) * layout.Scale - placed.X},
                        {"y", (header.KeyY - layout.Frame.Y) * layout.Scale - placed.Y}}}});
    }
    // Must come before the atlas branch, which moves frameNames away.
    anims.push_back(Animation(direction, names.Texture, frameNames));
    if (atlas)
      animations[direction] = std::move(frameNames);
    else
      tags.push_back(
          {{"name", direction}, {"from", d.From}, {"to", d.To}, {"direction", "forward"}});
  }
  TJson meta = Meta(atlas ? "wastool (texturepacker json hash)" : "wastool (aseprite json)",
                    names.Image, layout);
  if (atlas)
    return {{"frames", frames}, {"animations", animations}, {"anims", anims}, {"meta", meta}};
  meta["frameTags"] = tags;
  // One slice holds a key for every frame, so the key point can follow the trimmed cells.
  meta["slices"] = TJson::array({{{"name", "key"}, {"color", "#0000ffff"}, {"keys", keys}}});
  return {{"frames", frames}, {"anims", anims}, {"meta", meta}};
}

// images needs one entry a page, in page order. The prefix is also the texture key that the
// animations name.
TJson MultiAtlasData(const TSheetPages& sheet, const TWasHeader& header, const std::string& prefix,
                     const std::vector<std::string>& images) {
  TJson textures = TJson::array();
  TJson anims = TJson::array();
  for (std::size_t k = 0; k < sheet.Pages.size(); ++k) {
    const TSheetLayout& layout = sheet.Pages[k];
    // Frames start afresh on each page, while anims runs on over all of them.
    TJson frames = TJson::array();
    for (const TDirection& d : DirectionsOf(layout)) {
      const std::string direction = DirectionName(prefix, d.Sprite);
      TJson frameNames = TJson::array();
      for (int index = d.From; index <= d.To; ++index) {
        // Counting from the direction's first cell keeps names unique over the pages, since the
        // layout never splits a sprite between two.
        frameNames.push_back(direction + "_" + std::to_string(index - d.From));
        frames.push_back(TJson{{"filename", frameNames.back()}});
        frames.back().update(FrameOf(layout, layout.Cells[index], header));
      }
      anims.push_back(Animation(direction, prefix, frameNames));
    }
    textures.push_back({{"image", images[k]},
                        {"format", "RGBA8888"},
                        {"size", Size(layout.Width, layout.Height)},
                        {"scale", 1},
                        {"frames", std::move(frames)}});
  }
  return {{"textures", textures},
          {"anims", anims},
          {"meta", {{"app", "wastool (texturepacker multiatlas)"}, {"version", WASTOOL_VERSION}}}};
}
