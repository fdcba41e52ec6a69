#pragma once

#include <string>

#include "exchange/manifest.h"
#include "sprite/was.h"

// The manifest of document, its images named from base like the TGA export's files but ending in
// ".png". The canvas is the common frame grown to hold every pixel of every image placed by its
// key point on the frame's key point; it records the entries each image draws with. Raises an error
// for a canvas too large to write and for two images whose names coincide.
TManifest ManifestOf(const TWasFile& document, const std::string& base);
