#pragma once

#include <string>

// Whether name matches mask ("*.wpal"), the case of letters ignored.
bool MaskMatches(const std::string& mask, const std::string& name);
