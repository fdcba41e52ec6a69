#pragma once

#include <cstdint>
#include <span>
#include <vector>

// GIF's LZW coding of an image's colour indices.

// The smallest code size that holds every index: the bits of the largest, and at least 2.
int GifLzwCodeSize(std::span<const uint8_t> indices);

// The code stream of indices, each below 2^codeSize (2..8): the bytes that follow the code-size
// byte of an image, before they are cut into sub-blocks. It opens with a clear code and ends
// with the end code. A pixel that orZero marks may be coded as index 0 instead of its own where
// that makes a longer string. When the table of strings is full, it is kept as it is while that
// codes the following pixels in fewer bits than a new table would until that one is full, and
// cleared otherwise.
std::vector<uint8_t> GifLzwEncode(std::span<const uint8_t> indices, int codeSize,
                                  const std::vector<bool>& orZero = {});
