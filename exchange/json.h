#pragma once

#include <nlohmann/json.hpp>
#include <string>

// JSON values keep their keys in the order they were added, so that output has a fixed order.
using TJson = nlohmann::ordered_json;

// value as JSON text, on one line when indent is negative; any byte of a string that is not part
// of valid UTF-8 becomes U+FFFD.
std::string JsonText(const TJson& value, int indent = -1);
