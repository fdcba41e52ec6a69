/*
 * Builds the bytes of a sprite file from an unpacked folder with its manifest, or from a list of
 * frame PNG files. RunPack checks the options, calls PackFolder or PackFrames, and only after they
 * return prints the warnings and writes the output, so a failure in either leaves OUT untouched.
 * PackFolder rebuilds images on workers that share the manifest, the base, a memory budget and an
 * atomic count of cells left, while each callback writes only its own slot of the result vectors.
 * PackFrames cuts its frames in one plain loop. Both pass the finished bytes to CheckLoads before
 * returning them.
 */
#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "codecs/png_reader.h"
#include "exchange/manifest.h"
#include "exchange/new_sprite.h"
#include "exchange/pack.h"
#include "exchange/pack_warnings.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/memory_budget.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "platform/system_error.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/frame_order.h"
#include "tools/wastool/runner.h"

namespace fs = std::filesystem;

namespace {

// The largest unsigned 16-bit value, used here as the limit for sprite and frame counts, key
// coordinates and the frame size.
constexpr int64_t kMaxWord = 65535;

// Every PNG file of folder is one that manifest names, and every one it names is there, in the
// folder: a symbolic link to a file outside it is refused, as a name with a folder part is.
void CheckPngFiles(const fs::path& folder, const TManifest& manifest) {
  // Collects the manifest's names in the first loop for the second, which checks the opposite
  // direction. A name given twice is stored once.
  std::set<std::string> named;
  // With the system's own separator after it.
  const std::string inside = TextOf(PathOf(ResolvedPath(TextOf(folder))) / "");
  for (std::size_t i = 0; i < manifest.Images.size(); ++i) {
    const std::string& file = manifest.Images[i].File;
    named.insert(file);
    const std::string path = TextOf(folder / PathOf(file));
    if (!FileExists(path))
      throw Exception(ShortName(path) + ": missing (the manifest names it for image " +
                      std::to_string(i) + ")");
    // Both paths are resolved, so links are followed before comparing. The separator that ends
    // inside keeps sibling folders out: for /work/hero, a link to /work/hero2/0.png does not start
    // with "/work/hero/".
    if (!ResolvedPath(path).starts_with(inside))
      throw Exception(ShortName(path) + ": a link to \"" + ShortName(ResolvedPath(path)) +
                      "\", outside the folder; pack reads only the folder's own files");
  }
  // A drawing the manifest does not name would otherwise be left out of the sprite without a word.
  // Only names matching *.png are looked at, so other files may lie in the folder.
  for (const std::string& file : ListFiles(TextOf(folder), "*.png"))
    if (!named.count(file))
      throw Exception(ShortName(TextOf(folder / PathOf(file))) +
                      ": not named by the manifest; remove it or name it there");
}

// The warning of a PNG file whose colour chunks say, as notSrgb tells, that it is not sRGB.
std::string ColourSpaceWarning(const std::string& notSrgb) {
  return notSrgb +
         ": pack takes the samples as stored, so the colours are not those the editor showed "
         "(export the PNG file as 8-bit sRGB)";
}

// --base: the file that was unpacked, which must have the manifest's counts.
void LoadBase(TWasFile& base, const std::string& path, const TManifest& manifest) {
  // The path is put in front because the run reads many files, and the error must tell that the
  // base is at fault.
  try {
    LoadSprite(base, path);
  } catch (const Exception& error) {
    throw Exception(path + ": " + error.what());
  }
  // PackFolder uses the manifest's image index on the base's images too, so both counts must
  // match, not just their product: 2 x 6 and 3 x 4 both have 12 slots, but slot 5 is sprite 0,
  // frame 5 in the first and sprite 1, frame 1 in the second.
  if (base.GetSpriteCount() != manifest.Header.SpriteCount ||
      base.GetFrameCount() != manifest.Header.FrameCount)
    throw Exception(path + ": has " + std::to_string(base.GetSpriteCount()) + " sprites x " +
                    std::to_string(base.GetFrameCount()) + " frames, the manifest " +
                    std::to_string(manifest.Header.SpriteCount) + " x " +
                    std::to_string(manifest.Header.FrameCount));
}

// What rebuilding one image holds at its peak: the PNG file's bytes, the picture, and the
// colours, coverage and cells of the image.
uint64_t HeldBytes(const std::string& png, const TManifest& manifest) {
  // In order: the 8-bit RGBA picture, a TColor, a byte of coverage and a two-byte cell. With a
  // 4-byte TColor that is 11 bytes, so a canvas of 100 x 100 counts 110,000 bytes beside the PNG
  // file itself.
  constexpr uint64_t kBytesPerPixel = 4 + sizeof(TColor) + 1 + 2;
  std::error_code error;
  // This form reports failure through error instead of throwing. Its return value is then a huge
  // number, which must not enter the sum, so the file counts as 0 bytes.
  const uintmax_t fileBytes = fs::file_size(PathOf(png), error);
  return (error ? 0 : fileBytes) + kBytesPerPixel * static_cast<uint64_t>(manifest.CanvasWidth) *
                                       static_cast<uint64_t>(manifest.CanvasHeight);
}

// The bytes of the cells that the manifest's images take once rebuilt.
uint64_t ImageCellBytes(const TManifest& manifest) {
  uint64_t bytes = 0;
  // Missing images and those without width add nothing. Widening Width to 64 bits first makes the
  // whole product 64-bit, so large images do not overflow it.
  for (const TManifestImage& image : manifest.Images)
    if (!image.Missing && image.Width > 0)
      bytes += uint64_t{static_cast<uint32_t>(image.Width)} * image.Height * sizeof(TWasCell);
  return bytes;
}

// Packs the unpacked folder; the manifest's warnings are added to warnings, and note says when
// what the run holds leaves the workers one at a time.
std::vector<uint8_t> PackFolder(const fs::path& folder, const std::optional<std::string>& basePath,
                                bool dither, unsigned jobs, std::vector<std::string>& warnings,
                                std::optional<std::string>& note) {
  // The manifest comes first because the file check needs its names, and both come before the
  // costly rebuilding, so a missing or stray PNG file ends the run early.
  const TManifest manifest = ReadManifestFile(TextOf(folder / kManifestName), &warnings);
  CheckPngFiles(folder, manifest);
  TWasFile base;
  // Without --base, base stays empty and this palette zeroed; the uses below test basePath first.
  TPalette basePalette{};
  if (basePath) {
    LoadBase(base, *basePath, manifest);
    base.GetPalette(basePalette);
  }
  const std::vector<bool> baseMissing = basePath ? MissingSlots(base) : std::vector<bool>();
  const TEntryCounts baseCounts = basePath ? SpriteEntryCounts(base) : TEntryCounts{};
  // One allowance for the whole sprite, handed to RebuildImage on each worker, hence atomic.
  std::atomic<int64_t> cellsLeft = kMaxTotalCells;
  // One slot for each manifest entry, left empty where rebuilding yields no image. Both vectors
  // get their full size before the workers start: each worker then touches only element i, which
  // needs no lock, whereas growing them during the run would move elements in use.
  std::vector<std::optional<TWasImage>> images(manifest.Images.size());
  std::vector<std::vector<std::string>> imageWarnings(images.size());
  TMemoryBudget budget(WorkerBudgetBytes());
  // The base, and each image once rebuilt, are held to the end.
  const uint64_t baseBytes = basePath ? SpriteBytes(base) : 0;
  budget.Hold(baseBytes);
  // The note weighs what stays held to the end, the base plus all rebuilt images, against the
  // budget; the workers' passing needs are not in this sum.
  note = OneAtATimeNote(budget, baseBytes + ImageCellBytes(manifest),
                        basePath ? "the sprite with its base" : "the sprite");
  // Images are read and rebuilt on the workers; the first failure in image order is raised.
  RunOrdered(
      images.size(), jobs,
      [&](std::size_t i) {
        const TManifestImage& entry = manifest.Images[i];
        const std::string path = TextOf(folder / PathOf(entry.File));
        // Taken before the PNG file is read and kept in a local until the callback ends, so that
        // it covers the buffers made below.
        const auto share = budget.Take(HeldBytes(path, manifest));
        std::string notSrgb;
        const TRaster32 picture =
            ReadPngFile(path, TImageSize{manifest.CanvasWidth, manifest.CanvasHeight}, &notSrgb);
        std::optional<TBaseImage> was;
        // basePath has to be tested first: without a base, baseMissing is empty and must not be
        // indexed. A slot the base lacks leaves was empty, so the image is treated as having no
        // earlier version.
        if (basePath && !baseMissing[i]) was.emplace(TBaseImage{base.GetImages()[i], basePalette});
        // Made anew for each image, since the entry uses it is given depend on i; being local, it
        // is not shared between workers.
        TNearestEntry nearest(manifest.Palette,
                              EntryUsesOf(manifest, i, basePath ? &base : nullptr, baseCounts));
        images[i] = RebuildImage(picture, manifest, entry, was, nearest, cellsLeft, dither);
        // The finished image outlives this callback, so its cells are held in the budget beyond
        // the worker's own share.
        if (images[i]) budget.Hold(CellBytes(*images[i]));
        if (!notSrgb.empty()) imageWarnings[i].push_back(path + ": " + ColourSpaceWarning(notSrgb));
        // The alpha warning needs the base's image and the palette warning needs a rebuilt one;
        // where that is lacking, the entry is nullopt and is skipped.
        for (const auto& warning :
             {was ? AlphaDroppedWarning(picture, entry, *was) : std::nullopt,
              images[i] ? PaletteErrorWarning(picture, manifest, entry, was, *images[i])
                        : std::nullopt})
          if (warning) imageWarnings[i].push_back(path + ": " + *warning);
      },
      [](std::size_t) {}, [](std::size_t) {});
  // Joined only after the run, so the warnings follow image order whichever worker finished first.
  // Those of the manifest were added earlier and stay in front.
  for (const auto& warningsOfImage : imageWarnings)
    warnings.insert(warnings.end(), warningsOfImage.begin(), warningsOfImage.end());
  std::vector<uint8_t> bytes = PackedBytes(manifest, images, basePath ? &base : nullptr);
  // The check loads the file anew: what it was made from goes first.
  images = {};
  base.Clear();
  CheckLoads(bytes);
  return bytes;
}

// "SxF" of --grid.
std::pair<int, int> GridOf(const std::string& text) {
  // "4x8" gives 4 sprites of 8 frames. Only a small x separates them, so "4X8" is a usage error,
  // and the lower limit of 1 rules out an empty grid.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw EUsage("--grid needs SPRITESxFRAMES, not \"" + text + "\"");
  return {static_cast<int>(ParseInteger(text.substr(0, x), 1, kMaxWord, "--grid SPRITES")),
          static_cast<int>(ParseInteger(text.substr(x + 1), 1, kMaxWord, "--grid FRAMES"))};
}

// "X,Y" of --key.
std::pair<int, int> KeyOf(const TParsedArgs& args) {
  // Zero is allowed here, unlike in GridOf, because these are coordinates. Whether the point lies
  // on the frame can be told only once the first PNG file is read.
  const auto text = args.Value("--key");
  if (!text) throw EUsage("--key X,Y is required with --grid");
  const std::size_t comma = text->find(',');
  if (comma == std::string::npos) throw EUsage("--key needs X,Y, not \"" + *text + "\"");
  return {static_cast<int>(ParseInteger(text->substr(0, comma), 0, kMaxWord, "--key X")),
          static_cast<int>(ParseInteger(text->substr(comma + 1), 0, kMaxWord, "--key Y"))};
}

// The key point lies on the frame.
void CheckKeyInFrame(int keyX, int keyY, const TImageSize& size) {
  // Coordinates count from 0, so on frames of 640 x 480 the last valid key is 639,479. Negative
  // values were already refused by KeyOf.
  if (keyX >= size.Width || keyY >= size.Height)
    throw EUsage("--key " + std::to_string(keyX) + "," + std::to_string(keyY) +
                 " lies outside the frames of " + std::to_string(size.Width) + " x " +
                 std::to_string(size.Height) + " pixels");
}

std::vector<uint8_t> PackFrames(const TParsedArgs& args, bool dither,
                                std::vector<std::string>& warnings) {
  // --grid is read without a test because RunPack calls this only when the option was given.
  const auto [sprites, frames] = GridOf(*args.Value("--grid"));
  const auto [keyX, keyY] = KeyOf(args);
  const std::vector<std::string>& files = args.Positionals();
  if (files.empty()) throw EUsage("no frame PNG file given");
  // The product is widened before multiplying: 65535 x 65535 is 4,294,836,225, too much for a
  // 32-bit int. Files in excess are refused as well as too few.
  if (files.size() != std::size_t(sprites) * frames)
    throw Exception("--grid " + std::to_string(sprites) + "x" + std::to_string(frames) + " needs " +
                    std::to_string(sprites * int64_t{frames}) + " frames, but " +
                    std::to_string(files.size()) + " are given");
  if (const auto warning = ShellOrderWarning(files)) warnings.push_back(*warning);
  std::vector<TFrameCut> cuts;
  std::optional<TImageSize> size;
  int64_t cellsLeft = kMaxTotalCells;
  for (const std::string& file : files) {
    std::string notSrgb;
    // size is still empty for the first file, whose own size is then taken; later files are read
    // with that size as the one expected.
    const TRaster32 frame = ReadPngFile(file, size, &notSrgb);
    if (!notSrgb.empty()) warnings.push_back(file + ": " + ColourSpaceWarning(notSrgb));
    if (!size) {
      if (frame.Width() > kMaxWord || frame.Height() > kMaxWord)
        throw Exception(file + ": a frame is at most 65535 pixels wide and high");
      size = TImageSize{frame.Width(), frame.Height()};
      CheckKeyInFrame(keyX, keyY, *size);
    }
    cuts.push_back(CutFrame(frame));
    // Only the cut box is charged, not the whole frame: a 50 x 80 drawing on a 640 x 480 frame
    // takes 4,000 from the allowance. Testing after each file stops the run before the remaining
    // ones are read.
    cellsLeft -= cuts.back().Box.Width * cuts.back().Box.Height;
    if (cellsLeft < 0)
      throw Exception(file + ": the frames would hold more pixels than a sprite file loads");
  }
  // size is set by now, since files is not empty and the loop's first pass filled it.
  const TWasHeader header = MakeWasHeader(sprites, frames, size->Width, size->Height, keyX, keyY);
  // All frames share one palette, so every cut is kept until here and the sprite is made from them
  // together.
  std::vector<uint8_t> bytes = EncodeWas(SpriteFromFrames(cuts, header, dither));
  CheckLoads(bytes);
  return bytes;
}

int RunPack(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  const std::string output = OutputOf(args);
  const bool force = args.Has("--force");
  const bool dither = args.Has("--dither");
  const auto basePath = args.Value("--base");
  const bool grid = args.Has("--grid");
  // Combinations that make no sense are refused before any file is read.
  if (grid && basePath) throw EUsage("--base goes with a folder, not with --grid");
  if (!grid && args.Has("--key")) throw EUsage("--key goes with --grid");
  if (!grid && args.Positionals().size() != 1)
    throw EUsage("pack takes one folder (or --grid and frame PNG files)");

  // Asked early so that a long run is not wasted. It does not replace TOutputReplace::Never below,
  // which still covers an OUT that appears while packing.
  if (!force && FileExists(output))
    throw Exception("\"" + output + "\" exists; give --force to replace it");
  std::vector<std::string> warnings;
  std::optional<std::string> note;
  // Only the folder form uses the jobs and can set note; with --grid, note stays empty.
  const std::vector<uint8_t> bytes = grid ? PackFrames(args, dither, warnings)
                                          : PackFolder(PathOf(args.Positionals().front()), basePath,
                                                       dither, context.Jobs, warnings, note);
  // Reached only when packing succeeded: an exception above leaves first, and then the collected
  // warnings are not printed.
  for (const std::string& warning : warnings)
    context.Err << "wastool: warning: " << warning << '\n';
  if (note) context.Err << "wastool: note: " << *note << '\n';
  // A sprite file is the user's work, so it is on the disk before it takes its name.
  WriteWholeFile(output, bytes,
                 {.Sync = TOutputSync::ToDisk,
                  .Replace = force ? TOutputReplace::Allowed : TOutputReplace::Never});
  return kExitOk;
}

}  // namespace

const TCommand kPackCommand{
    kPackTable, "make a sprite file from an unpacked folder, or from frame PNG files",
    "usage: wastool pack [--base FILE] [--dither] [--force] [-j N] -o OUT DIR\n"
    "       wastool pack --grid SPRITESxFRAMES --key X,Y [--dither] [--force] -o OUT FRAME.png...\n"
    "\n"
    "The first form makes a sprite file again from a folder that 'wastool unpack' wrote: the\n"
    "manifest's header, extra bytes and palette, and every image from its PNG file. Alpha and\n"
    "colour go back through the exact inverse of the export (other values round to the\n"
    "nearest). A colour the palette holds in several entries takes the one the image used for\n"
    "it before, at the pixel's coverage first (in the --base file's image, else as unpack\n"
    "recorded), then the one the sprite uses most, then the lowest. A colour the palette lacks "
    "takes the entry whose exported\n"
    "colour (8 bits a channel, as the PNG export shows it) is nearest by Euclidean distance\n"
    "over red, green and blue, the lowest among equals; --dither diffuses the error against\n"
    "those same colours. An image drawn beyond its rectangle grows to hold what was drawn.\n"
    "\n"
    "A PNG file's pixels are the samples it stores: 16-bit samples are rounded to the nearest\n"
    "8-bit value, and gAMA, cHRM, sRGB and iCCP chunks change no pixel. pack still succeeds,\n"
    "but warns of what an editor lost: a file whose colour chunks say it is not sRGB (a gAMA\n"
    "other than 1/2.2, or an iCCP profile whose description does not name sRGB, without an\n"
    "sRGB chunk); with --base, an image where at least half of the pixels the unpack left\n"
    "transparent (and at least 16) are opaque, as when the alpha channel was dropped; and an\n"
    "image whose changed pixels took palette entries more than 12 a channel from their\n"
    "colours on average, as new art does (pack --grid gives new art a palette of its own).\n"
    "\n"
    "The second form makes a new sprite from frames of one size, sprite by sprite, all sharing\n"
    "one palette: their colours exactly when there are at most 256, otherwise the best 256\n"
    "that libimagequant finds. Each image is cut to its drawn pixels and keyed so that it lies\n"
    "where it was on its frame, whose key point is X,Y, a pixel of the frames. Frames are\n"
    "taken in the order given; names that differ only in numbers without leading zeros\n"
    "(walk_1.png, walk_10.png, walk_2.png), given out of their numbers' order as a wildcard\n"
    "gives them, are warned of.\n",
    "", RunPack};
