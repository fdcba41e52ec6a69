#pragma once

#include <optional>
#include <string>

#include "exchange/sheet_data.h"
#include "platform/ordered_runner.h"
#include "sprite/was.h"

struct TSheetRequest {
  TCellCut Cut;
  int Padding = 0;
  int Scale = 1;
  std::optional<std::string> Data;  // where the sheet's JSON description goes, if anywhere
  TSheetDataFormat Format = TSheetDataFormat::Aseprite;
  int64_t MaxSize = 4096;           // the largest width and height of a page; 0 for no limit
  std::optional<std::string> Name;  // the data's names' prefix, if not the sprite file's name
};

// Page page of a sheet or data file of several pages: path with "-page" before its extension.
std::string PagePath(const std::string& path, int page);

// The path of the sheet of a sprite file whose outputs are named from base.
std::string SheetPath(const std::string& base);

// The sheet's path as the data file names it: relative to the data file's folder, with forward
// slashes.
std::string DataImageName(const std::string& sheet, const std::string& data);

// A warning for an image name that loaders which resolve it as a URL misread ("#", "?", "%"),
// or nothing.
std::optional<std::string> ImageNameWarning(const std::string& image);

// Raises EUsage when writing the data file would replace the sheet or the sprite file itself.
void CheckDataPath(const std::string& data, const std::string& sheet, const std::string& input);

// Writes the document's sheet to SheetPath(base) and, when asked, its data file; a sheet of
// several pages writes each page and its data file under PagePath, and all pages in one
// multi-atlas data file under the data file's own name. Every file is complete before the first
// takes its name; an earlier multi-atlas data file goes first and the new one takes its name
// last, so that it never names pages that are not all there; pages of an earlier run beyond the
// new ones are removed afterwards. A page is never held whole: its colours are gathered from the
// images first (on the workers of parts), then its lines are drawn a row at a time and handed to
// the encoder. Returns a line saying how the cells wrapped or paged, or nothing.
std::optional<std::string> ExportSheet(const TWasFile& document, const std::string& base,
                                       const TSheetRequest& request, const TFileParts& parts);
