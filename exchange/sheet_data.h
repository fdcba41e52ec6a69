#pragma once

#include <string>

#include "exchange/json.h"
#include "exchange/sheet_layout.h"

// The two JSON forms of a sheet's description that game engines read.
enum class TSheetDataFormat {
  // Aseprite's "json-array": frames named by their index, one frame tag a sprite and a slice
  // "key" (Phaser's load.aseprite and anims.createFromAseprite).
  Aseprite,
  // The "json-hash" atlas: frames keyed by name and an "animations" map (Phaser's load.atlas,
  // PixiJS's Assets.load).
  Atlas,
};

// What the sheet's frames are: each image's cell and its place in the common frame, 100 ms a
// frame, and its pivot ("pivot" and "anchor") as the header's key point over the frame's size,
// which engines read as the point to put at a sprite's position. Every rectangle is in the
// sheet's (enlarged) pixels. name (the sprite file's) starts every tag, animation and atlas
// frame name, so that several sheets can share one engine: direction s is "name_s" and its frame
// f "name_s_f". image is the sheet's path as seen from the data file.
TJson SheetData(const TSheetLayout& layout, const TWasHeader& header, const std::string& name,
                const std::string& image, TSheetDataFormat format);
