#pragma once

#include <string>

// message with a short English gloss in parentheses after each of the sprite and preset loaders'
// fixed Chinese messages in it, which stay as they are for the scripts that match them.
std::string WithLoaderGlosses(std::string message);

// The same for the message of a sprite file that ends before its header size, which the loader
// words as an unknown header size.
std::string WithHeaderCutShortGloss(const std::string& message);
