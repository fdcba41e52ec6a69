#pragma once

#include <cstdint>
#include <vector>

#include "sprite/was.h"

// libimagequant's palette of at most 256 colours for one histogram of opaque colour words: counts
// holds, for every colour word, how many pixels have it. Entries past the colours found are 0.
TPalette QuantisedPalette(const std::vector<uint32_t>& counts);
