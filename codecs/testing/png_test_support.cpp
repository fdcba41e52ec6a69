/*
 * Reads PNG bytes into BGRA rasters through libpng's simplified interface and builds RGBA files
 * through its row-by-row one. To write, WriteAsEditor turns a raster into 16-bit samples, and
 * WriteRgbaPng encodes them with the chunks the variant asks for, taking the bytes of an iCCP
 * chunk from IccProfile. ReadPng records a failure in the running test instead of throwing, so its
 * caller carries on with whatever raster comes back.
 */
#include "codecs/testing/png_test_support.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace codecs_test {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TRaster32 ReadPng(std::span<const uint8_t> bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  TRaster32 raster;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "cannot read the PNG: " << png.message;
    return raster;
  }
  // The begin call has filled in the size and the file's own format; replacing the format here,
  // before the finishing call, makes libpng convert every colour type to 8-bit BGRA.
  png.format = PNG_FORMAT_BGRA;
  raster.SetSize(static_cast<int>(png.width), static_cast<int>(png.height));
  if (!png_image_finish_read(&png, nullptr, raster.ScanLine(0),
                             static_cast<png_int_32>(raster.Stride()), nullptr))
    ADD_FAILURE() << "cannot decode the PNG: " << png.message;
  return raster;
}

TRaster32 ReadPng(const std::string& path) {
  SCOPED_TRACE(path);
  return ReadPng(ReadBytes(path));
}

namespace {

// The third field goes into gAMA as it stands, so "gamma 2.2" stores 1 / 2.2, about 0.4545.
const TPngVariant kEditorVariants[] = {
    {"8-bit"},
    {"16-bit", 16},
    {"gamma 1.0", 8, 1.0},
    {"gamma 0.5", 8, 0.5},
    {"gamma 2.2", 8, 1 / 2.2},
    {"sRGB", 8, std::nullopt, true},
    {"cHRM", 8, std::nullopt, false, true},
    {"iCCP", 8, std::nullopt, false, false, "GIMP built-in sRGB"},
    {"16-bit, gamma 2.2, cHRM and iCCP", 16, 1 / 2.2, false, true, "sRGB IEC61966-2.1"},
    {"linear iCCP", 16, std::nullopt, false, false, "GIMP built-in Linear RGB"},
};

// Writes big-endian over four bytes that must already exist: 144 becomes 0, 0, 0, 144.
void PutU32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

std::span<const TPngVariant> EditorVariants() { return kEditorVariants; }

// libpng's own error handling ends the test program: it is only given what it takes.
std::vector<uint8_t> WriteRgbaPng(int width, int height, const std::vector<uint16_t>& samples,
                                  const TPngVariant& variant) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> out;
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, variant.BitDepth, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (variant.Gamma) png_set_gAMA(png, info, *variant.Gamma);
  if (variant.Srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (variant.Chromaticities)
    png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
  if (variant.Profile) {
    const std::vector<uint8_t> profile = IccProfile(variant.Profile);
    png_set_iCCP(png, info, "editor", PNG_COMPRESSION_TYPE_BASE, profile.data(),
                 static_cast<png_uint_32>(profile.size()));
  }
  // Writes the header and the chunks set above, so every png_set call for them has to come before
  // it.
  png_write_info(png, info);
  const int bytesPerSample = variant.BitDepth / 8;
  std::vector<uint8_t> row(4u * width * bytesPerSample);
  for (int y = 0; y < height; ++y) {
    for (int i = 0; i < 4 * width; ++i) {
      const uint16_t sample = samples[4u * width * y + i];
      if (bytesPerSample == 2) {
        // PNG stores 16-bit samples high byte first.
        row[2 * i] = static_cast<uint8_t>(sample >> 8);
        row[2 * i + 1] = static_cast<uint8_t>(sample);
      } else {
        // Keeps the low byte, so samples for an 8-bit variant must lie in 0 to 255.
        row[i] = static_cast<uint8_t>(sample);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> IccProfile(const char* description, bool unicode) {
  // A header for RGB that libpng takes, then the tag table.
  std::vector<uint8_t> profile(132, 0);
  profile[8] = unicode ? 4 : 2;
  std::memcpy(&profile[12], "mntrRGB XYZ ", 12);
  std::memcpy(&profile[36], "acsp", 4);
  // XYZ as 16.16 fixed point: 0xF6D6 / 65536 is about 0.9642, then 1.0, then about 0.8249.
  const uint8_t d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
  std::memcpy(&profile[68], d50, sizeof d50);
  if (description) {
    PutU32(profile, 128, 1);
    // The one 12-byte table entry starts at 132, after the 128-byte header and the tag count, so
    // its data starts at 144.
    const std::size_t entry = profile.size(), tag = entry + 12;
    const std::size_t length = std::strlen(description);
    // 'mluc': one record of en-US, its text after it in UTF-16; 'desc': the text with its NUL.
    const std::size_t head = unicode ? 28 : 12;
    profile.resize(tag + head + (unicode ? 2 * length : length + 1));
    std::memcpy(&profile[entry], "desc", 4);
    PutU32(profile, entry + 4, static_cast<uint32_t>(tag));
    PutU32(profile, entry + 8, static_cast<uint32_t>(profile.size() - tag));
    std::memcpy(&profile[tag], unicode ? "mluc" : "desc", 4);
    if (unicode) {
      PutU32(profile, tag + 8, 1);
      PutU32(profile, tag + 12, 12);
      std::memcpy(&profile[tag + 16], "enUS", 4);
      PutU32(profile, tag + 20, static_cast<uint32_t>(2 * length));
      PutU32(profile, tag + 24, static_cast<uint32_t>(head));
      // Sets the low byte of each big-endian UTF-16 unit; the high byte stays 0 from the resize,
      // which suits ASCII descriptions only.
      for (std::size_t i = 0; i < length; ++i) profile[tag + head + 2 * i + 1] = description[i];
    } else {
      PutU32(profile, tag + 8, static_cast<uint32_t>(length + 1));
      std::memcpy(&profile[tag + head], description, length);
    }
  }
  // Rounds up to a multiple of four, as ICC profiles require: an 18-character description of type
  // 'desc' gives 144 + 12 + 19 = 175 bytes, padded to 176. The tag's own length, set earlier,
  // leaves the padding out.
  profile.resize((profile.size() + 3) / 4 * 4);
  PutU32(profile, 0, static_cast<uint32_t>(profile.size()));
  return profile;
}

std::vector<uint8_t> WriteAsEditor(const TRaster32& image, const TPngVariant& variant) {
  std::vector<uint16_t> samples;
  // Multiplying by 257 repeats the byte, 0x12 becoming 0x1212, and takes 255 to 65535, the full
  // 16-bit range.
  const int scale = variant.BitDepth == 16 ? 257 : 1;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const uint8_t* p = image.Pixel(x, y);
      // Raster pixels are blue first, samples red first.
      for (const int channel : {2, 1, 0, 3})
        samples.push_back(static_cast<uint16_t>(p[channel] * scale));
    }
  return WriteRgbaPng(image.Width(), image.Height(), samples, variant);
}

}  // namespace codecs_test
