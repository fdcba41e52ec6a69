#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The description of an ICC colour profile (its 'desc' tag, of the type 'desc' of version 2 or
// 'mluc' of version 4, the first language of it), characters beyond ASCII as '?'; none when the
// profile has no description that lies within its bytes.
std::optional<std::string> IccDescription(std::span<const uint8_t> profile);
