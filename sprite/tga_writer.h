#pragma once

#include <cstdint>
#include <vector>

#include "platform/output_file.h"
#include "raster/raster.h"

class TWasFile;

// The TGA export of a document's images one at a time, so that separate writers can share the
// images between threads: the common frame is checked once, and each writer draws into a
// scratch raster of its own.
class TTgaImageWriter {
 public:
  // Raises an error for a common frame too large to export; takes no memory until Write.
  explicit TTgaImageWriter(const TWasFile& document);

  // Writes image number as a whole TGA file of the export's layout to file.
  void Write(int32_t number, TOutputFile& file);

 private:
  const TWasFile& document_;
  std::vector<uint8_t> header_;
  TRaster32 scratch_;
};
