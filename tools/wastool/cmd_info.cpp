/*
 * Describes each input sprite, either as a few lines of indented text or as one object of a JSON
 * array. RunInfo reads the options and gives ProcessFiles a callback that appends one input's
 * report to the string it is handed. In text mode a failure simply leaves the callback; in JSON
 * mode AppendJsonError first writes an object for the file and then raises the error again. The
 * array's brackets go straight to context.Out around the ProcessFiles call, so the callback's
 * strings have to reach that stream between them, in input order.
 */
#include <algorithm>
#include <string>

#include "exchange/json.h"
#include "tools/wastool/command_support.h"
#include "tools/wastool/commands.h"
#include "tools/wastool/loader_glosses.h"
#include "tools/wastool/runner.h"

namespace {

long MissingImages(const TWasFile& document) {
  // One flag for each slot, true where the slot holds no image; counting the true ones gives the
  // figure for both output forms.
  const std::vector<bool> missing = MissingSlots(document);
  return std::count(missing.begin(), missing.end(), true);
}

void AppendText(const TWasFile& document, bool images, const std::string& path, std::string& out) {
  const TWasHeader& h = document.GetHeader();
  out += path + "\n  header size " + std::to_string(h.HeaderSize) + ", sprites " +
         std::to_string(h.SpriteCount) + ", frames " + std::to_string(h.FrameCount) + ", frame " +
         std::to_string(h.Width) + " x " + std::to_string(h.Height) + ", key point (" +
         std::to_string(h.KeyX) + ", " + std::to_string(h.KeyY) + ")\n  images " +
         std::to_string(document.GetImages().size()) + ", missing " +
         std::to_string(MissingImages(document)) + "\n";
  if (!images) return;
  const auto& list = document.GetImages();
  // Images lie sprite by sprite, so the quotient is the sprite and the remainder the frame: with 8
  // frames a sprite, image 19 is sprite 2, frame 3. An empty list does no division.
  for (std::size_t i = 0; i < list.size(); ++i)
    out += "  image " + std::to_string(i) + " (sprite " + std::to_string(i / h.FrameCount) +
           ", frame " + std::to_string(i % h.FrameCount) + "): key point (" +
           std::to_string(list[i].KeyX) + ", " + std::to_string(list[i].KeyY) + "), size " +
           std::to_string(list[i].Width) + " x " + std::to_string(list[i].Height) + "\n";
}

TJson HeaderJson(const TWasFile& document, bool images, const std::string& path) {
  const TWasHeader& h = document.GetHeader();
  TJson object = {{"path", path},
                  {"headerSize", h.HeaderSize},
                  {"sprites", h.SpriteCount},
                  {"frames", h.FrameCount},
                  {"width", h.Width},
                  {"height", h.Height},
                  {"keyX", h.KeyX},
                  {"keyY", h.KeyY},
                  {"images", document.GetImages().size()},
                  {"missing", MissingImages(document)}};
  if (images) {
    // list refers to the array inside object and is filled in place, so no other key may be added
    // to object while it is in use. The array is created before the loop, so a sprite without
    // images still gets an empty imageList.
    TJson& list = object["imageList"] = TJson::array();
    for (const TWasImage& image : document.GetImages())
      list.push_back({{"keyX", image.KeyX},
                      {"keyY", image.KeyY},
                      {"width", image.Width},
                      {"height", image.Height}});
  }
  return object;
}

// The JSON object of a file that did not load, then the error again for the failure line.
[[noreturn]] void AppendJsonError(const std::string& path, std::string& out) {
  try {
    // Raises the exception being handled, to sort it by type below. This works only when called
    // from inside a catch block; with no exception in flight, the program would terminate.
    throw;
  } catch (const EWasImageError& error) {
    out += JsonText({{"path", path},
                     {"error", WithLoaderGlosses(error.what())},
                     {"image", error.ImageNumber()},
                     {"sprite", error.Sprite()},
                     {"frame", error.Frame()}});
    throw Exception(DescribeImage(error) + ": " + error.what());
  } catch (...) {
    out += JsonText({{"path", path}, {"error", CurrentErrorMessage()}});
    throw;
  }
}

int RunInfo(const TParsedArgs& args, TToolContext& context) {
  ApplyJobs(args, context);
  const bool json = args.Has("--json");
  const bool images = args.Has("--images");
  const std::vector<TInputFile> inputs = InputsOf(args);
  if (json) context.Out << "[";
  const int status = ProcessFiles(inputs, context, [&](std::size_t i, std::string& out) {
    const std::string& path = inputs[i].Path;
    TWasFile document;
    if (!json) {
      CheckInput(inputs[i]);
      LoadSprite(document, path);
      AppendText(document, images, path, out);
      return;
    }
    // The separator goes before the entry and is written before loading, so an input that fails
    // still has one before its error object.
    out += i == 0 ? "\n  " : ",\n  ";
    try {
      CheckInput(inputs[i]);
      // Loaded directly, so that an EWasImageError reaches AppendJsonError with its image, sprite
      // and frame numbers.
      document.LoadFromFile(path);
    } catch (...) {
      AppendJsonError(path, out);
    }
    out += JsonText(HeaderJson(document, images, path));
  });
  // No inputs give "[]" on one line; otherwise the closing bracket stands on a line of its own.
  if (json) context.Out << (inputs.empty() ? "]\n" : "\n]\n") << std::flush;
  return status;
}

}  // namespace

const TCommand kInfoCommand{
    kInfoTable, "describe sprite files",
    "usage: wastool info [--json] [--images] [-j N] PATH...\n"
    "\n"
    "Prints, for each sprite file, its header size, sprite and frame counts, the common frame's\n"
    "size and key point, the number of images and how many slots hold no image.\n",
    "", RunInfo};
