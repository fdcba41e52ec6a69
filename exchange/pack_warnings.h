#pragma once

#include <optional>
#include <string>

#include "exchange/manifest.h"
#include "exchange/pack.h"
#include "raster/raster.h"
#include "sprite/was.h"

// What an image editor lost that pack can tell from an unpacked image's picture, as warnings
// naming nothing but what was lost (the caller names the file).

// With the image base that unpack drew at entry's place: when at least half of the picture's
// pixels that base left transparent, and at least 16, are opaque now, as an editor that drops
// the alpha channel writes them.
std::optional<std::string> AlphaDroppedWarning(const TRaster32& picture,
                                               const TManifestImage& entry, const TBaseImage& base);

// When the pixels of picture that image took a palette entry for (every drawn pixel, or with
// base those that no longer show what base drew there) lie further than 12 a channel, on
// average, from the colours of their entries, as new art squeezed into the sprite's palette
// does. image is what RebuildImage made of picture.
std::optional<std::string> PaletteErrorWarning(const TRaster32& picture, const TManifest& manifest,
                                               const TManifestImage& entry,
                                               const std::optional<TBaseImage>& base,
                                               const TWasImage& image);
