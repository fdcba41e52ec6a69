#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "sprite/was.h"
#include "tools/wastool/args.h"
#include "tools/wastool/inputs.h"
#include "tools/wastool/runner.h"
#include "tools/wastool/tool.h"

// Takes --jobs into the context.
void ApplyJobs(const TParsedArgs& args, TToolContext& context);
// --scale, or its default.
int ScaleOf(const TParsedArgs& args);
// The sprite files named by the positional arguments; at least one argument is required.
std::vector<TInputFile> InputsOf(const TParsedArgs& args);
// The one positional argument of a single-file command.
std::string SinglePathOf(const TParsedArgs& args);
// --output, which is required.
std::string OutputOf(const TParsedArgs& args);
// Loads path into document. An error inside an image is raised again with the image number and
// its sprite and frame before the loader's own message.
void LoadSprite(TWasFile& document, const std::string& path);

// "image 5 (sprite 0, frame 5)" for an error inside image 5.
std::string DescribeImage(const EWasImageError& error);

// The bytes a loaded sprite holds: its file's bytes after the palette and its decoded cells.
uint64_t SpriteBytes(const TWasFile& document);

// The bytes of an image's cells.
uint64_t CellBytes(const TWasImage& image);

// A note, when bytes that the run holds beside its workers (what) alone exceed budget, that the
// workers run one at a time.
std::optional<std::string> OneAtATimeNote(const TMemoryBudget& budget, uint64_t bytes,
                                          const std::string& what);

// Makes the folder path lies in, and the folders above it, where they do not exist.
void CreateParentFolder(const std::string& path);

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
