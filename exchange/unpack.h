#pragma once

#include <string>

#include "exchange/manifest.h"
#include "platform/raster.h"
#include "sprite/was.h"

// The manifest of document, its images named from base like the TGA export's files but ending in
// ".png". The canvas is the common frame grown to hold every pixel of every image placed by its
// key point on the frame's key point. Raises an error for a canvas too large to write and for
// two images whose names coincide.
TManifest ManifestOf(const TWasFile& document, const std::string& base);

// Draws image number on canvas (the manifest's size) as unpack writes it: the canvas cleared, the
// image's key point on the canvas's key point.
void RenderOnCanvas(const TWasFile& document, const TManifest& manifest, int number,
                    TRaster32& canvas);
