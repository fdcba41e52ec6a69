#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "codecs/image_writers.h"
#include "exchange/frames.h"
#include "exchange/sheet_layout.h"
#include "platform/error.h"
#include "sprite/image_names.h"
#include "sprite/tga_writer.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/ordered_files.h"
#include "tools/wastool/runner.h"
#include "tools/wastool/sheet_export.h"

namespace fs = std::filesystem;

namespace {

int RunTga(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  std::vector<TInputFile> inputs = InputsOf(args);
  RefuseOutputClashes(inputs, [](const TInputFile& input) { return ImageBaseName(input.Path); });
  return ProcessFileParts(
      inputs, context, [&](std::size_t i, std::string&, const TFileParts& parts) {
        CheckInput(inputs[i]);
        TWasFile document;
        LoadSprite(document, inputs[i].Path);
        const TWasHeader& header = document.GetHeader();
        // An empty frame is fine here: its files are the bare TGA header.
        if (header.Width > 0 && header.Height > 0)
          CheckOutputSize(header.Width, header.Height, "the common frame");
        // The viewer's export, image by image: the frame refused before any file is written.
        const TTgaImageWriter check(document);
        const std::string base = ImageBaseName(document.GetFileName());
        const int frames = document.GetFrameCount();
        WriteFilesInOrder(document.GetImages().size(), parts, [&](std::size_t n) {
          const int number = static_cast<int>(n);
          auto file =
              std::make_unique<TOutputFile>(TgaImageName(base, number / frames, number % frames));
          TTgaImageWriter(document).Write(number, *file);
          return file;
        });
      });
}

// Where the outputs of input are named from: beside it, or in folder below its relative path.
std::string OutputBase(const TInputFile& input, const std::optional<std::string>& folder) {
  return folder ? (fs::path(*folder) / ImageBaseName(input.Relative)).string()
                : ImageBaseName(input.Path);
}

void CreateParentFolder(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return;
  std::error_code error;
  fs::create_directories(parent, error);
  if (error)
    throw Exception("cannot create the folder \"" + parent.string() + "\": " + error.message());
}

void ExportImages(const TWasFile& document, const std::string& base, int scale,
                  const TFileParts& parts) {
  TRaster32 checked;
  PrepareFrame(document, scale, checked);
  const int frames = document.GetFrameCount();
  WriteFilesInOrder(document.GetImages().size(), parts, [&](std::size_t n) {
    const int number = static_cast<int>(n);
    TRaster32 frame, scaled;
    std::vector<uint8_t> png;
    PrepareFrame(document, scale, frame);
    RenderFrame(document, number, frame);
    EncodePng(Scaled(frame, scale, scaled), png);
    auto file = std::make_unique<TOutputFile>(PngImageName(base, number / frames, number % frames));
    file->Write(png);
    return file;
  });
}

// --trim, --padding and --data of a sheet for inputs; raises EUsage where they do not fit.
TSheetRequest SheetRequestOf(const TParsedArgs& args, const std::vector<TInputFile>& inputs) {
  TSheetRequest request{args.Has("--trim"), 0, ScaleOf(args), args.Value("--data")};
  if (const auto padding = args.Value("--padding"))
    request.Padding = static_cast<int>(ParseInteger(*padding, 0, kMaxSheetPadding, "--padding"));
  if (!args.Has("--sheet")) {
    if (request.Trim || request.Data || args.Has("--padding"))
      throw EUsage("--trim, --padding and --data go with --sheet");
  } else if (request.Data && inputs.size() != 1) {
    throw EUsage("--data describes one sheet, but " + std::to_string(inputs.size()) +
                 " sprite files were given");
  }
  return request;
}

int RunPng(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  const int scale = ScaleOf(args);
  const bool sheet = args.Has("--sheet");
  const std::optional<std::string> folder = args.Value("--out");
  std::vector<TInputFile> inputs = InputsOf(args);
  const TSheetRequest request = SheetRequestOf(args, inputs);
  if (request.Data)
    CheckDataPath(*request.Data, SheetPath(OutputBase(inputs[0], folder)), inputs[0].Path);
  RefuseOutputClashes(inputs, [&](const TInputFile& input) { return OutputBase(input, folder); });
  return ProcessFileParts(inputs, context,
                          [&](std::size_t i, std::string&, const TFileParts& parts) {
                            CheckInput(inputs[i]);
                            TWasFile document;
                            LoadSprite(document, inputs[i].Path);
                            const std::string base = OutputBase(inputs[i], folder);
                            if (folder) CreateParentFolder(base);
                            if (sheet)
                              ExportSheet(document, base, request, parts);
                            else
                              ExportImages(document, base, scale, parts);
                          });
}

constexpr std::array kTgaOptions{kJobsOption};
constexpr std::array kPngOptions{Valued("--out"), Flag("--sheet"),     Valued("--data"),
                                 Flag("--trim"),  Valued("--padding"), kScaleOption,
                                 kJobsOption};

}  // namespace

const TCommand kTgaCommand{
    "tga", "export every image as a 32-bit TGA file, as the viewer does",
    "usage: wastool tga [-j N] PATH...\n"
    "\n"
    "Writes every image of each sprite file beside it as a 32-bit TGA file with alpha, named\n"
    "after the file, the sprite in hexadecimal and the frame in three digits (hero0000.tga).\n"
    "\n"
    "  -j, --jobs N workers (default: one per core); with fewer files than workers, the\n"
    "               images of a file are shared out too, with the same files as one worker\n",
    kTgaOptions, RunTga};

const TCommand kPngCommand{
    "png", "export every image (or one sheet a file) as a PNG file",
    "usage: wastool png [--out DIR] [--sheet [--data FILE.json] [--trim] [--padding N]]\n"
    "                   [--scale K] [-j N] PATH...\n"
    "\n"
    "Writes every image of each sprite file as a PNG file with alpha, with the same pixels\n"
    "and names as the TGA export (hero0000.png). Each file takes the smallest colour type\n"
    "that holds its pixels exactly: a palette (with transparency) for at most 256 colours,\n"
    "grey where every pixel is grey, RGBA otherwise.\n"
    "\n"
    "  --out DIR    write into DIR (keeping the layout below a folder argument) instead of\n"
    "               beside each sprite file\n"
    "  --sheet      one PNG a file instead (hero.png): sprites as rows, frames as columns\n"
    "  --data FILE  with --sheet and one sprite file: also write FILE, the sheet described in\n"
    "               the JSON that Aseprite writes (\"json-array\"), which game engines read;\n"
    "               the sheet and FILE take their names only once both are complete\n"
    "  --trim       with --sheet: cut each cell to the image's drawn pixels (an image with\n"
    "               none keeps a 1 x 1 transparent cell); rows stay one sprite each\n"
    "  --padding N  with --sheet: N transparent pixels between cells (0 to 64, default 0)\n"
    "  --scale K    enlarge K times (1 to 16), repeating pixels\n"
    "  -j, --jobs N workers (default: one per core); with fewer files than workers, the\n"
    "               images of a file are shared out too, with the same files as one worker\n"
    "\n"
    "The data file lists the cells in sheet order, each with its rectangle in the sheet\n"
    "(frame), its place in the common frame (spriteSourceSize, within sourceSize) and 100 ms;\n"
    "one frame tag a sprite gives its cells, and the slice \"key\" gives for every cell the\n"
    "header's key point as a pivot within spriteSourceSize; image is the sheet's path from\n"
    "the data file's folder. Rectangles and pivots are in enlarged pixels. For hero.was of\n"
    "2 sprites x 3 frames on a 16 x 12 frame keyed at (8, 10):\n"
    "\n"
    "  {\"frames\": [{\"filename\": \"hero_s0_f0\", \"frame\": {\"x\": 0, \"y\": 0, \"w\": 16, "
    "\"h\": 12},\n"
    "     \"rotated\": false, \"trimmed\": false,\n"
    "     \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 12},\n"
    "     \"sourceSize\": {\"w\": 16, \"h\": 12}, \"duration\": 100}, ...],\n"
    "   \"meta\": {\"app\": \"wastool\", \"version\": \"2.0.0\", \"image\": \"hero.png\",\n"
    "     \"format\": \"RGBA8888\", \"size\": {\"w\": 48, \"h\": 24}, \"scale\": \"1\",\n"
    "     \"frameTags\": [{\"name\": \"0\", \"from\": 0, \"to\": 2, \"direction\": \"forward\"}, "
    "...],\n"
    "     \"slices\": [{\"name\": \"key\", \"color\": \"#0000ffff\", \"keys\": [{\"frame\": 0,\n"
    "       \"bounds\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 12}, \"pivot\": {\"x\": 8, \"y\": "
    "10}},\n"
    "       ...]}]}}\n",
    kPngOptions, RunPng};
