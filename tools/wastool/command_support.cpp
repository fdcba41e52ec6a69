/*
 * Turns parsed arguments into checked values and wraps the loading, memory accounting and file
 * runs that single commands build on. Arguments that do not fit end in EUsage, while failures of
 * the file system or of a sprite's image become an Exception with a readable message. A clash
 * between inputs is instead stored in the input's own Error, so the other inputs can still be
 * worked on. The single-file runners all end in ProcessFileParts, given a list of one entry.
 */
#include "tools/wastool/command_support.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "exchange/frames.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/system_error.h"
#include "tools/wastool/runner.h"

namespace {
// More workers than this only queue on the disk.
constexpr long long kMaxJobs = 1024;
}  // namespace

void ApplyJobs(const TParsedArgs& args, TToolContext& context) {
  if (const auto jobs = args.Value("--jobs"))
    context.Jobs = static_cast<unsigned>(ParseInteger(*jobs, 1, kMaxJobs, "--jobs"));
}

int ScaleOf(const TParsedArgs& args) {
  return static_cast<int>(ParseInteger(args.ValueOrDefault("--scale"), 1, kMaxScale, "--scale"));
}

std::vector<TInputFile> InputsOf(const TParsedArgs& args) {
  if (args.Positionals().empty()) throw EUsage("no sprite file or folder given");
  return CollectInputs(args.Positionals());
}

// None and several are both refused, so front() has an element to return.
std::string SinglePathOf(const TParsedArgs& args) {
  if (args.Positionals().size() != 1) throw EUsage("this command takes exactly one sprite file");
  return args.Positionals().front();
}

std::string OutputOf(const TParsedArgs& args) {
  // An empty value counts as missing, so that no caller goes on with an empty path.
  const auto output = args.Value("--output");
  if (!output || output->empty()) throw EUsage("-o OUT is required");
  return *output;
}

std::string DescribeImage(const EWasImageError& error) {
  return "image " + std::to_string(error.ImageNumber()) + " (sprite " +
         std::to_string(error.Sprite()) + ", frame " + std::to_string(error.Frame()) + ")";
}

uint64_t CellBytes(const TWasImage& image) { return image.Cells.size() * sizeof(TWasCell); }

uint64_t SpriteBytes(const TWasFile& document) {
  uint64_t bytes = document.GetBody().size();
  for (const TWasImage& image : document.GetImages()) bytes += CellBytes(image);
  return bytes;
}

// The limit itself still fits: only bytes above it give a note. The sprite's size is rounded up
// and the budget down, so with a budget of 512 MiB a sprite one byte larger reads "513 MiB, more
// than the 512 MiB" and not as two equal numbers.
std::optional<std::string> OneAtATimeNote(const TMemoryBudget& budget, uint64_t bytes,
                                          const std::string& what) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  if (bytes <= budget.Limit()) return std::nullopt;
  return what + " holds " + std::to_string((bytes + kMiB - 1) / kMiB) + " MiB, more than the " +
         std::to_string(budget.Limit() / kMiB) + " MiB of the memory budget: one image at a time";
}

void LoadSprite(TWasFile& document, const std::string& path) {
  try {
    // Only an error tied to an image gains the prefix; other load errors pass through unchanged.
    document.LoadFromFile(path);
  } catch (const EWasImageError& error) {
    throw Exception(DescribeImage(error) + ": " + error.what());
  }
}

void CreateParentFolder(const std::string& path) {
  const std::filesystem::path parent = PathOf(path).parent_path();
  // A bare file name such as "hero.png" has no parent part and lies in the current folder, so
  // nothing is to be made.
  if (parent.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error)
    throw Exception("cannot create the folder \"" + TextOf(parent) +
                    "\": " + SystemErrorText(error));
}

std::string LowerExtension(const std::string& path) {
  std::string extension = TextOf(PathOf(path).extension());
  // The parameter is unsigned char because std::tolower is undefined for negative values, which
  // the bytes of a non-ASCII extension can be where char is signed.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

void RefuseOutputClashes(std::vector<TInputFile>& inputs,
                         const std::function<std::string(const TInputFile&)>& baseOf) {
  // The map points into inputs, so the vector must not grow or be reordered during the loop;
  // setting Error is harmless.
  std::map<std::string, const TInputFile*> first;
  for (TInputFile& input : inputs) {
    // An input that has already failed writes nothing and so must not claim a base from a later
    // one.
    if (!input.Error.empty()) continue;
    const auto [it, added] = first.emplace(ResolvedPath(baseOf(input)), &input);
    // emplace keeps the first holder, so a third input with the same base is also told of the
    // first.
    if (!added) input.Error = "its output files would overwrite those of " + it->second->Path;
  }
}

int ProcessOneFileParts(
    const std::string& path, TToolContext& context,
    const std::function<void(std::string& out, const TFileParts& parts)>& work) {
  return ProcessFileParts(
      {{path, path, ""}}, context,
      [&](std::size_t, std::string& out, const TFileParts& parts) { work(out, parts); });
}

int ProcessOneFile(const std::string& path, TToolContext& context,
                   const std::function<void(std::string& out)>& work) {
  return ProcessOneFileParts(path, context,
                             [&](std::string& out, const TFileParts&) { work(out); });
}
