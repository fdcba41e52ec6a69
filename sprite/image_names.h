#pragma once

#include <string>

// The part of a sprite file's path that its exported images are named after: the path without
// the extension of its file name. A file name without "." keeps the whole path.
std::string ImageBaseName(const std::string& fileName);

// base + sprite in upper-case hexadecimal + frame in at least three decimal digits + ".tga".
std::string TgaImageName(const std::string& base, int sprite, int frame);

// The name an image's TGA file would have, with ".png" in place of ".tga".
std::string PngImageName(const std::string& base, int sprite, int frame);
