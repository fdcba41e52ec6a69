#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "codecs/image_writers.h"
#include "exchange/manifest.h"
#include "exchange/unpack.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "sprite/image_names.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/ordered_files.h"
#include "tools/wastool/runner.h"

namespace fs = std::filesystem;

namespace {

void RemoveFile(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  if (error) throw Exception("cannot remove \"" + path.string() + "\": " + error.message());
}

// Makes folder ready for manifest's files. A folder that holds an earlier unpack, or a file of
// the same name as one to be written, is refused without force; with force the earlier unpack's
// manifest and images are removed first.
void PrepareFolder(const fs::path& folder, const TManifest& manifest, bool force) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw Exception("cannot create the folder \"" + folder.string() + "\": " + error.message());
  const fs::path manifestPath = folder / kManifestName;
  if (FileExists(manifestPath.string())) {
    if (!force)
      throw Exception("\"" + folder.string() + "\" holds an unpacked sprite (" + kManifestName +
                      "); give --force to replace it");
    const TManifest earlier = ReadManifestFile(manifestPath.string());
    RemoveFile(manifestPath);
    for (const TManifestImage& image : earlier.Images) RemoveFile(folder / image.File);
    return;
  }
  if (force) return;
  for (const TManifestImage& image : manifest.Images)
    if (fs::exists(folder / image.File))
      throw Exception("\"" + (folder / image.File).string() +
                      "\" exists; give --force to replace it");
}

// The outermost of folder and the parents above it that do not exist yet; empty if folder exists.
fs::path FirstMissingFolder(const fs::path& folder) {
  fs::path missing;
  std::error_code error;
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    // One that cannot be looked at may exist, and is not taken for one to remove.
    if (fs::exists(p, error) || error) break;
    missing = p;
  }
  return missing;
}

// Undoes a failed unpack: removes the first written image files of manifest, which this run
// wrote, and the folders it made (made: what FirstMissingFolder gave). Returns the paths that
// could not be removed.
std::string RemoveWritten(const fs::path& folder, const TManifest& manifest, std::size_t written,
                          const fs::path& made) {
  std::string left;
  std::error_code error;
  for (std::size_t i = 0; i < written; ++i)
    if (!fs::remove(folder / manifest.Images[i].File, error) && error)
      left += " \"" + (folder / manifest.Images[i].File).string() + "\"";
  if (!made.empty())
    for (fs::path p = folder;; p = p.parent_path()) {
      fs::remove(p, error);
      if (p == made) break;
    }
  return left;
}

// Draws, encodes and writes every image of manifest on the workers of parts; written counts the
// files committed, which are the first ones.
void WriteImages(const TWasFile& document, const TManifest& manifest, const fs::path& folder,
                 const TFileParts& parts, std::size_t& written) {
  TFileParts counted{parts.Jobs, [&](std::size_t done, std::size_t total) {
                       written = done;
                       if (parts.Progress) parts.Progress(done, total);
                     }};
  WriteFilesInOrder(manifest.Images.size(), counted, [&](std::size_t i) {
    TRaster32 canvas(manifest.CanvasWidth, manifest.CanvasHeight);
    RenderOnCanvas(document, manifest, static_cast<int>(i), canvas);
    std::vector<uint8_t> png;
    // RGBA whatever the colours, so that an editor opens every file alike.
    EncodePng(canvas, png, true);
    auto file = std::make_unique<TOutputFile>((folder / manifest.Images[i].File).string());
    file->Write(png);
    return file;
  });
}

int RunUnpack(const TParsedArgs& args, TToolContext& context) {
  const auto out = args.Value("--out");
  if (!out || out->empty()) throw EUsage("--out DIR is required");
  const fs::path folder(*out);
  const bool force = args.Has("--force");
  const std::string path = SinglePathOf(args);
  ApplyJobs(args, context);

  return ProcessFileParts(
      {{path, path, ""}}, context, [&](std::size_t, std::string&, const TFileParts& parts) {
        TWasFile document;
        LoadSprite(document, path);
        const TManifest manifest =
            ManifestOf(document, ImageBaseName(fs::path(path).filename().string()));
        const fs::path made = FirstMissingFolder(folder);
        // A folder of images without their manifest is one that pack refuses, so a failure
        // takes back what this run wrote.
        std::size_t written = 0;
        try {
          PrepareFolder(folder, manifest, force);
          WriteImages(document, manifest, folder, parts, written);
          const std::string text = ManifestText(manifest);
          WriteWholeFile((folder / kManifestName).string(),
                         {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        } catch (...) {
          const std::string left = RemoveWritten(folder, manifest, written, made);
          if (left.empty()) throw;
          throw Exception(CurrentErrorMessage() + "; cannot remove what was written:" + left);
        }
      });
}

constexpr std::array kUnpackOptions{Valued("--out"), Flag("--force"), kJobsOption};

}  // namespace

const TCommand kUnpackCommand{
    "unpack", "write a sprite file's images as PNG files and the rest as a manifest",
    "usage: wastool unpack [--force] [-j N] --out DIR PATH\n"
    "\n"
    "Writes every image of the sprite file as an RGBA PNG file in DIR, named like the TGA\n"
    "export's files (hero0000.png), all of one size, each image placed by its key point on\n"
    "one canvas that holds the common frame and every pixel of every image; then\n"
    "DIR/manifest.json with the header, the extra header bytes, the palette, the canvas and\n"
    "each image's key point and rectangle. Edit the PNG files, then 'wastool pack DIR -o OUT'\n"
    "makes a sprite file again. An unpack that fails part-way removes the PNG files and\n"
    "folders it made.\n"
    "\n"
    "  --out DIR    the folder to write into (made if needed)\n"
    "  --force      replace an earlier unpack in DIR (its PNG files are removed first) or\n"
    "               files of the same names\n"
    "  -j, --jobs N images written at once (default: one per core)\n",
    kUnpackOptions, RunUnpack};
