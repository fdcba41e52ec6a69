#include "tools/wastool/sheet_export.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "codecs/image_writers.h"
#include "codecs/png_writer.h"
#include "exchange/frames.h"
#include "exchange/json.h"
#include "exchange/sheet_data.h"
#include "exchange/sheet_layout.h"
#include "exchange/sheet_render.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "tools/wastool/args.h"

namespace fs = std::filesystem;

namespace {

// The colours of the sheet's pixels: those of each cell's source, drawn image by image on the
// workers, and transparent black where the cells leave gaps.
TPngColours SheetColours(const TWasFile& document, const TSheetLayout& layout,
                         const TFileParts& parts) {
  TPngColours colours;
  int64_t cellPixels = 0;
  for (const TSheetCell& cell : layout.Cells) cellPixels += cell.Sheet.W * cell.Sheet.H;
  if (cellPixels != layout.Width * layout.Height) {
    const uint8_t transparent[4] = {};
    colours.AddPixels(transparent, 1, 4);
  }
  std::vector<std::unique_ptr<TPngColours>> perImage(layout.Cells.size());
  RunOrdered(
      layout.Cells.size(), parts.Jobs,
      [&](std::size_t n) {
        TRaster32 frame(layout.FrameWidth, layout.FrameHeight);
        RenderFrame(document, static_cast<int>(n), frame);
        const TSheetRect& source = layout.Cells[n].Source;
        perImage[n] = std::make_unique<TPngColours>();
        for (int64_t y = source.Y; y < source.Y + source.H; ++y)
          perImage[n]->AddPixels(frame.Pixel(static_cast<int>(source.X), static_cast<int>(y)),
                                 static_cast<int>(source.W), 4);
      },
      [&](std::size_t n) {
        colours.Merge(*perImage[n]);
        perImage[n].reset();
      },
      [](std::size_t) {});
  return colours;
}

}  // namespace

std::string SheetPath(const std::string& base) { return base + ".png"; }

std::string DataImageName(const std::string& sheet, const std::string& data) {
  const fs::path folder = fs::absolute(data).lexically_normal().parent_path();
  return fs::absolute(sheet).lexically_normal().lexically_relative(folder).generic_string();
}

std::optional<std::string> ImageNameWarning(const std::string& image) {
  if (image.find_first_of("#?%") == std::string::npos) return std::nullopt;
  return "the data file names the sheet \"" + image +
         "\", which engines that load it as a URL misread (\"#\", \"?\" or \"%\"); rename "
         "the sheet";
}

void CheckDataPath(const std::string& data, const std::string& sheet, const std::string& input) {
  const std::string resolved = ResolvedPath(data);
  if (resolved == ResolvedPath(sheet)) throw EUsage("--data " + data + " would replace the sheet");
  if (resolved == ResolvedPath(input))
    throw EUsage("--data " + data + " would replace the sprite file");
}

void ExportSheet(const TWasFile& document, const std::string& base, const TSheetRequest& request,
                 const TFileParts& parts) {
  const TSheetLayout layout = LayOutSheet(document, request.Trim, request.Scale, request.Padding);
  const TPngColours colours = SheetColours(document, layout, parts);
  TSheetLines lines(document, layout, parts.Jobs);
  std::vector<uint8_t> line(4 * static_cast<std::size_t>(layout.Width));
  const std::string sheetPath = SheetPath(base);
  // The sheet and its data take their names only once both are complete.
  TOutputFile file(sheetPath);
  // A row of cells counts as done once its last line is handed over.
  std::size_t rowsDone = 0, imagesDone = 0;
  WritePng({static_cast<int>(layout.Width), static_cast<int>(layout.Height), 4,
            [&](int y) {
              for (; rowsDone < layout.Rows.size() &&
                     layout.Rows[rowsDone].Top + layout.Rows[rowsDone].Height <= y + 1;
                   ++rowsDone) {
                imagesDone += static_cast<std::size_t>(layout.Rows[rowsDone].Count);
                if (parts.Progress) parts.Progress(imagesDone, layout.Cells.size());
              }
              lines.Line(y, line.data());
              return static_cast<const uint8_t*>(line.data());
            }},
           colours, [&](std::span<const uint8_t> bytes) { file.Write(bytes); });
  file.Close();
  std::optional<TOutputFile> data;
  if (request.Data) {
    // A name that is not UTF-8 keeps its place, its stray bytes shown as U+FFFD.
    const std::string text =
        JsonText(SheetData(layout, document.GetHeader(), fs::path(base).filename().string(),
                           DataImageName(sheetPath, *request.Data), request.Format),
                 2) +
        "\n";
    data.emplace(*request.Data);
    data->Write(text.data(), text.size());
    data->Close();
  }
  file.Commit();
  if (data) data->Commit();
}
