#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sprite/was.h"

namespace sprite_test {

// Every image of a WAS file decoded by the plain rule, one code and one cell at a time: what the
// loader's fast path must equal. A slot of offset 0 gives the 1 x 1 transparent image. Raises an
// Exception where a code would carry its row past the width, an image record fails the loader's
// record check (sizes) or a read would pass the end of the file; checks nothing else (not the
// header's tag, nor the limits over the whole file).
std::vector<TWasImage> DecodeCellByCell(std::span<const uint8_t> file);

}  // namespace sprite_test
