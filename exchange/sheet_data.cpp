/*
 * Describes a laid-out sheet as JSON in one of two shapes. SheetData walks the layout's rows,
 * joins neighbouring rows of one sprite into a run of frames and writes an entry for each cell of
 * it. The atlas form keys the entries by name and lists those names under animations; the other
 * form keeps them in an array and adds tags and slice keys. A cell's sheet rectangle is used as it
 * is, already enlarged by the layout, whereas its source rectangle is in frame pixels and is
 * enlarged here.
 */
#include "exchange/sheet_data.h"

#ifndef WASTOOL_VERSION
#error "WASTOOL_VERSION must be defined by the build"
#endif

namespace {

// The viewer shows ten frames a second.
constexpr int kFrameMilliseconds = 100;

// The position is scaled along with the size, so that the cut keeps its place on the enlarged
// frame: 10 x 20 at (3, 5) becomes 20 x 40 at (6, 10) at scale 2.
TBox Enlarged(const TBox& rect, int scale) {
  return {rect.X * scale, rect.Y * scale, rect.Width * scale, rect.Height * scale};
}

TJson Rect(const TBox& rect) {
  return {{"x", rect.X}, {"y", rect.Y}, {"w", rect.Width}, {"h", rect.Height}};
}

TJson Size(int64_t w, int64_t h) { return {{"w", w}, {"h", h}}; }

std::string DirectionName(const std::string& name, int sprite) {
  return name + "_" + std::to_string(sprite);
}

}  // namespace

TJson SheetData(const TSheetLayout& layout, const TWasHeader& header, const std::string& name,
                const std::string& image, TSheetDataFormat format) {
  const bool atlas = format == TSheetDataFormat::Atlas;
  const int scale = layout.Scale;
  const TJson sourceSize =
      Size(int64_t{layout.FrameWidth} * scale, int64_t{layout.FrameHeight} * scale);
  // Scaling leaves the key point's share of the frame as it is.
  const TJson pivot = {{"x", double(header.KeyX) / layout.FrameWidth},
                       {"y", double(header.KeyY) / layout.FrameHeight}};
  // The container's kind is fixed before the loop, so a layout without rows still gives an empty
  // object or list.
  TJson frames = atlas ? TJson::object() : TJson::array();
  TJson keys = TJson::array();
  TJson tags = TJson::array();
  TJson animations = TJson::object();
  // Each sprite's rows follow one another; its frames are numbered from its first row on.
  for (std::size_t r = 0; r < layout.Rows.size();) {
    const int sprite = layout.Rows[r].Sprite;
    const std::string direction = DirectionName(name, sprite);
    const int from = layout.Rows[r].First;
    int to = from;
    // This loop is what advances r for the outer one. It relies on a sprite's rows being adjacent
    // and their cells consecutive: rows of 4 cells from 8 and 2 cells from 12 give from 8 and to
    // 13.
    for (; r < layout.Rows.size() && layout.Rows[r].Sprite == sprite; ++r)
      to = layout.Rows[r].First + layout.Rows[r].Count - 1;
    TJson names = TJson::array();
    for (int index = from; index <= to; ++index) {
      const TSheetCell& cell = layout.Cells[index];
      const TBox source = Enlarged(cell.Source, scale);
      // Atlas names count from 0 within the sprite, while the array's names are indexes into the
      // page's cells. With from at 8, cell 10 ends in "_2" in one form and is "10" in the other.
      const std::string frameName =
          atlas ? direction + "_" + std::to_string(index - from) : std::to_string(index);
      TJson frame = TJson::object();
      if (!atlas) frame["filename"] = frameName;
      frame["frame"] = Rect(cell.Sheet);
      frame["rotated"] = false;
      frame["trimmed"] = cell.Trimmed;
      frame["spriteSourceSize"] = Rect(source);
      frame["sourceSize"] = sourceSize;
      frame["pivot"] = pivot;
      frame["anchor"] = pivot;
      frame["duration"] = kFrameMilliseconds;
      if (atlas) {
        names.push_back(frameName);
        // The entry is moved away here, so the array branch below must be skipped.
        frames[frameName] = std::move(frame);
        continue;
      }
      frames.push_back(std::move(frame));
      // Unlike the frame's pivot, which is a share of the whole frame, a slice key's pivot is in
      // pixels from the corner of its bounds. A key X of 60 at scale 2 with an enlarged source X
      // of 30 gives 120 - 30 = 90.
      keys.push_back({{"frame", index},
                      {"bounds", Rect(source)},
                      {"pivot",
                       {{"x", int64_t{header.KeyX} * scale - source.X},
                        {"y", int64_t{header.KeyY} * scale - source.Y}}}});
    }
    if (atlas)
      animations[direction] = std::move(names);
    else
      tags.push_back({{"name", direction}, {"from", from}, {"to", to}, {"direction", "forward"}});
  }
  // The rectangles are in the sheet's own pixels: a scale other than 1 would make PixiJS read
  // the sheet as a high-resolution one and shrink it.
  TJson meta = {{"app", "wastool"},
                {"version", WASTOOL_VERSION},
                {"image", image},
                {"format", "RGBA8888"},
                {"size", Size(layout.Width, layout.Height)},
                {"scale", "1"}};
  if (atlas) return {{"frames", frames}, {"animations", animations}, {"meta", meta}};
  meta["frameTags"] = tags;
  // There is one slice for the whole sheet, with a key for each frame.
  meta["slices"] = TJson::array({{{"name", "key"}, {"color", "#0000ffff"}, {"keys", keys}}});
  return {{"frames", frames}, {"meta", meta}};
}
