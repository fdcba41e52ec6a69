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

// Encodes one row of cells into row codes: skips for transparent runs, repeat runs for two or more
// equal opaque cells, literal runs for the rest of the opaque cells, alpha runs for two or more
// equal partial cells, alpha pixels for single ones, and end-of-row when the rest is transparent.
// Decoding gives back every cell exactly: a transparent cell with a non-zero index is kept by an
// alpha pixel of alpha 0 (the blank cell is alpha 0, index 0). Throws for an alpha above 32.
std::vector<uint8_t> EncodeWasRow(std::span<const TWasCell> row);

// The bytes before the image offset table: the fixed header as given, the extra header bytes and
// the palette. A save writes them before the body it keeps.
std::vector<uint8_t> EncodeWasHead(const TWasHeader& header, std::span<const uint8_t> extraHeader,
                                   const TPalette& palette);

// One image record: key point, size, row offset table (counted from the record's start) and
// rows. Throws when the image's cells do not match its size.
std::vector<uint8_t> EncodeWasImage(const TWasImage& image);

// Encodes a whole file in the WAS layout: header, extra bytes, palette, one offset per image, then
// each image record with its rows. Throws when an image's cells do not match its size.
std::vector<uint8_t> EncodeWas(const TWasSource& source);
