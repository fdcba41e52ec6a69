#pragma once

// Unpack and pack as the tool does them, with pictures in place of the PNG files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "exchange/manifest.h"
#include "raster/raster.h"
#include "sprite/was.h"

namespace exchange_test {

// The document of bytes, loaded as if read from path.
std::unique_ptr<TWasFile> Loaded(std::span<const uint8_t> bytes, const std::string& path = "");

// Image number of document on manifest's canvas, as unpack writes its file: its key point on the
// canvas's key point.
TRaster32 UnpackedPicture(const TWasFile& document, const TManifest& manifest, int number);
// Every image of document so.
std::vector<TRaster32> UnpackedPictures(const TWasFile& document, const TManifest& manifest);

// The sprite file that pack makes of manifest and a picture for each of its images, over base
// when given, each image rebuilt with a palette matcher of its own.
std::vector<uint8_t> Packed(const TManifest& manifest, const std::vector<TRaster32>& pictures,
                            const TWasFile* base = nullptr, bool dither = false);

// manifest as a version 1 manifest has it: no drawing entries recorded.
TManifest WithoutEntries(TManifest manifest);

}  // namespace exchange_test
