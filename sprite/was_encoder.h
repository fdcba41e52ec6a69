#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sprite/was.h"

// What a WAS file is made from. Header is written exactly as given (callers set Magic,
// HeaderSize and the counts; MakeWasHeader does it for a valid file); ExtraHeader follows it.
// Images are in file order; an empty optional is a missing image (offset 0).
struct TWasSource {
  TWasHeader Header;
  std::vector<uint8_t> ExtraHeader;
  TPalette Palette{};
  std::vector<std::optional<TWasImage>> Images;
};

TWasHeader MakeWasHeader(int sprites, int frames, int width, int height, int keyX, int keyY,
                         int extraSize = 0);

// Encodes one row of cells into row codes.
std::vector<uint8_t> EncodeWasRow(std::span<const TWasCell> row);

// Encodes a whole file in the WAS layout.
std::vector<uint8_t> EncodeWas(const TWasSource& source);
