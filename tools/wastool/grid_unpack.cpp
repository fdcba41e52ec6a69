/*
 * Turns each image of a sprite into a PNG file of the common frame's size and prints the pack
 * --grid command that puts them together again. RunUnpackGrid checks the arguments, then loads the
 * sprite, settles all file names and writes the frames inside a callback; the command is the
 * callback's text. The zero-padded names carry the image order, because the printed command lists
 * the files by a wildcard. Images that do not fit the frame are counted for a warning printed
 * after the callback has run.
 */
#include "tools/wastool/grid_unpack.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "codecs/image_writers.h"
#include "exchange/frames.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/output_file.h"
#include "platform/path_text.h"
#include "platform/system_error.h"
#include "sprite/image_names.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/ordered_files.h"

namespace fs = std::filesystem;

namespace {

// value in decimal with leading zeros to digits of the largest, and at least to least.
std::string Padded(int value, int largest, std::size_t least) {
  // For value 7, largest 11 and least 3 the width is max(3, 2) = 3 and the result "007". A largest
  // of 1200 widens every name to four digits.
  const std::size_t digits = std::max(least, std::to_string(largest).size());
  const std::string text = std::to_string(value);
  // The inner min keeps the unsigned subtraction from wrapping when the text is already longer
  // than digits; such a value is written without zeros.
  return std::string(digits - std::min(digits, text.size()), '0') + text;
}

// base_SS_FFF.png: sprite and frame zero-padded alike in every name, so that a wildcard gives
// the files sprite by sprite.
std::string GridFrameName(const std::string& base, const TWasHeader& header, int sprite,
                          int frame) {
  // The largest index is the count less one, so 100 sprites still need two digits (00 to 99) and
  // 101 need three.
  return base + "_" + Padded(sprite, header.SpriteCount - 1, 2) + "_" +
         Padded(frame, header.FrameCount - 1, 3) + ".png";
}

// The images of document that reach beyond its common frame, drawn by its key point.
int ImagesBeyondFrame(const TWasFile& document) {
  const TWasHeader& header = document.GetHeader();
  int count = 0;
  for (const TWasImage& image : document.GetImages()) {
    // An image without pixels cannot lose any, wherever its key point lies.
    if (image.Width <= 0 || image.Height <= 0) continue;
    // The image's top left corner on the frame, found by laying its key point on the frame's. The
    // sums are done in 64 bits so that extreme key points and sizes cannot overflow an int.
    const int64_t x = int64_t{header.KeyX} - image.KeyX, y = int64_t{header.KeyY} - image.KeyY;
    // An image that ends exactly at the frame's edge fits: with x = 6 and a width of 10 on a frame
    // 16 wide, 16 is not greater than 16.
    if (x < 0 || y < 0 || x + image.Width > header.Width || y + image.Height > header.Height)
      ++count;
  }
  return count;
}

}  // namespace

// A missing or empty --out is thrown as a usage error before the sprite is loaded. The returned
// status is that of the file; the warning about images beyond the frame does not change it.
int RunUnpackGrid(const TParsedArgs& args, TToolContext& context) {
  const auto out = args.Value("--out");
  if (!out || out->empty()) throw EUsage("--out DIR is required");
  const fs::path folder = PathOf(*out);
  const TOutputReplace replace =
      args.Has("--force") ? TOutputReplace::Allowed : TOutputReplace::Never;
  const std::string path = SinglePathOf(args);
  ApplyJobs(args, context);

  // Set at the end of the callback and read after it. If the callback fails earlier, beyond stays
  // 0 and no warning is printed.
  int beyond = 0;
  std::string frameText;
  const int status =
      ProcessOneFileParts(path, context, [&](std::string& text, const TFileParts& parts) {
        TWasFile document;
        LoadSprite(document, path);
        const TWasHeader& header = document.GetHeader();
        CheckOutputSize(header.Width, header.Height, "the common frame");
        const std::string base = ImageBaseName(TextOf(PathOf(path).filename()));
        std::vector<std::string> files;
        // Images are stored sprite by sprite, so dividing by the frame count gives the sprite and
        // the remainder the frame. With 3 frames, image 5 is sprite 1, frame 2.
        for (std::size_t i = 0; i < document.GetImages().size(); ++i)
          files.push_back(TextOf(
              folder / PathOf(GridFrameName(base, header, static_cast<int>(i / header.FrameCount),
                                            static_cast<int>(i % header.FrameCount)))));
        // All names are looked up before the first file is written, so a clash with the last frame
        // does not leave the earlier ones behind.
        if (replace == TOutputReplace::Never)
          for (const std::string& file : files)
            if (FileExists(file))
              throw Exception("\"" + file + "\" exists; give --force to replace it");
        // No file called frame.png is written; the name only makes folder the parent that is
        // created, even for a sprite with no names in files.
        CreateParentFolder(TextOf(folder / "frame.png"));
        // The raster, the PNG bytes and the output file belong to one call; calls share only the
        // document, the names and the replace mode. The file is handed back to WriteFilesInOrder
        // instead of being finished here.
        WriteFilesInOrder(files.size(), parts, [&](std::size_t i) {
          TRaster32 frame;
          PrepareFrame(document, 1, frame);
          RenderFrame(document, static_cast<int>(i), frame);
          std::vector<uint8_t> png;
          // RGBA whatever the colours, as unpack writes.
          EncodePng(frame, png, true);
          // The replace mode is passed on as well, since the check above saw only the files that
          // existed at that moment.
          auto file = std::make_unique<TOutputFile>(files[i], TOutputOptions{.Replace = replace});
          file->Write(png);
          return file;
        });
        beyond = ImagesBeyondFrame(document);
        frameText = std::to_string(header.Width) + " x " + std::to_string(header.Height);
        // The source's extension is kept, so hero.tcp gives hero_grid.tcp, a name that differs
        // from the source.
        const std::string extension = TextOf(PathOf(path).extension());
        // The wildcard stays outside ShellWord, because a quoted asterisk would reach the tool as
        // plain text instead of being expanded by the shell.
        text = "wastool pack --grid " + std::to_string(header.SpriteCount) + "x" +
               std::to_string(header.FrameCount) + " --key " + std::to_string(header.KeyX) + "," +
               std::to_string(header.KeyY) + " -o " + ShellWord(base + "_grid" + extension) + " " +
               ShellWord(TextOf(folder / PathOf(base + "_"))) + "*.png\n";
      });
  // Goes to standard error, so that standard output holds nothing but the command.
  if (beyond > 0)
    context.Err << "wastool: warning: " << path << ": " << beyond
                << " images reach beyond the common frame of " << frameText
                << " pixels, and their frame files hold only what lies on it (unpack without "
                   "--grid keeps every pixel)\n";
  return status;
}
