#include "tools/wastool/sheet_export.h"

#include <filesystem>
#include <span>
#include <vector>

#include "tools/wastool/args.h"
#include "tools/wastool/image_writers.h"
#include "tools/wastool/json.h"
#include "tools/wastool/sheet_data.h"
#include "tools/wastool/sheet_layout.h"
#include "tools/wastool/sheet_render.h"

namespace fs = std::filesystem;

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  const fs::path x = fs::weakly_canonical(a, error);
  if (error) return false;
  const fs::path y = fs::weakly_canonical(b, error);
  return !error && x == y;
}

// target as seen from the folder of from, with forward slashes.
std::string RelativePath(const std::string& target, const std::string& from) {
  const fs::path folder = fs::absolute(from).lexically_normal().parent_path();
  return fs::absolute(target).lexically_normal().lexically_relative(folder).generic_string();
}

}  // namespace

std::string SheetPath(const std::string& base) { return base + ".png"; }

void CheckDataPath(const std::string& data, const std::string& sheet, const std::string& input) {
  if (SameFile(data, sheet)) throw EUsage("--data " + data + " would replace the sheet");
  if (SameFile(data, input)) throw EUsage("--data " + data + " would replace the sprite file");
}

void ExportSheet(const TWasFile& document, const std::string& base, const TSheetRequest& request) {
  const TSheetLayout layout = LayOutSheet(document, request.Trim, request.Scale, request.Padding);
  TSheetLines lines(document, layout);
  TRaster32 sheet(static_cast<int>(layout.Width), static_cast<int>(layout.Height));
  for (int y = 0; y < sheet.Height(); ++y) lines.Line(y, sheet.ScanLine(y));
  std::vector<uint8_t> png;
  EncodePng(sheet, png);
  const std::string sheetPath = SheetPath(base);
  WriteBytes(sheetPath, png);
  if (!request.Data) return;
  // A name that is not UTF-8 keeps its place, its stray bytes shown as U+FFFD.
  const std::string text =
      JsonText(SheetData(layout, document.GetHeader(), fs::path(base).filename().string(),
                         RelativePath(sheetPath, *request.Data)),
               1) +
      "\n";
  WriteBytes(*request.Data, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
