#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sprite/was.h"
#include "tools/wastool/args.h"
#include "tools/wastool/inputs.h"
#include "tools/wastool/runner.h"
#include "tools/wastool/tool.h"

// Options shared by several commands.
inline constexpr TOptionDef kJobsOption = Valued("--jobs", "-j");
inline constexpr TOptionDef kScaleOption = Valued("--scale");
inline constexpr TOptionDef kOutputOption = Valued("--output", "-o");

// Takes --jobs into the context.
void ApplyJobs(const TParsedArgs& args, TToolContext& context);
// --scale, 1 when not given.
int ScaleOf(const TParsedArgs& args);
// The sprite files named by the positional arguments; at least one argument is required.
std::vector<TInputFile> InputsOf(const TParsedArgs& args);
// The one positional argument of a single-file command.
std::string SinglePathOf(const TParsedArgs& args);
// --output, which is required.
std::string OutputOf(const TParsedArgs& args);
// The name an image's TGA file would have, with ".png" in place of ".tga".
std::string PngImageName(const std::string& base, int sprite, int frame);
// For every image slot of a loaded document, whether it holds no image (offset 0 in its table).
std::vector<bool> MissingSlots(const TWasFile& document);
// "name.ext" -> ".ext" in lower case; "" without an extension in the file name.
std::string LowerExtension(const std::string& path);

// Gives every input whose outputs would be named from the same base as an earlier input's (the
// same file twice, or hero.was beside hero.wap) an error instead, so that no two jobs write the
// same files at once.
void RefuseOutputClashes(std::vector<TInputFile>& inputs,
                         const std::function<std::string(const TInputFile&)>& baseOf);

// Runs work on the single file path as one job, with the same failure line as ProcessFiles.
int ProcessOneFile(const std::string& path, TToolContext& context,
                   const std::function<void(std::string& out)>& work);
// The same for work split into parts, on every worker.
int ProcessOneFileParts(const std::string& path, TToolContext& context,
                        const std::function<void(std::string& out, const TFileParts& parts)>& work);
