/*
 * Finds a profile's description by walking the tag table after the header to the first "desc"
 * entry, then decoding that tag's bytes alone. Reading past the end throws EReadPastEnd, which
 * ends the search with no description.
 */
#include "codecs/icc_profile.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_reader.h"

namespace {

// The header before the tag count, and a tag's entry: signature, offset, size.
constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kTagEntryBytes = 12;
// Descriptions longer than this are cut: a warning names the profile, nothing more.
constexpr uint32_t kMaxCharacters = 256;

bool Is(const uint8_t* bytes, const char* signature) {
  return std::memcmp(bytes, signature, 4) == 0;
}

std::string Text(TByteReader& tag, uint32_t count, bool wide) {
  std::string text;
  for (uint32_t i = 0; i < std::min(count, kMaxCharacters); ++i) {
    uint32_t c = tag.U8();
    // Two bytes make one UTF-16 unit, so a character stored as a surrogate pair becomes two
    // question marks.
    if (wide) c = c << 8 | tag.U8();
    if (c == 0) break;
    text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return text;
}

// The text of a description tag.
std::optional<std::string> TagText(TByteReader tag) {
  const uint8_t* type = tag.Take(8);
  if (Is(type, "desc")) return Text(tag, tag.U32BE(), false);
  if (!Is(type, "mluc")) return std::nullopt;
  const uint32_t records = tag.U32BE();
  const uint32_t recordBytes = tag.U32BE();
  if (records == 0 || recordBytes < 12) return std::nullopt;
  tag.Skip(4);
  const uint32_t length = tag.U32BE();
  // The offset counts from the start of the tag, which is where this reader begins; length is in
  // bytes, so 10 gives 5 units.
  tag.Seek(tag.U32BE());
  return Text(tag, length / 2, true);
}

}  // namespace

std::optional<std::string> IccDescription(std::span<const uint8_t> profile) {
  try {
    TByteReader reader(profile);
    reader.Seek(kHeaderBytes);
    const uint32_t tags = reader.U32BE();
    if (tags > reader.Remaining() / kTagEntryBytes) return std::nullopt;
    for (uint32_t i = 0; i < tags; ++i) {
      const uint8_t* signature = reader.Take(4);
      const uint32_t offset = reader.U32BE();
      const uint32_t size = reader.U32BE();
      if (!Is(signature, "desc")) continue;
      // Subtracting avoids a 32-bit sum that could wrap: 0xFFFFFFF0 + 0x20 gives 0x10. The offset
      // test comes first so the subtraction cannot go below zero.
      if (offset > profile.size() || size > profile.size() - offset) return std::nullopt;
      return TagText(TByteReader(profile.subspan(offset, size)));
    }
  } catch (const EReadPastEnd&) {
  }
  return std::nullopt;
}
