#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/error.h"
#include "sprite/tga_names.h"
#include "sprite/tga_writer.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/frames.h"
#include "tools/wastool/image_writers.h"
#include "tools/wastool/ordered_files.h"
#include "tools/wastool/runner.h"
#include "tools/wastool/sheet.h"

namespace fs = std::filesystem;

namespace {

int RunTga(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  std::vector<TInputFile> inputs = InputsOf(args);
  RefuseOutputClashes(inputs, [](const TInputFile& input) { return TgaBaseName(input.Path); });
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
        const std::string base = TgaBaseName(document.GetFileName());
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

// The name an image's TGA file would have, with ".png" in place of ".tga".
std::string PngImageName(const std::string& base, int sprite, int frame) {
  std::string name = TgaImageName(base, sprite, frame);
  return name.replace(name.size() - 4, 4, ".png");
}

// Where the outputs of input are named from: beside it, or in folder below its relative path.
std::string OutputBase(const TInputFile& input, const std::optional<std::string>& folder) {
  return folder ? (fs::path(*folder) / TgaBaseName(input.Relative)).string()
                : TgaBaseName(input.Path);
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

int RunPng(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  const int scale = ScaleOf(args);
  const bool sheet = args.Has("--sheet");
  const std::optional<std::string> folder = args.Value("--out");
  std::vector<TInputFile> inputs = InputsOf(args);
  RefuseOutputClashes(inputs, [&](const TInputFile& input) { return OutputBase(input, folder); });
  return ProcessFileParts(inputs, context,
                          [&](std::size_t i, std::string&, const TFileParts& parts) {
                            CheckInput(inputs[i]);
                            TWasFile document;
                            LoadSprite(document, inputs[i].Path);
                            const std::string base = OutputBase(inputs[i], folder);
                            if (folder) CreateParentFolder(base);
                            if (sheet)
                              ExportSheet(document, base + ".png", scale, parts);
                            else
                              ExportImages(document, base, scale, parts);
                          });
}

constexpr std::array kTgaOptions{kJobsOption};
constexpr std::array kPngOptions{Valued("--out"), Flag("--sheet"), kScaleOption, kJobsOption};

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
    "usage: wastool png [--out DIR] [--sheet] [--scale K] [-j N] PATH...\n"
    "\n"
    "Writes every image of each sprite file as a PNG file with alpha, with the same pixels\n"
    "and names as the TGA export (hero0000.png). Each file takes the smallest colour type\n"
    "that holds its pixels exactly: a palette (with transparency) for at most 256 colours,\n"
    "grey where every pixel is grey, RGBA otherwise.\n"
    "\n"
    "  --out DIR    write into DIR (keeping the layout below a folder argument) instead of\n"
    "               beside each sprite file\n"
    "  --sheet      one PNG a file instead (hero.png): sprites as rows, frames as columns\n"
    "  --scale K    enlarge K times (1 to 16), repeating pixels\n"
    "  -j, --jobs N workers (default: one per core); with fewer files than workers, the\n"
    "               images of a file are shared out too, with the same files as one worker\n",
    kPngOptions, RunPng};
