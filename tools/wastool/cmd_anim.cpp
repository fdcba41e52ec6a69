/*
 * Implements the anim command, which writes one sprite, or each sprite of a file, as an animated
 * WebP or GIF. RunAnim checks the options before it loads the file, then calls WriteAnimation once
 * or once a sprite. WriteAnimation draws and prepares frames on workers, adds them to the encoder
 * and returns the file uncommitted, so the caller decides when it takes its place. With all
 * sprites, the workers are divided between sprites and frames, and one TFrameProgress counts the
 * frames of all the animations together.
 */
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codecs/image_writers.h"
#include "exchange/frames.h"
#include "platform/error.h"
#include "sprite/image_names.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/ordered_files.h"
#include "tools/wastool/runner.h"

namespace {

// The viewer's animation pace.
constexpr int kFrameMilliseconds = 100;

std::optional<TColor> BackgroundOf(const TParsedArgs& args) {
  auto text = args.Value("--bg");
  if (!text) return std::nullopt;
  std::string_view hex = *text;
  // Drops one "#" at most; the error below still quotes the text as it was typed.
  if (hex.starts_with('#')) hex.remove_prefix(1);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // The length is checked as well as the digits, since from_chars would accept 12345. Six digits
  // also keep the value within 24 bits.
  if (hex.size() != 6 || error != std::errc() || end != hex.data() + hex.size())
    throw EUsage("--bg needs a colour as six hexadecimal digits RRGGBB, not \"" + *text + "\"");
  // For FF8000 the shifts give FF, FF80 and FF8000, and the casts keep the low byte of each: FF,
  // 80, 00.
  return TColor{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value)};
}

// Sprite counts only while AllSprites is false. Output is then the path itself; otherwise it is
// the pattern from which each sprite's path is made.
struct TAnimOptions {
  std::string Output;
  bool Gif = false;
  bool AllSprites = false;
  int Sprite = 0;
  int Scale = 1;
  std::optional<TColor> Background;
};

// Counts the frames of a file's animations as they are added.
struct TFrameProgress {
  const TFileParts& Parts;
  std::size_t Total = 0;
  // Atomic because animations written at the same time share this one counter.
  std::atomic<std::size_t> Done{0};

  void Add() {
    if (Parts.Progress) Parts.Progress(++Done, Total);
  }
};

// The animation of sprite written to path, not yet committed; its frames are drawn and
// prepared on jobs workers.
std::unique_ptr<TOutputFile> WriteAnimation(const TWasFile& document, int sprite,
                                            const TAnimOptions& options, const std::string& path,
                                            unsigned jobs, TFrameProgress& progress) {
  // Prepared once for its size alone, which the encoder needs before any image is drawn: a 16 x 12
  // frame at scale 3 makes a 48 x 36 animation.
  TRaster32 checked;
  PrepareFrame(document, options.Scale, checked);
  const auto encoder = (options.Gif ? MakeGifEncoder : MakeWebPEncoder)(
      checked.Width() * options.Scale, checked.Height() * options.Scale, kFrameMilliseconds);
  const int frames = document.GetFrameCount();
  // One slot a frame: the callback that draws frame f fills slot f and no other, so the workers
  // need no lock, and the second callback empties it.
  std::vector<std::unique_ptr<TAnimEncoder::TPreparedFrame>> prepared(frames);
  RunOrdered(
      static_cast<std::size_t>(frames), jobs,
      [&](std::size_t f) {
        // The rasters and the cache belong to one call, so frames drawn at the same time share no
        // buffers.
        TRaster32 frame, scaled;
        TRaster24 scratch;
        TWasDrawCache cache;
        PrepareFrame(document, options.Scale, frame);
        // Images are numbered sprite by sprite: with 8 frames a sprite, frame 3 of sprite 2 is
        // image 19.
        const int number = sprite * frames + static_cast<int>(f);
        if (options.Background)
          RenderFrameOver(document, number, *options.Background, scratch, cache, frame);
        else
          RenderFrame(document, number, frame);
        prepared[f] = encoder->Prepare(Scaled(frame, options.Scale, scaled));
      },
      [&](std::size_t f) {
        encoder->Add(std::move(prepared[f]));
        progress.Add();
      },
      [](std::size_t) {});
  // The whole animation is encoded in memory first, so an encoding error comes before the output
  // file is opened.
  const std::vector<uint8_t> bytes = encoder->Finish();
  auto file = std::make_unique<TOutputFile>(path);
  file->Write(bytes);
  return file;
}

int RunAnim(const TParsedArgs& args, TToolContext& context) {
  TAnimOptions options;
  options.Output = OutputOf(args);
  const std::string extension = LowerExtension(options.Output);
  if (extension != ".webp" && extension != ".gif") throw EUsage("-o OUT must end in .webp or .gif");
  options.Gif = extension == ".gif";
  options.Scale = ScaleOf(args);
  options.Background = BackgroundOf(args);
  const std::string sprite = args.ValueOrDefault("--sprite");
  options.AllSprites = sprite == "all";
  // 0xFFFF is only a first bound, as the file is not loaded yet; the real sprite count is checked
  // after loading.
  if (!options.AllSprites)
    options.Sprite = static_cast<int>(ParseInteger(sprite, 0, 0xFFFF, "--sprite"));
  const std::string path = SinglePathOf(args);

  ApplyJobs(args, context);
  return ProcessOneFileParts(path, context, [&](std::string&, const TFileParts& parts) {
    TWasFile document;
    LoadSprite(document, path);
    const int sprites = document.GetSpriteCount();
    if (!options.AllSprites) {
      if (options.Sprite >= sprites)
        throw Exception("there is no sprite " + std::to_string(options.Sprite) + " (the file has " +
                        std::to_string(sprites) + ")");
      // The total is one sprite's frames here, and every image of the file when all sprites are
      // written.
      TFrameProgress progress{parts, static_cast<std::size_t>(document.GetFrameCount())};
      WriteAnimation(document, options.Sprite, options, options.Output, parts.Jobs, progress)
          ->Commit();
      return;
    }
    // Named like the TGA files without the frame digits: walk.gif gives walk0.gif, walk1.gif...
    const std::string base = ImageBaseName(options.Output);
    // Whatever follows the base is kept as the suffix, which relies on the base being the
    // beginning of Output: walk.gif gives "walk" and ".gif".
    const std::string suffix = options.Output.substr(base.size());
    // A GIF's frames are encoded on the workers, so its sprites share them only when each has
    // fewer frames than there are workers; a WebP animation is encoded frame after frame, so its
    // sprites take the workers first.
    const unsigned framesOnWorkers = options.Gif ? std::max(1, document.GetFrameCount()) : 1;
    // With 8 jobs, a GIF of 3 frames a sprite gets 8 / 3 = 2 sprites at a time with 4 frame jobs
    // each. With 10 frames the division gives 0, raised to 1, and that sprite gets all 8. A WebP
    // of 4 sprites is capped at 4, with 2 frame jobs each.
    const unsigned spriteJobs =
        std::clamp(parts.Jobs / framesOnWorkers, 1u, static_cast<unsigned>(sprites));
    const unsigned frameJobs = std::max(1u, parts.Jobs / spriteJobs);
    TFrameProgress progress{parts, document.GetImages().size()};
    // No progress callback is passed for the files, since WriteAnimation already reports each
    // frame; otherwise the two counts would mix.
    WriteFilesInOrder(static_cast<std::size_t>(sprites), {spriteJobs, nullptr}, [&](std::size_t s) {
      char digits[16];
      // Upper-case hexadecimal without padding: sprite 10 of walk.gif is walkA.gif, sprite 16 is
      // walk10.gif.
      std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(s));
      return WriteAnimation(document, static_cast<int>(s), options, base + digits + suffix,
                            frameJobs, progress);
    });
  });
}

}  // namespace

// The usage text repeats facts set in the code above: the 100 ms of kFrameMilliseconds and the two
// extensions RunAnim accepts. Change them together.
const TCommand kAnimCommand{
    kAnimTable, "write one sprite's frames as an animated WebP or GIF",
    "usage: wastool anim [--sprite S|all] [--scale K] [--bg RRGGBB] [-j N] -o OUT PATH\n"
    "\n"
    "Writes the frames of one sprite as an endlessly looping animation at 100 ms a frame, each\n"
    "frame the common frame with the image on its key point: lossless WebP with alpha when OUT\n"
    "ends in .webp, GIF when it ends in .gif. Every frame is kept, identical ones too (a\n"
    "sprite of a single frame gives a still WebP image).\n"
    "\n"
    "A GIF frame stores only the rectangle that changed from the frame before (an unchanged\n"
    "frame is a 1 x 1 one), and the file has one colour table where one table holds every\n"
    "frame's colours; the pixels shown are the same either way.\n"
    "\n"
    "A GIF frame holds at most 255 colours and one transparent entry. A frame of more colours\n"
    "is reduced to a fixed palette of 6 levels of red, 7 of green and 6 of blue, each pixel\n"
    "taking the nearest level of each channel (no dithering).\n",
    "", RunAnim};
