#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "codecs/image_writers.h"
#include "exchange/manifest.h"
#include "exchange/unpack.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/memory_budget.h"
#include "platform/ordered_runner.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "platform/system_error.h"
#include "platform/temporary_files.h"
#include "sprite/image_names.h"
#include "sprite/was_draw.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/grid_unpack.h"
#include "tools/wastool/runner.h"

namespace fs = std::filesystem;

namespace {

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

// Removes the folders that a failed unpack made (made: what FirstMissingFolder gave), where
// they are empty.
void RemoveMadeFolders(const fs::path& folder, const fs::path& made) {
  if (made.empty()) return;
  std::error_code error;
  for (fs::path p = folder;; p = p.parent_path()) {
    fs::remove(p, error);
    if (p == made) break;
  }
}

void RemoveFile(const fs::path& path) {
  std::error_code error;
  fs::remove(path, error);
  if (error) throw Exception("cannot remove \"" + TextOf(path) + "\": " + SystemErrorText(error));
}

// Draws, encodes and writes every image of manifest on the workers of parts within budget, each
// complete under its temporary name.
std::vector<std::unique_ptr<TOutputFile>> WriteImages(
    const TWasFile& document, const TManifest& manifest, const fs::path& folder,
    TOutputReplace replace, const TFileParts& parts, TMemoryBudget& budget) {
  std::vector<std::unique_ptr<TOutputFile>> files(manifest.Images.size());
  // The canvas and, at worst, a PNG file as large.
  const uint64_t heldBytes = 8 * static_cast<uint64_t>(manifest.CanvasWidth) *
                             static_cast<uint64_t>(manifest.CanvasHeight);
  RunOrdered(
      files.size(), parts.Jobs,
      [&](std::size_t i) {
        const auto share = budget.Take(heldBytes);
        TRaster32 canvas(manifest.CanvasWidth, manifest.CanvasHeight);
        DrawFrameRGBA(document, static_cast<int32_t>(i), manifest.CanvasKeyX(),
                      manifest.CanvasKeyY(), canvas);
        std::vector<uint8_t> png;
        // RGBA whatever the colours, so that an editor opens every file alike.
        EncodePng(canvas, png, true);
        files[i] = std::make_unique<TOutputFile>(TextOf(folder / PathOf(manifest.Images[i].File)),
                                                 TOutputOptions{.Replace = replace});
        files[i]->Write(png);
        files[i]->Close();
      },
      [&](std::size_t i) {
        if (parts.Progress) parts.Progress(i + 1, files.size());
      },
      [](std::size_t) {});
  return files;
}

// The note of an unpack that took over the claim of one that ended.
std::string TakeOverNote(const TOutputFile& manifest) {
  const TTakeOver& takeOver = *manifest.TakenOver();
  return "the claim on \"" + manifest.Path() + "\" of process " +
         std::to_string(takeOver.Owner.Id) + ", which no longer runs, was taken over, and " +
         std::to_string(takeOver.Removed) + " hidden temporary files of ended runs removed";
}

// Unpacks document into folder; notes gets a line for a claim taken over. Every file is written
// under a hidden name first; the manifest's is exclusive, which claims the folder against a
// second unpack from the start (an ended unpack's claim is taken over). Only when
// all are complete does the commit begin: the earlier manifest out of the way, the new images
// renamed into place, the earlier unpack's other images removed, the manifest last. A failure
// before the commit leaves the folder as it was; a signal inside it lets it end; a failure or a
// kill inside it leaves no manifest, so that pack refuses the folder rather than take a mix.
void UnpackInto(const fs::path& folder, const TWasFile& document, const TManifest& manifest,
                bool force, const TFileParts& parts, TMemoryBudget& budget,
                std::vector<std::string>& notes) {
  const fs::path manifestPath = folder / kManifestName;
  const TOutputReplace replace = force ? TOutputReplace::Allowed : TOutputReplace::Never;
  std::unique_ptr<TOutputFile> manifestFile;
  try {
    manifestFile = std::make_unique<TOutputFile>(
        TextOf(manifestPath), TOutputOptions{.Replace = replace, .Exclusive = true});
  } catch (const EOutputExists&) {
    throw Exception("\"" + TextOf(folder) + "\" holds an unpacked sprite (" + kManifestName +
                    "); give --force to replace it");
  }
  if (manifestFile->TakenOver()) notes.push_back(TakeOverNote(*manifestFile));
  std::optional<TManifest> earlier;
  if (force && FileExists(TextOf(manifestPath))) earlier = ReadManifestFile(TextOf(manifestPath));
  std::vector<std::unique_ptr<TOutputFile>> images =
      WriteImages(document, manifest, folder, replace, parts, budget);
  const std::string text = ManifestText(manifest);
  manifestFile->Write(text.data(), text.size());
  manifestFile->Close();

  // Renames and removals only, which a signal lets end.
  const TCommitWindow window;
  if (earlier) RemoveFile(manifestPath);
  for (const auto& image : images) image->Commit();
  if (earlier) {
    std::set<std::string> written;
    for (const TManifestImage& image : manifest.Images) written.insert(image.File);
    for (const TManifestImage& image : earlier->Images)
      if (!written.contains(image.File)) RemoveFile(folder / PathOf(image.File));
  }
  manifestFile->Commit();
}

// The PNG files of folder that manifest does not name, which pack would refuse.
std::vector<std::string> StrayPngFiles(const fs::path& folder, const TManifest& manifest) {
  std::set<std::string> named;
  for (const TManifestImage& image : manifest.Images) named.insert(image.File);
  std::vector<std::string> strays;
  for (std::string& file : ListFiles(TextOf(folder), "*.png"))
    if (!named.contains(file)) strays.push_back(std::move(file));
  return strays;
}

int RunUnpack(const TParsedArgs& args, TToolContext& context) {
  if (args.Has("--grid")) return RunUnpackGrid(args, context);
  const auto out = args.Value("--out");
  if (!out || out->empty()) throw EUsage("--out DIR is required");
  const fs::path folder = PathOf(*out);
  const bool force = args.Has("--force");
  const std::string path = SinglePathOf(args);
  ApplyJobs(args, context);

  std::vector<std::string> strays;
  std::vector<std::string> notes;
  const int status = ProcessFileParts(
      {{path, path, ""}}, context, [&](std::size_t, std::string&, const TFileParts& parts) {
        TWasFile document;
        LoadSprite(document, path);
        TMemoryBudget budget(WorkerBudgetBytes());
        budget.Hold(SpriteBytes(document));
        if (const auto note = OneAtATimeNote(budget, SpriteBytes(document), "the sprite"))
          notes.push_back(*note);
        const TManifest manifest =
            ManifestOf(document, ImageBaseName(TextOf(PathOf(path).filename())));
        const fs::path made = FirstMissingFolder(folder);
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
          throw Exception("cannot create the folder \"" + TextOf(folder) +
                          "\": " + SystemErrorText(error));
        try {
          UnpackInto(folder, document, manifest, force, parts, budget, notes);
        } catch (...) {
          RemoveMadeFolders(folder, made);
          throw;
        }
        strays = StrayPngFiles(folder, manifest);
      });
  for (const std::string& note : notes)
    context.Err << "wastool: note: " << path << ": " << note << '\n';
  for (const std::string& stray : strays)
    context.Err << "wastool: warning: \"" << TextOf(folder / PathOf(stray))
                << "\" is not named by the manifest; pack refuses the folder while it is there\n";
  return status;
}

}  // namespace

const TCommand kUnpackCommand{
    kUnpackTable, "write a sprite file's images as PNG files and the rest as a manifest",
    "usage: wastool unpack [--force] [-j N] --out DIR PATH\n"
    "       wastool unpack --grid [--force] [-j N] --out DIR PATH\n"
    "\n"
    "Writes every image of the sprite file as an RGBA PNG file in DIR, named like the TGA\n"
    "export's files (hero0000.png), all of one size, each image placed by its key point on\n"
    "one canvas that holds the common frame and every pixel of every image; then\n"
    "DIR/manifest.json with the header, the extra header bytes, the palette, the canvas and\n"
    "each image's key point and rectangle. Edit the PNG files, then 'wastool pack DIR -o OUT'\n"
    "makes a sprite file again. Every file is written under a hidden name and takes its own\n"
    "only once all are complete, the manifest last, so an unpack that fails or is\n"
    "interrupted leaves DIR as it was; two unpacks into one folder at once are refused, and\n"
    "the claim of one that was killed is taken over, with its hidden files removed.\n"
    "Other PNG files in DIR, which pack would refuse, are named in a warning.\n"
    "\n"
    "With --grid, DIR gets instead one PNG file a frame of the common frame's size, each image\n"
    "drawn by its key point on the frame's key point as the TGA export draws it, named\n"
    "hero_00_000.png ... with the sprite and frame numbers zero-padded, and no manifest; the\n"
    "'wastool pack --grid SPRITESxFRAMES --key X,Y' command printed on standard output takes\n"
    "them back to a sprite that draws the same. Pixels of an image beyond the common frame\n"
    "are not written, and a warning says how many images reach beyond it.\n",
    "", RunUnpack};
