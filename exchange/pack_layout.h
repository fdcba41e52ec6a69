#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sprite/was.h"

// The file packed over base (the file that was unpacked, of the same counts) from head (what
// comes before the offset table) and the rebuilt images. When every image is as in base, head is
// followed by base's own bytes after its palette. When any changed, by the offset table and then
// each slot's record in slot order: an image equal to base's keeps its record's bytes (slots
// whose records overlap in base keep sharing them), every other gets a new record; no byte is
// left that no image reads.
std::vector<uint8_t> PackedOverBase(std::vector<uint8_t> head,
                                    const std::vector<std::optional<TWasImage>>& images,
                                    const TWasFile& base);
