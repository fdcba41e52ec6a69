/*
 * Renders one frame of a sprite on the viewer's stage and writes it as a PNG or PPM file. RunStage
 * checks the options before ProcessOneFile runs the callback, which loads, composes, scales,
 * encodes and writes in that order, so a sprite that fails to load writes no output.
 */
#include <cstdint>
#include <string>

#include "codecs/image_writers.h"
#include "exchange/frames.h"
#include "platform/output_file.h"
#include "sprite/was.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "viewer/stage.h"

namespace {

int RunStage(const TParsedArgs& args, TToolContext& context) {
  const std::string output = OutputOf(args);
  const std::string extension = LowerExtension(output);
  // Compared in lower case, so OUT.PNG is accepted too. As nothing else passes, the callback can
  // take whatever is not .ppm for PNG.
  if (extension != ".png" && extension != ".ppm") throw EUsage("-o OUT must end in .png or .ppm");
  const long long frame = ParseInteger(args.ValueOrDefault("--frame"), 0, INT64_MAX, "--frame");
  const int scale = ScaleOf(args);
  const bool dark = args.Has("--dark");
  const std::string path = SinglePathOf(args);

  return ProcessOneFile(path, context, [&](std::string&) {
    TWasFile document;
    LoadSprite(document, path);
    TRaster24 composed(kStageWidth, kStageHeight);
    RenderStage(document, frame, dark, composed);
    TRaster24 scaled;
    // stage is a reference that may name either raster, so composed and scaled must both live
    // until it is encoded.
    const TRaster24& stage = Scaled(composed, scale, scaled);
    if (extension == ".ppm") {
      WriteWholeFile(output, EncodePpm(stage));
    } else {
      std::vector<uint8_t> png;
      EncodePng(stage, png);
      WriteWholeFile(output, png);
    }
  });
}

}  // namespace

const TCommand kStageCommand{
    kStageTable, "write the viewer's 640 x 480 stage for one frame as PNG or PPM",
    "usage: wastool stage [--frame N] [--dark] [--scale K] -o OUT PATH\n"
    "\n"
    "Composes the viewer's stage for frame N (default 0, taken modulo the frame count) and\n"
    "writes it as PNG when OUT ends in .png, as binary PPM when it ends in .ppm.\n",
    "", RunStage};
