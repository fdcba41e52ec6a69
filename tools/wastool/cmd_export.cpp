#include <array>
#include <filesystem>
#include <string>

#include "platform/error.h"
#include "sprite/tga_names.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/frames.h"
#include "tools/wastool/image_writers.h"
#include "tools/wastool/runner.h"

namespace fs = std::filesystem;

namespace {

int RunTga(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  std::vector<TInputFile> inputs = InputsOf(args);
  RefuseOutputClashes(inputs, [](const TInputFile& input) { return TgaBaseName(input.Path); });
  return ProcessFiles(inputs, context, [&](std::size_t i, std::string&) {
    CheckInput(inputs[i]);
    TWasFile document;
    LoadSprite(document, inputs[i].Path);
    const TWasHeader& header = document.GetHeader();
    // An empty frame is fine here: its files are the bare TGA header.
    if (header.Width > 0 && header.Height > 0)
      CheckOutputSize(header.Width, header.Height, "the common frame");
    document.ExportTga();
  });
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

void ExportImages(const TWasFile& document, const std::string& base, int scale) {
  TRaster32 frame, scaled;
  std::vector<uint8_t> png;
  PrepareFrame(document, scale, frame);
  const int frames = document.GetFrameCount();
  const int count = static_cast<int>(document.GetImages().size());
  for (int i = 0; i < count; ++i) {
    RenderFrame(document, i, frame);
    EncodePng(Scaled(frame, scale, scaled), png);
    WriteBytes(PngImageName(base, i / frames, i % frames), png);
  }
}

// Sprites as rows, frames as columns, each cell one common frame.
void ExportSheet(const TWasFile& document, const std::string& base, int scale) {
  TRaster32 frame, sheet, scaled;
  const int sprites = document.GetSpriteCount();
  const int frames = document.GetFrameCount();
  PrepareFrame(document, 1, frame);
  CheckOutputSize(int64_t{frame.Width()} * frames * scale,
                  int64_t{frame.Height()} * sprites * scale, "the sheet");
  sheet.SetSize(frame.Width() * frames, frame.Height() * sprites);
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(frame.Width());
  for (int s = 0; s < sprites; ++s)
    for (int f = 0; f < frames; ++f) {
      RenderFrame(document, s * frames + f, frame);
      for (int y = 0; y < frame.Height(); ++y)
        std::memcpy(sheet.Pixel(f * frame.Width(), s * frame.Height() + y), frame.ScanLine(y),
                    rowBytes);
    }
  std::vector<uint8_t> png;
  EncodePng(Scaled(sheet, scale, scaled), png);
  WriteBytes(base + ".png", png);
}

int RunPng(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  const int scale = ScaleOf(args);
  const bool sheet = args.Has("--sheet");
  const std::optional<std::string> folder = args.Value("--out");
  std::vector<TInputFile> inputs = InputsOf(args);
  RefuseOutputClashes(inputs, [&](const TInputFile& input) { return OutputBase(input, folder); });
  return ProcessFiles(inputs, context, [&](std::size_t i, std::string&) {
    CheckInput(inputs[i]);
    TWasFile document;
    LoadSprite(document, inputs[i].Path);
    const std::string base = OutputBase(inputs[i], folder);
    if (folder) CreateParentFolder(base);
    if (sheet)
      ExportSheet(document, base, scale);
    else
      ExportImages(document, base, scale);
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
    "  -j, --jobs N files processed at once (default: one per core)\n",
    kTgaOptions, RunTga};

const TCommand kPngCommand{
    "png", "export every image (or one sheet a file) as an RGBA PNG file",
    "usage: wastool png [--out DIR] [--sheet] [--scale K] [-j N] PATH...\n"
    "\n"
    "Writes every image of each sprite file as a PNG file with alpha, with the same pixels\n"
    "and names as the TGA export (hero0000.png).\n"
    "\n"
    "  --out DIR    write into DIR (keeping the layout below a folder argument) instead of\n"
    "               beside each sprite file\n"
    "  --sheet      one PNG a file instead (hero.png): sprites as rows, frames as columns\n"
    "  --scale K    enlarge K times (1 to 16), repeating pixels\n"
    "  -j, --jobs N files processed at once (default: one per core)\n",
    kPngOptions, RunPng};
