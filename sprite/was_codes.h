#pragma once

#include <cstdint>

// The row codes of a WAS image. A row is a sequence of codes read from column 0; each code is one
// byte, its top two bits (and within the first kind bit 5 and the value 0) give its kind, and the
// bytes it needs follow it:
//
//   code      kind         pixels             bytes that follow
//   00        end of row   rest stays blank   none
//   01..1F    alpha run    code & 1F          alpha byte (its low 5 bits count), palette index
//   20..3F    alpha pixel  1, alpha code & 1F palette index
//   40..7F    literal run  code & 3F          one palette index per pixel, opaque
//   80..BF    repeat run   code & 3F          one palette index for all pixels, opaque
//   C0..FF    skip         code & 3F          none; the pixels stay blank
//
// For example the row C2 83 05 41 07 22 09 00 of width 8 is a skip of 2, a repeat run of 3 in
// index 05, a literal run of 1 in index 07, an alpha pixel of alpha 2 in index 09 and the end of
// the row: WasSkip(2), WasRepeatRun(3), 0x05, WasLiteralRun(1), 0x07, WasAlphaPixel(2), 0x09,
// kWasEndOfRow.

enum class TWasCode { EndOfRow, AlphaRun, AlphaPixel, LiteralRun, RepeatRun, Skip };

inline constexpr uint8_t kWasKindBits = 0xC0;
inline constexpr uint8_t kWasAlphaPixelBit = 0x20;
inline constexpr uint8_t kWasCountBits = 0x3F;  // literal and repeat runs, skips
inline constexpr uint8_t kWasAlphaBits = 0x1F;  // alpha runs' count and alpha byte, alpha pixels

inline constexpr uint8_t kWasEndOfRow = 0x00;
inline constexpr uint8_t kWasLiteralRunKind = 0x40;
inline constexpr uint8_t kWasRepeatRunKind = 0x80;
inline constexpr uint8_t kWasSkipKind = 0xC0;

inline constexpr int kWasMaxCount = kWasCountBits;
inline constexpr int kWasMaxAlphaRun = kWasAlphaBits;
// Literal and repeat runs make opaque pixels (kOpaqueAlpha); alpha codes reach 31 at most.

constexpr TWasCode WasCodeKind(uint8_t code) {
  switch (code & kWasKindBits) {
    case 0x00:
      return code == kWasEndOfRow         ? TWasCode::EndOfRow
             : (code & kWasAlphaPixelBit) ? TWasCode::AlphaPixel
                                          : TWasCode::AlphaRun;
    case kWasLiteralRunKind:
      return TWasCode::LiteralRun;
    case kWasRepeatRunKind:
      return TWasCode::RepeatRun;
    default:
      return TWasCode::Skip;
  }
}

// The pixels a code covers (an end of row: 0, it covers the rest of the row).
constexpr int WasCodeCount(uint8_t code) {
  switch (WasCodeKind(code)) {
    case TWasCode::EndOfRow:
      return 0;
    case TWasCode::AlphaRun:
      return code & kWasAlphaBits;
    case TWasCode::AlphaPixel:
      return 1;
    default:
      return code & kWasCountBits;
  }
}

// The bytes after the code byte.
constexpr int WasCodeFollowing(uint8_t code) {
  switch (WasCodeKind(code)) {
    case TWasCode::AlphaRun:
      return 2;
    case TWasCode::AlphaPixel:
    case TWasCode::RepeatRun:
      return 1;
    case TWasCode::LiteralRun:
      return code & kWasCountBits;
    default:
      return 0;
  }
}

// Codes by kind; counts and alphas are taken to their bits.
constexpr uint8_t WasAlphaRun(int count) { return static_cast<uint8_t>(count & kWasAlphaBits); }
constexpr uint8_t WasAlphaPixel(int alpha) {
  return static_cast<uint8_t>(kWasAlphaPixelBit | (alpha & kWasAlphaBits));
}
constexpr uint8_t WasLiteralRun(int count) {
  return static_cast<uint8_t>(kWasLiteralRunKind | (count & kWasCountBits));
}
constexpr uint8_t WasRepeatRun(int count) {
  return static_cast<uint8_t>(kWasRepeatRunKind | (count & kWasCountBits));
}
constexpr uint8_t WasSkip(int count) {
  return static_cast<uint8_t>(kWasSkipKind | (count & kWasCountBits));
}
