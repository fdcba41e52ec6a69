#pragma once

#include <cstdint>
#include <span>
#include <vector>

// GIF's LZW coding of an image's colour indices.

// The smallest code size that holds every index: the bits of the largest, and at least 2.
int GifLzwCodeSize(std::span<const uint8_t> indices);

// The code stream of indices, each below 2^codeSize (2..8): the bytes that follow the code-size
// byte of an image, before they are cut into sub-blocks. It opens with a clear code and ends with
// the end code. When the table of strings is full, it is kept as it is while that codes the
// following indices in fewer bits than a new table would until that one is full, and cleared
// otherwise.
std::vector<uint8_t> GifLzwEncode(std::span<const uint8_t> indices, int codeSize);
