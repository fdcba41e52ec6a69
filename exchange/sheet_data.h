#pragma once

#include <string>
#include <vector>

#include "exchange/json.h"
#include "exchange/sheet_layout.h"

// The two JSON forms of a sheet's description that game engines read.
enum class TSheetDataFormat {
  // Aseprite's "json-array": frames named by their index, one frame tag a sprite and a slice
  // "key" (Phaser's load.aseprite and anims.createFromAseprite, melonJS).
  Aseprite,
  // TexturePacker's "json-hash" atlas: frames keyed by name and an "animations" map (Phaser's
  // load.atlas, PixiJS's Assets.load).
  Atlas,
};

// What a sheet's names are made from.
struct TSheetNames {
  std::string Prefix;   // starts every tag, animation and atlas frame name
  std::string Texture;  // the key the engine loads the sheet under, which the animations name
  std::string Image;    // the sheet's path as seen from the data file
};

// What the sheet's frames are: each image's cell and its place in the data frame, 100 ms a
// frame, and its pivot ("pivot" and "anchor") as the header's key point over the frame's size,
// which engines read as the point to put at a sprite's position. Every rectangle is in the
// sheet's (enlarged) pixels. Direction s is the animation "Prefix_s" and its frame f the atlas
// frame "Prefix_s_f", so that several sheets can share one engine. "anims" holds the animations
// as Phaser's AnimationManager.fromJSON reads them (load.animation): every direction looping at
// 100 ms a frame over the frames of the texture Texture. meta.app names the form in the words
// loaders that pick their parser by it look for: "aseprite" and "texturepacker".
TJson SheetData(const TSheetLayout& layout, const TWasHeader& header, const TSheetNames& names,
                TSheetDataFormat format);

// The pages of a sheet in one file of Phaser's multi-atlas form (load.multiatlas): "textures"
// holds each page's image (images, from the data file) with its frames under the atlas form's
// names, and "anims" the animations over them as in SheetData, of the texture prefix.
TJson MultiAtlasData(const TSheetPages& sheet, const TWasHeader& header, const std::string& prefix,
                     const std::vector<std::string>& images);
