/*
 * Implements the tga and png commands, which write the images of sprite files as separate files
 * or, for png with --sheet, as a sheet with an optional data file. Both commands settle the inputs
 * and refuse clashing output names before ProcessFileParts loads and exports each file. Separate
 * images go through WriteFilesInOrder, whose callback draws one image and returns its file
 * uncommitted. SheetRequestOf gathers the sheet options and refuses combinations that do not fit,
 * and RunPng relies on what it has ruled out. The help texts at the end describe the names and
 * data forms a user gets.
 */
#include <filesystem>
#include <memory>
#include <string>

#include "codecs/image_writers.h"
#include "exchange/frames.h"
#include "exchange/sheet_layout.h"
#include "platform/error.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "sprite/image_names.h"
#include "sprite/tga_writer.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/ordered_files.h"
#include "tools/wastool/runner.h"
#include "tools/wastool/sheet_export.h"

namespace {

// Each image is one of many new files in its folder.
constexpr TOutputOptions kImageOutput{.LookUpNameAtCommit = true};

int RunTga(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  std::vector<TInputFile> inputs = InputsOf(args);
  // Two inputs with one base name would write the same files: hero.was and hero.tcp in one folder
  // both give hero0000.tga. This is settled for all inputs before the first one is loaded.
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
          // The image number splits into sprite and frame: with 3 frames a sprite, image 7 is
          // sprite 2, frame 1, which gives hero2001.tga.
          auto file = std::make_unique<TOutputFile>(
              TgaImageName(base, number / frames, number % frames), kImageOutput);
          // Each image gets a writer of its own, so images written at the same time share only the
          // document. The one made above serves as the check alone.
          TTgaImageWriter(document).Write(number, *file);
          return file;
        });
      });
}

// Where the outputs of input are named from: beside it, or in folder below its relative path.
std::string OutputBase(const TInputFile& input, const std::optional<std::string>& folder) {
  // With folder "out", an input whose relative path is npc/hero.was gives out/npc/hero, so files
  // of one name from different subfolders stay apart. Without a folder the base lies beside the
  // input.
  return folder ? TextOf(PathOf(*folder) / PathOf(ImageBaseName(input.Relative)))
                : ImageBaseName(input.Path);
}

void ExportImages(const TWasFile& document, const std::string& base, int scale,
                  const TFileParts& parts) {
  // This raster is not drawn on. Preparing it here lets an error about the frame or the scale come
  // before the first file is made, not from the middle of the run.
  TRaster32 checked;
  PrepareFrame(document, scale, checked);
  const int frames = document.GetFrameCount();
  WriteFilesInOrder(document.GetImages().size(), parts, [&](std::size_t n) {
    const int number = static_cast<int>(n);
    // The buffers are local to the callback, so images drawn at the same time do not overwrite
    // each other.
    TRaster32 frame, scaled;
    std::vector<uint8_t> png;
    PrepareFrame(document, scale, frame);
    RenderFrame(document, number, frame);
    EncodePng(Scaled(frame, scale, scaled), png);
    // The file is opened after the PNG has been encoded in memory, so an image that cannot be
    // drawn or encoded opens none.
    auto file = std::make_unique<TOutputFile>(PngImageName(base, number / frames, number % frames),
                                              kImageOutput);
    file->Write(png);
    return file;
  });
}

TSheetDataFormat DataFormatOf(const TParsedArgs& args) {
  // Choice has already refused a word outside the option's list and filled in the default, so
  // whatever is not "atlas" means the other format.
  return args.Choice("--data-format") == "atlas" ? TSheetDataFormat::Atlas
                                                 : TSheetDataFormat::Aseprite;
}

// Larger pages than this are refused by the output size check anyway.
constexpr long long kMaxPageSize = 1 << 30;

// --trim, --anchor-cells, --padding, --max-size, --data and --name of a sheet for inputs;
// raises EUsage where they do not fit.
TSheetRequest SheetRequestOf(const TParsedArgs& args, const std::vector<TInputFile>& inputs) {
  TSheetRequest request;
  // The order matters: the first value is Trim, the second AnchorCells.
  request.Cut = {args.Has("--trim"), args.Has("--anchor-cells")};
  request.Scale = ScaleOf(args);
  request.Data = args.Value("--data");
  request.Format = DataFormatOf(args);
  request.Padding = static_cast<int>(
      ParseInteger(args.ValueOrDefault("--padding"), 0, kMaxSheetPadding, "--padding"));
  request.MaxSize = ParseInteger(args.ValueOrDefault("--max-size"), 0, kMaxPageSize, "--max-size");
  request.Name = args.Value("--name");
  // Asks whether the option was given, not for its value, because the format has a value even when
  // the user typed none.
  if (args.Has("--data-format") && !request.Data) throw EUsage("--data-format goes with --data");
  if (request.Name && !request.Data) throw EUsage("--name goes with --data");
  // --name= and --name "" do give a value, an empty one, so this has to be told apart from a
  // missing option.
  if (request.Name && request.Name->empty()) throw EUsage("--name needs a prefix");
  if (!args.Has("--sheet")) {
    // --name and --data-format are missing from this list because the checks above already tie
    // them to --data, which is in it. Padding and page size are tested with Has, since their
    // defaults are filled in either way.
    if (request.Cut.Trim || request.Cut.AnchorCells || request.Data || args.Has("--padding") ||
        args.Has("--max-size"))
      throw EUsage("--trim, --anchor-cells, --padding, --max-size and --data go with --sheet");
  } else if (request.Data && inputs.size() != 1) {
    // Each sprite file makes a sheet of its own, while --data names a single file. The count is
    // that of the inputs found, so a folder or a wildcard that gives 3 sprite files is refused,
    // and so is one that gives none.
    throw EUsage("--data describes one sheet, but " + std::to_string(inputs.size()) +
                 " sprite files were given");
  }
  return request;
}

int RunPng(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  const int scale = ScaleOf(args);
  const bool sheet = args.Has("--sheet");
  // Empty without --out, in which case the outputs go beside their inputs.
  const std::optional<std::string> folder = args.Value("--out");
  std::vector<TInputFile> inputs = InputsOf(args);
  // Comes after the inputs are known, because --data depends on how many there are.
  const TSheetRequest request = SheetRequestOf(args, inputs);
  // SheetRequestOf lets Data through only with --sheet and exactly one input, which is why
  // inputs[0] can be used here without a check.
  if (request.Data) {
    const std::string sheetPath = SheetPath(OutputBase(inputs[0], folder));
    // Done before any work, with the path of the sheet and of the sprite file at hand, so that a
    // data path that does not fit them stops the command before it writes.
    CheckDataPath(*request.Data, sheetPath, inputs[0].Path);
    // Only a warning: the name may trouble some loaders, but the export goes on and the exit
    // status is not touched here.
    if (const auto warning = ImageNameWarning(DataImageName(sheetPath, *request.Data)))
      context.Err << "wastool: warning: " << *warning << '\n';
  }
  // Uses the same OutputBase as the export below, so the names compared are the names written. If
  // one changes, the other must follow, or clashes go unnoticed.
  RefuseOutputClashes(inputs, [&](const TInputFile& input) { return OutputBase(input, folder); });
  return ProcessFileParts(inputs, context,
                          [&](std::size_t i, std::string& out, const TFileParts& parts) {
                            CheckInput(inputs[i]);
                            TWasFile document;
                            LoadSprite(document, inputs[i].Path);
                            const std::string base = OutputBase(inputs[i], folder);
                            // Only needed with --out, where the subfolders of the relative path
                            // may not exist yet; an output beside its input goes into a folder
                            // that is already there.
                            if (folder) CreateParentFolder(base);
                            if (sheet) {
                              // The note is handed back through out, labelled with the input's
                              // path, and not printed here, so this callback does not write to the
                              // shared streams itself.
                              if (const auto note = ExportSheet(document, base, request, parts))
                                out = inputs[i].Path + ": " + *note + "\n";
                            } else {
                              // A sheet takes its scale from the request, separate images take it
                              // as an argument; both come from the same ScaleOf.
                              ExportImages(document, base, scale, parts);
                            }
                          });
}

}  // namespace

// The name in the text, hero0000.tga, is sprite 0 in one hexadecimal digit followed by frame 0 in
// three digits.
const TCommand kTgaCommand{
    kTgaTable, "export every image as a 32-bit TGA file, as the viewer does",
    "usage: wastool tga [-j N] PATH...\n"
    "\n"
    "Writes every image of each sprite file beside it as a 32-bit TGA file with alpha, named\n"
    "after the file, the sprite in hexadecimal and the frame in three digits (hero0000.tga).\n",
    "", RunTga};

// Holds a short usage text and, after it, a longer one on the data file. The sample's numbers
// belong together: 2 sprites of 3 frames at 16 x 12 make a sheet of 48 x 24, the key point (8, 10)
// gives the shares 8 / 16 = 0.5 and 10 / 12 = 0.8333333333333334, and 100 ms a frame is a frame
// rate of 10. A change to one of them, or to the forms ExportSheet writes, needs the rest of the
// sample changed too.
const TCommand kPngCommand{
    kPngTable, "export every image (or one sheet a file) as a PNG file",
    "usage: wastool png [--out DIR] [--sheet [--data FILE.json [--data-format aseprite|atlas]\n"
    "                   [--name PREFIX]] [--trim] [--anchor-cells] [--padding N] [--max-size N]]\n"
    "                   [--scale K] [-j N] PATH...\n"
    "\n"
    "Writes every image of each sprite file as a PNG file with alpha, with the same pixels\n"
    "and names as the TGA export (hero0000.png). Each file takes the smallest colour type\n"
    "that holds its pixels exactly: a palette (with transparency) for at most 256 colours,\n"
    "grey where every pixel is grey, RGBA otherwise.\n",
    "The data file lists the cells in sheet order, each with its rectangle in the sheet\n"
    "(frame), its place in the common frame (spriteSourceSize, within sourceSize), 100 ms,\n"
    "and the header's key point as a share of sourceSize (pivot and anchor, from 0 to 1 inside\n"
    "the frame), which engines put at the sprite's position. Rectangles are in enlarged\n"
    "pixels; meta.image is the sheet's path from the data file's folder, plain, with a\n"
    "warning for a name holding \"#\", \"?\" or \"%\", which loaders that resolve it as a URL\n"
    "misread. meta.app names the form: \"wastool (aseprite json)\" or \"wastool (texturepacker\n"
    "json hash)\".\n"
    "\n"
    "Names start with PREFIX (--name; the sprite file's name, hero, by default), so that\n"
    "several sheets can play in one game: the texture is hero, each sprite (a direction) the\n"
    "animation hero_0, hero_1 ..., and its frames in the atlas form hero_0_0, hero_0_1 ...\n"
    "anims lists every animation as Phaser's load.animation reads it: looping, 10 frames a\n"
    "second, over the frames of the texture hero.\n"
    "\n"
    "With --anchor-cells every cell has the key point at its centre: the frame (sourceSize)\n"
    "grows around the common frame until the key point is its centre, and a trimmed cell\n"
    "grows around its pixels the same way; what lies outside the common frame is transparent.\n"
    "\n"
    "A sheet of several pages is written as hero-0.png, hero-1.png ..., each with its own data\n"
    "file named after FILE with -0, -1 ... before its extension, whose frames and tags hold\n"
    "that page's sprites and whose texture is hero-0, hero-1 ...; FILE itself then holds every\n"
    "page in Phaser's multi-atlas form (textures: one a page, with its image and its frames\n"
    "under the atlas form's names; anims over the texture hero), removed before the pages\n"
    "take their names and written after them. Pages and data files of an earlier run beyond\n"
    "the new ones are removed. wastool says in a line on standard output when a sheet wrapped\n"
    "or paged.\n"
    "\n"
    "aseprite: frames is an array, each frame named by its index (\"0\", \"1\" ...); one frame\n"
    "tag a sprite gives its cells (from, to), and the slice \"key\" gives for every cell the\n"
    "key point as a pivot in pixels within spriteSourceSize. For hero.was of 2 sprites x 3\n"
    "frames on a 16 x 12 frame keyed at (8, 10):\n"
    "\n"
    "  {\"frames\": [{\"filename\": \"0\", \"frame\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 12},\n"
    "     \"rotated\": false, \"trimmed\": false,\n"
    "     \"spriteSourceSize\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 12},\n"
    "     \"sourceSize\": {\"w\": 16, \"h\": 12}, \"pivot\": {\"x\": 0.5, \"y\": "
    "0.8333333333333334},\n"
    "     \"anchor\": {\"x\": 0.5, \"y\": 0.8333333333333334}, \"duration\": 100}, ...],\n"
    "   \"anims\": [{\"key\": \"hero_0\", \"frames\": [{\"key\": \"hero\", \"frame\": \"0\"}, "
    "...],\n"
    "     \"frameRate\": 10, \"repeat\": -1}, ...],\n"
    "   \"meta\": {\"app\": \"wastool (aseprite json)\", \"version\": \"2.0.0\",\n"
    "     \"image\": \"hero.png\",\n"
    "     \"format\": \"RGBA8888\", \"size\": {\"w\": 48, \"h\": 24}, \"scale\": \"1\",\n"
    "     \"frameTags\": [{\"name\": \"hero_0\", \"from\": 0, \"to\": 2, \"direction\": "
    "\"forward\"},\n"
    "       ...],\n"
    "     \"slices\": [{\"name\": \"key\", \"color\": \"#0000ffff\", \"keys\": [{\"frame\": 0,\n"
    "       \"bounds\": {\"x\": 0, \"y\": 0, \"w\": 16, \"h\": 12}, \"pivot\": {\"x\": 8, \"y\": "
    "10}},\n"
    "       ...]}]}}\n"
    "\n"
    "atlas: frames is an object keyed by sprite and frame (hero_0_0, hero_0_1 ...), and\n"
    "animations maps each sprite to its frames' names in order:\n"
    "\n"
    "  {\"frames\": {\"hero_0_0\": {\"frame\": ..., \"anchor\": ..., \"duration\": 100}, ...},\n"
    "   \"animations\": {\"hero_0\": [\"hero_0_0\", \"hero_0_1\", \"hero_0_2\"], ...},\n"
    "   \"anims\": [{\"key\": \"hero_0\", \"frames\": [{\"key\": \"hero\", \"frame\": "
    "\"hero_0_0\"},\n"
    "     ...], \"frameRate\": 10, \"repeat\": -1}, ...],\n"
    "   \"meta\": {\"app\": \"wastool (texturepacker json hash)\", ..., \"scale\": \"1\"}}\n",
    RunPng};
