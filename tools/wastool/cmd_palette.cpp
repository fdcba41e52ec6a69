/*
 * Serves two commands: one saves sprites with recoloured palettes, the other prints a sprite's
 * palette as text. RunRecolor settles all options and output paths first, refuses clashing outputs
 * and warns once about useless segments; then its callback loads the presets and the sprite,
 * recolours the original palette and saves the result for each input. RunPalette works on a single
 * file and only appends to the output string. LoadPresets is used both by the warning pass, which
 * swallows its errors, and by the callback, which lets them fail the input.
 */
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "palette/preset_file.h"
#include "palette/preset_folders.h"
#include "palette/recolour.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/runner.h"

namespace {

// --pick SEGMENT:PRESET, by segment; a later pick of the same segment wins.
std::map<std::size_t, std::size_t> PicksOf(const TParsedArgs& args) {
  std::map<std::size_t, std::size_t> picks;
  for (const std::string& pick : args.Values("--pick")) {
    const std::size_t colon = pick.find(':');
    if (colon == std::string::npos)
      throw EUsage("--pick needs SEGMENT:PRESET, not \"" + pick + "\"");
    // "2:5" picks preset 5 for segment 2. The lower limit of 0 keeps a negative number from
    // turning into a huge index in the casts below. Whether the preset file has such a segment or
    // preset is not checked here.
    const auto segment = ParseInteger(pick.substr(0, colon), 0, INT32_MAX, "--pick SEGMENT");
    const auto preset = ParseInteger(pick.substr(colon + 1), 0, INT32_MAX, "--pick PRESET");
    picks[static_cast<std::size_t>(segment)] = static_cast<std::size_t>(preset);
  }
  return picks;
}

// The preset file; its own errors are raised again naming it.
TPresetFile LoadPresets(const std::string& path) {
  try {
    return LoadPresetFile(path);
  } catch (const Exception& error) {
    throw Exception(path + ": " + error.what());
  }
}

// Warns of each segment of the preset file that recolours nothing. A file that cannot be read
// is left to each input's error.
void WarnOfSegmentsRecolouringNothing(const std::string& presetPath, TToolContext& context) {
  TPresetFile presets;
  try {
    presets = LoadPresets(FindPresetFile(presetPath));
  } catch (const Exception&) {
    return;
  }
  // Run once before the inputs are processed, so a folder of many sprites does not repeat the same
  // warning for each.
  for (const std::string& segment : SegmentsRecolouringNothing(presets))
    context.Err << "wastool: warning: " << presetPath << ": " << segment
                << " lies outside the palette's entries 0 to 255 or ends before it starts; it "
                   "recolours nothing\n";
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // With the error_code form a path that does not exist gives false instead of an exception, so an
  // output not yet written counts as a different file.
  return std::filesystem::equivalent(PathOf(a), PathOf(b), error);
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  // False also for a path that does not exist, so a mistyped input is treated as a single file and
  // not as a folder.
  return std::filesystem::is_directory(PathOf(path), error);
}

int RunRecolor(const TParsedArgs& args, TToolContext& context) {
  const auto presetPath = args.Value("--preset");
  if (!presetPath) throw EUsage("--preset FILE.wpal is required");
  const auto picks = PicksOf(args);
  const bool force = args.Has("--force");
  const std::string output = OutputOf(args);
  ApplyJobs(args, context);
  std::vector<TInputFile> inputs = InputsOf(args);
  // One file is recoloured into OUT; anything else into the folder OUT, as png --out places its
  // outputs.
  const bool intoFolder = args.Positionals().size() > 1 || IsFolder(args.Positionals().front());
  // Into a folder, the input's relative path is kept: with OUT "new" and Relative "npc/a.was" the
  // target is new/npc/a.was. For a single file, OUT itself is the target.
  const auto outputOf = [&](const TInputFile& input) {
    return intoFolder ? TextOf(PathOf(output) / PathOf(input.Relative)) : output;
  };
  // Must come before the first save: a/x.was and b/x.was given as two files would both go to x.was
  // in OUT, and one would replace the other.
  RefuseOutputClashes(inputs, outputOf);
  WarnOfSegmentsRecolouringNothing(*presetPath, context);

  return ProcessFiles(inputs, context, [&](std::size_t i, std::string&) {
    CheckInput(inputs[i]);
    const std::string& path = inputs[i].Path;
    const std::string target = outputOf(inputs[i]);
    // With --force neither test is made, so an input may then be replaced by its own recoloured
    // version.
    if (!force && (FileExists(target) || SameFile(target, path)))
      throw Exception("\"" + target + "\" exists; give --force to replace it");
    // Loaded inside the callback, so that a bad preset file is reported as the failure of the
    // input at hand.
    const TPresetFile presets = LoadPresets(FindPresetFile(*presetPath));
    TWasFile document;
    LoadSprite(document, path);
    TPalette original;
    // Starting from the original palette, not the current one, keeps recolouring from piling up: a
    // sprite that was recoloured before gives the same result as an untouched one.
    document.GetOriginalPalette(original);
    document.SetPalette(Recolour(original, presets, picks));
    // Relative paths may name subfolders that OUT does not have yet. For a single file no folder
    // is made.
    if (intoFolder) CreateParentFolder(target);
    // Never refuses a target that appeared after the test above.
    document.SaveToFile(target, force ? TOutputReplace::Allowed : TOutputReplace::Never);
  });
}

int RunPalette(const TParsedArgs& args, TToolContext& context) {
  const std::string format = args.Choice("--format");
  const std::string path = SinglePathOf(args);

  return ProcessOneFile(path, context, [&](std::string& out) {
    TWasFile document;
    LoadSprite(document, path);
    TPalette palette;
    document.GetPalette(palette);
    // The longest line, "255 255 255", a tab, "255" and the line break, is 16 characters, so it
    // fits with its terminating zero.
    char line[32];
    if (format == "hex") {
      for (RGB565 c : palette) {
        // Padded to four digits, so the word 0x1F is printed as 001F and all lines have the same
        // length.
        std::snprintf(line, sizeof line, "%04X\n", c);
        out += line;
      }
      return;
    }
    // The palette is named after the last part of the path, without its folders.
    out += "GIMP Palette\nName: " + TextOf(PathOf(path).filename()) + "\nColumns: 16\n#\n";
    for (int i = 0; i < 256; ++i) {
      // As the RGBA drawing and the TGA export show the colour.
      const TColor c = FilledColor(palette[i]);
      std::snprintf(line, sizeof line, "%3d %3d %3d\t%d\n", c.R, c.G, c.B, i);
      out += line;
    }
  });
}

}  // namespace

const TCommand kRecolorCommand{
    kRecolorTable, "recolour sprite files with the presets of a .wpal file",
    "usage: wastool recolor --preset FILE.wpal [--pick SEGMENT:PRESET]... [--force] [-j N]\n"
    "                       -o OUT PATH...\n"
    "\n"
    "Starting from the file's original palette, recolours every segment of the preset file,\n"
    "in order, with its preset 0 or the one picked, as the palette tuner does (coefficients\n"
    "limited to 0 to 512 like its sliders), and saves the sprite as OUT. Only the palette\n"
    "bytes differ. Given a folder or several paths, OUT is a folder: each sprite file is saved\n"
    "in it under its own name, below the subfolders it lies in under its folder argument.\n",
    "", RunRecolor};

const TCommand kPaletteCommand{kPaletteTable,
                               "print a sprite file's palette as a GIMP palette or hex words",
                               "usage: wastool palette [--format gpl|hex] PATH\n"
                               "\n"
                               "Prints the palette saved in the file on standard output.\n",
                               "", RunPalette};
