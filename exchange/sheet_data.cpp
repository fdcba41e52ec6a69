#include "exchange/sheet_data.h"

#ifndef WASTOOL_VERSION
#error "WASTOOL_VERSION must be defined by the build"
#endif

namespace {

// The viewer shows ten frames a second.
constexpr int kFrameMilliseconds = 100;

TSheetRect Enlarged(const TSheetRect& rect, int scale) {
  return {rect.X * scale, rect.Y * scale, rect.W * scale, rect.H * scale};
}

TJson Rect(const TSheetRect& rect) {
  return {{"x", rect.X}, {"y", rect.Y}, {"w", rect.W}, {"h", rect.H}};
}

TJson Size(int64_t w, int64_t h) { return {{"w", w}, {"h", h}}; }

}  // namespace

TJson SheetData(const TSheetLayout& layout, const TWasHeader& header, const std::string& name,
                const std::string& image) {
  const int scale = layout.Scale;
  const TJson sourceSize =
      Size(int64_t{layout.FrameWidth} * scale, int64_t{layout.FrameHeight} * scale);
  TJson frames = TJson::array();
  TJson keys = TJson::array();
  TJson tags = TJson::array();
  for (std::size_t s = 0; s < layout.Rows.size(); ++s) {
    const TSheetRow& row = layout.Rows[s];
    for (int f = 0; f < row.Count; ++f) {
      const int index = row.First + f;
      const TSheetCell& cell = layout.Cells[index];
      const TSheetRect source = Enlarged(cell.Source, scale);
      frames.push_back({{"filename", name + "_s" + std::to_string(s) + "_f" + std::to_string(f)},
                        {"frame", Rect(cell.Sheet)},
                        {"rotated", false},
                        {"trimmed", cell.Trimmed},
                        {"spriteSourceSize", Rect(source)},
                        {"sourceSize", sourceSize},
                        {"duration", kFrameMilliseconds}});
      keys.push_back({{"frame", index},
                      {"bounds", Rect(source)},
                      {"pivot",
                       {{"x", int64_t{header.KeyX} * scale - source.X},
                        {"y", int64_t{header.KeyY} * scale - source.Y}}}});
    }
    tags.push_back({{"name", std::to_string(s)},
                    {"from", row.First},
                    {"to", row.First + row.Count - 1},
                    {"direction", "forward"}});
  }
  TJson meta = {
      {"app", "wastool"},
      {"version", WASTOOL_VERSION},
      {"image", image},
      {"format", "RGBA8888"},
      {"size", Size(layout.Width, layout.Height)},
      {"scale", std::to_string(scale)},
      {"frameTags", tags},
      {"slices", TJson::array({{{"name", "key"}, {"color", "#0000ffff"}, {"keys", keys}}})}};
  return {{"frames", frames}, {"meta", meta}};
}
