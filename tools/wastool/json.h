#pragma once

#include <string>
#include <string_view>

// text as a JSON string literal, quotes included: quotes, backslashes and control characters
// escaped, UTF-8 passed through, and any byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(std::string_view text);
