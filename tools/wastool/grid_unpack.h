#pragma once

#include "tools/wastool/args.h"
#include "tools/wastool/tool.h"

// unpack --grid: every image drawn on the common frame by its key point, one PNG file a frame,
// and the pack --grid command that takes them back, printed on standard output.
int RunUnpackGrid(const TParsedArgs& args, TToolContext& context);
