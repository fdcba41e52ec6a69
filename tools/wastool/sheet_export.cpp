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
#include "platform/path_text.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "tools/wastool/args.h"

namespace fs = std::filesystem;

namespace {

// The colours of the sheet's pixels: those of each cell's source, drawn image by image on the
// workers, and transparent black where the cells leave gaps.
TPngColours SheetColours(const TWasFile& document, const TSheetLayout& layout,
                         const TFileParts& parts) {
  const TWasHeader& header = document.GetHeader();
  TPngColours colours;
  int64_t cellPixels = 0;
  bool beyondFrame = false;
  for (const TSheetCell& cell : layout.Cells) {
    cellPixels += cell.Sheet.Width * cell.Sheet.Height;
    beyondFrame |= InCommonFrame(cell.Source, header) != cell.Source;
  }
  if (beyondFrame || cellPixels != layout.Width * layout.Height) {
    const uint8_t transparent[4] = {};
    colours.AddPixels(transparent, 1, 4);
  }
  std::vector<std::unique_ptr<TPngColours>> perImage(layout.Cells.size());
  RunOrdered(
      layout.Cells.size(), parts.Jobs,
      [&](std::size_t n) {
        TRaster32 frame(header.Width, header.Height);
        RenderFrame(document, layout.Cells[n].Image, frame);
        const TBox source = InCommonFrame(layout.Cells[n].Source, header);
        perImage[n] = std::make_unique<TPngColours>();
        for (int64_t y = source.Y; y < source.Y + source.Height; ++y)
          perImage[n]->AddPixels(frame.Pixel(static_cast<int>(source.X), static_cast<int>(y)),
                                 static_cast<int>(source.Width), 4);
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
  // Both paths are made absolute first, since no relative path can be formed between an absolute
  // and a relative one. Data in /p/data and a sheet at /p/out/hero.png give "../out/hero.png". The
  // work is done on the text of the paths, so links are not followed.
  const fs::path folder = fs::absolute(PathOf(data)).lexically_normal().parent_path();
  const fs::path relative =
      fs::absolute(PathOf(sheet)).lexically_normal().lexically_relative(folder);
  return TextOf(relative.generic_u8string());
}

std::optional<std::string> ImageNameWarning(const std::string& image) {
  // In a URL "#" starts a fragment, "?" a query and "%" an escape, so a name holding one of them
  // is cut short or decoded into another.
  if (image.find_first_of("#?%") == std::string::npos) return std::nullopt;
  return "the data file names the sheet \"" + image +
         "\", which engines that load it as a URL misread (\"#\", \"?\" or \"%\"); rename "
         "the sheet";
}

void CheckDataPath(const std::string& data, const std::string& sheet, const std::string& input) {
  // Comparing resolved paths catches other spellings of the same file, such as "./hero.png" or a
  // link to it.
  const std::string resolved = ResolvedPath(data);
  if (resolved == ResolvedPath(sheet)) throw EUsage("--data " + data + " would replace the sheet");
  if (resolved == ResolvedPath(input))
    throw EUsage("--data " + data + " would replace the sprite file");
}

// The number goes before the last extension only: "out/a.b.png" and page 3 give "out/a.b-3.png".
std::string PagePath(const std::string& path, int page) {
  const fs::path p = PathOf(path);
  const fs::path name =
      PathOf(TextOf(p.stem()) + "-" + std::to_string(page) + TextOf(p.extension()));
  return TextOf(p.parent_path() / name);
}

namespace {

// One page of the sheet into file, counting its images as done into progress.
void WritePage(const TWasFile& document, const TSheetLayout& layout, const TFileParts& parts,
               std::size_t imagesBefore, std::size_t images, TOutputFile& file) {
  const TPngColours colours = SheetColours(document, layout, parts);
  TSheetLines lines(document, layout, parts.Jobs);
  std::vector<uint8_t> line(4 * static_cast<std::size_t>(layout.Width));
  // A row of cells counts as done once its last line is handed over.
  std::size_t rowsDone = 0, imagesDone = imagesBefore;
  WritePng({static_cast<int>(layout.Width), static_cast<int>(layout.Height), 4,
            [&](int y) {
              // A row at Top 0 with Height 10 counts as done at y = 9, where y + 1 reaches 10. The
              // counter only moves forward, which relies on the encoder asking for lines from top
              // to bottom.
              for (; rowsDone < layout.Rows.size() &&
                     layout.Rows[rowsDone].Top + layout.Rows[rowsDone].Height <= y + 1;
                   ++rowsDone) {
                imagesDone += static_cast<std::size_t>(layout.Rows[rowsDone].Count);
                if (parts.Progress) parts.Progress(imagesDone, images);
              }
              lines.Line(y, line.data());
              // Every call hands out the same buffer, so a line must be used before the next is
              // asked for.
              return static_cast<const uint8_t*>(line.data());
            }},
           colours, [&](std::span<const uint8_t> bytes) { file.Write(bytes); });
  // The page is closed but not committed; ExportSheet does that once all the files are written.
  file.Close();
}

// Removes the file at path that an earlier run left (what names it), if it is a regular file;
// says whether there was one.
bool RemoveEarlier(const std::string& path, const std::string& what) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(PathOf(path), error))) return false;
  if (!fs::remove(PathOf(path), error) || error)
    throw Exception("cannot remove the earlier " + what + " \"" + path +
                    "\": " + SystemErrorText(error));
  return true;
}

// Removes the pages numbered from first on that an earlier run left, with their data files.
void RemoveEarlierPages(const std::string& base, const std::optional<std::string>& data,
                        int first) {
  for (int page = first;; ++page) {
    bool found = RemoveEarlier(PagePath(SheetPath(base), page), "page");
    if (data) found |= RemoveEarlier(PagePath(*data, page), "page");
    if (!found) return;
  }
}

std::unique_ptr<TOutputFile> DataFile(const std::string& path, const TJson& data) {
  const std::string text = JsonText(data, 2) + "\n";
  auto file = std::make_unique<TOutputFile>(path);
  file->Write(text.data(), text.size());
  file->Close();
  return file;
}

// One page's image and, with --data, its data file, complete under their temporary names.
struct TPageFiles {
  std::unique_ptr<TOutputFile> Image;
  std::unique_ptr<TOutputFile> Data;
};

// Once every file is complete: the earlier data file of the whole sheet goes, then page by page
// its image and then its data file take their names, then the multi-page data file, if any, and
// last the earlier run's pages beyond these go. A signal meanwhile lets the commit end; a kill
// leaves at most one page whose image and data file differ, the pages before it new, those after
// it old, and then no data file of the whole sheet.
void CommitPages(const std::vector<TPageFiles>& files, TOutputFile* multiPage,
                 const std::string& base, const std::optional<std::string>& data, bool paged) {
  const TCommitWindow window;
  if (multiPage) RemoveEarlier(*data, "data file");
  for (const TPageFiles& page : files) {
    page.Image->Commit();
    if (page.Data) page.Data->Commit();
  }
  if (multiPage) multiPage->Commit();
  RemoveEarlierPages(base, data, paged ? static_cast<int>(files.size()) : 0);
}

}  // namespace

std::optional<std::string> ExportSheet(const TWasFile& document, const std::string& base,
                                       const TSheetRequest& request, const TFileParts& parts) {
  const TSheetPages sheet =
      LayOutSheetPages(document, request.Cut, request.Scale, request.Padding, request.MaxSize);
  const std::vector<TSheetLayout>& pages = sheet.Pages;
  const bool paged = pages.size() > 1;
  const std::size_t images = document.GetImages().size();
  std::vector<TPageFiles> files(pages.size());
  std::vector<std::string> sheetPaths;
  std::size_t imagesBefore = 0;
  for (std::size_t k = 0; k < pages.size(); ++k) {
    const int page = static_cast<int>(k);
    sheetPaths.push_back(paged ? PagePath(SheetPath(base), page) : SheetPath(base));
    files[k].Image = std::make_unique<TOutputFile>(sheetPaths.back());
    WritePage(document, pages[k], parts, imagesBefore, images, *files[k].Image);
    imagesBefore += pages[k].Cells.size();
  }
  // A name that is not UTF-8 keeps its place, its stray bytes shown as U+FFFD.
  const std::string prefix = request.Name.value_or(TextOf(PathOf(base).filename()));
  std::unique_ptr<TOutputFile> multiPage;
  if (request.Data) {
    std::vector<std::string> imageNames;
    for (std::size_t k = 0; k < pages.size(); ++k) {
      // A page's data file lies beside the data file: both name the page's image alike.
      imageNames.push_back(DataImageName(sheetPaths[k], *request.Data));
      const TSheetNames names{prefix, paged ? prefix + "-" + std::to_string(k) : prefix,
                              imageNames.back()};
      files[k].Data = DataFile(paged ? PagePath(*request.Data, static_cast<int>(k)) : *request.Data,
                               SheetData(pages[k], document.GetHeader(), names, request.Format));
    }
    if (paged)
      multiPage =
          DataFile(*request.Data, MultiAtlasData(sheet, document.GetHeader(), prefix, imageNames));
  }
  CommitPages(files, multiPage.get(), base, request.Data, paged);
  if (!paged && !sheet.Wrapped) return std::nullopt;
  std::string note = "the sheet ";
  if (sheet.Wrapped) note += "wraps sprites onto more rows";
  if (sheet.Wrapped && paged) note += " and ";
  if (paged)
    note += "takes " + std::to_string(pages.size()) + " pages, " +
            TextOf(PathOf(sheetPaths.front()).filename()) + " to " +
            TextOf(PathOf(sheetPaths.back()).filename());
  return note + " (--max-size " + std::to_string(request.MaxSize) + ")";
}
