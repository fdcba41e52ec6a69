#pragma once

#include <string>

#include "exchange/json.h"
#include "exchange/sheet_layout.h"

// What the sheet's frames are, in the JSON that Aseprite writes beside its sheets ("json-array"):
// each image's cell and its place in the common frame, 100 ms a frame, one frame tag a sprite
// and a slice "key" whose pivots put the header's key point on every frame. Every rectangle and
// pivot is in the sheet's (enlarged) pixels. name starts each frame's name ("hero_s1_f2"); image
// is the sheet's path as seen from the data file.
TJson SheetData(const TSheetLayout& layout, const TWasHeader& header, const std::string& name,
                const std::string& image);
