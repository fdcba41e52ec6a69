#pragma once

#include <string>

#include "sprite/was.h"
#include "tools/wastool/runner.h"

// Writes the document's sheet to path as PNG: sprites as rows, frames as columns, each cell one
// common frame, enlarged scale times. The sheet is never held whole: its colours are gathered
// from the images first, then one row of sprites at a time is drawn and handed to the encoder.
void ExportSheet(const TWasFile& document, const std::string& path, int scale,
                 const TFileParts& parts);
