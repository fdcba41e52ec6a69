/*
 * Writes a small PNG picture of one sprite file. The callback reads the whole file, has
 * SpriteThumbnail make the picture, encodes it in memory and only then opens the output, so a
 * sprite that cannot be drawn leaves OUT as it was.
 */
#include <string>
#include <vector>

#include "codecs/image_writers.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "thumbnail/thumbnail.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"

namespace {

int RunThumbnail(const TParsedArgs& args, TToolContext& context) {
  // Tested before the two elements are read below, as indexing does not check the count.
  if (args.Positionals().size() != 2)
    throw EUsage("thumbnail takes one sprite file and the PNG file to write");
  const std::string& path = args.Positionals()[0];
  const std::string& output = args.Positionals()[1];
  const auto size =
      static_cast<int>(ParseInteger(args.ValueOrDefault("--size"), 1, kMaxThumbnailSize, "--size"));
  return ProcessOneFile(path, context, [&](std::string&) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    TRaster32 thumbnail;
    // Only errors tied to an image are reworded, to say which image failed; others pass through
    // unchanged.
    try {
      thumbnail = SpriteThumbnail(bytes, size);
    } catch (const EWasImageError& error) {
      throw Exception(DescribeImage(error) + ": " + error.what());
    }
    std::vector<uint8_t> png;
    EncodePng(thumbnail, png);
    // Rename puts a finished file under the name OUT, while InPlace writes into the file already
    // there, which suits a caller that made OUT beforehand and expects that same file to be
    // filled.
    WriteWholeFile(
        output, png,
        {.Commit = args.Has("--in-place") ? TOutputCommit::InPlace : TOutputCommit::Rename});
  });
}

}  // namespace

const TCommand kThumbnailCommand{
    kThumbnailTable, "write a file's thumbnail, as file managers show it, as PNG",
    "usage: wastool thumbnail [--size N] [--in-place] PATH OUT.png\n"
    "\n"
    "Writes the thumbnail of one sprite file as a PNG file with alpha: the first image with a\n"
    "drawn pixel (sprite 0's frames in order, then sprite 1's ...), in the pixels of the TGA\n"
    "export, cut to its drawn pixels with a small transparent margin and fitted within N x N:\n"
    "reduced by averaging, or enlarged by a whole factor, each pixel repeated. Only the images\n"
    "up to that one are decoded. A file that does not load, or has no drawn pixel, is an error\n"
    "and writes nothing. File managers run it through the thumbnailer entry that the package\n"
    "installs (share/thumbnailers/vistel.thumbnailer), with --in-place.\n",
    "", RunThumbnail};
