/*
 * Turns a manifest into JSON text and reads such text back with its fields checked. Reading first
 * parses the text, watching for repeated keys and deep nesting, and then takes the fields through
 * TFields, which checks type and range and remembers the keys it was asked for. The order of
 * reading matters: the header size sets the length of the extra header, the sprite and frame
 * counts set the number of images, and the canvas bounds each image. Bad input raises an error
 * naming the file and the field, while unknown keys only become warnings.
 */
#include "exchange/manifest.h"

#include <cstdio>
#include <set>

#include "codecs/pixel_limit.h"
#include "exchange/json.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/system_error.h"

namespace {

// This bound and the next are the largest uint16_t, so that the casts to the header's and the
// palette's words lose nothing.
constexpr int64_t kMaxCount = 65535;
constexpr int64_t kMaxWord = 65535;
// Beyond any place of an image without pixels: a canvas point less a 32-bit key point.
constexpr int64_t kFarOutside = int64_t{1} << 33;
constexpr uint16_t kMinHeaderSize = 12;  // the bytes HeaderSize counts without extra bytes
// Far deeper than the manifest's own three levels, and far shallower than what exhausts a stack.
constexpr std::size_t kMaxDepth = 100;
// The JSON library's error for a number beyond a double.
constexpr int kNumberOverflow = 406;
// The version without entryUses and without the entries of each image.
constexpr int kFirstVersion = 1;
// A coverage byte, then the set of entries drawn at it.
constexpr std::size_t kEntrySetBytes = 32;
// 33 bytes, so 66 digits of text for each coverage.
constexpr std::size_t kDrawingBytes = 1 + kEntrySetBytes;

std::string HexOf(const std::vector<uint8_t>& bytes) {
  std::string text;
  // Two digits and the terminating zero that snprintf adds.
  char digits[3];
  for (const uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    text += digits;
  }
  return text;
}

// Each coverage drawn, lowest first, as its byte and then its set, in which byte n holds entries
// 8n to 8n + 7, the lowest in its lowest bit.
std::vector<uint8_t> BytesOfDrawing(const TDrawingEntries& drawing) {
  std::vector<uint8_t> bytes;
  for (const auto& [coverage, entries] : drawing) {
    bytes.push_back(coverage);
    // The new bytes are zero, so only the entries present need writing. The pointer is taken after
    // the resize, which may move the buffer. Coverage 17 with entries 5 and 6 becomes 11 60 in
    // hexadecimal, then 31 zero bytes.
    bytes.resize(bytes.size() + kEntrySetBytes);
    uint8_t* set = &bytes[bytes.size() - kEntrySetBytes];
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries.test(i)) set[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }
  return bytes;
}

TJson ImageJson(const TManifestImage& image) {
  // ReadImage asks for nothing else once an image is missing, so its place and size are not
  // written.
  if (image.Missing) return {{"file", image.File}, {"missing", true}};
  TJson json = {{"file", image.File},    {"keyX", image.KeyX}, {"keyY", image.KeyY},
                {"x", image.X},          {"y", image.Y},       {"width", image.Width},
                {"height", image.Height}};
  // ManifestText picks the version from EntryUses alone, and ReadImage requires this field in the
  // later version: EntryUses and the Entries of each image that is not missing have to be set
  // together.
  if (image.Entries) json["entries"] = HexOf(BytesOfDrawing(*image.Entries));
  return json;
}

// Checked access to the members of one JSON object; every error names the file and the field.
class TFields {
 public:
  // Keeps references to value and name, so both must outlive this object and those that Object
  // returns; only the field's path is copied.
  TFields(const TJson& value, std::string field, const std::string& name)
      : value_(value), field_(std::move(field)), name_(name) {
    if (!value_.is_object()) Fail(field_, "needs an object");
  }

  const TJson& Member(const std::string& key) const {
    const auto it = value_.find(key);
    if (it == value_.end()) Fail(Path(key), "is missing");
    // Noted for WarnOfUnread, as in Flag. A key that is read some other way would be reported as
    // unknown.
    read_.insert(key);
    return *it;
  }
  TFields Object(const std::string& key) const { return TFields(Member(key), Path(key), name_); }
  const TJson& Array(const std::string& key, std::size_t size) const {
    const TJson& array = Member(key);
    if (!array.is_array() || array.size() != size)
      Fail(Path(key), "needs a list of " + std::to_string(size) + " entries");
    return array;
  }
  std::string String(const std::string& key) const {
    const TJson& text = Member(key);
    if (!text.is_string()) Fail(Path(key), "needs a string");
    return text.get<std::string>();
  }
  // An absent key means false, whereas Member raises an error for one.
  bool Flag(const std::string& key) const {
    const auto it = value_.find(key);
    if (it == value_.end()) return false;
    read_.insert(key);
    if (!it->is_boolean()) Fail(Path(key), "needs true or false");
    return it->get<bool>();
  }
  int64_t Integer(const std::string& key, int64_t low, int64_t high) const {
    return IntegerOf(Member(key), Path(key), low, high);
  }
  int64_t IntegerOf(const TJson& number, const std::string& field, int64_t low,
                    int64_t high) const {
    // The JSON library holds a number without a minus sign as unsigned. It is compared before the
    // cast to signed, since 18446744073709551615 would otherwise pass as -1. A number with a
    // fraction or an exponent is neither kind and fails, even 1.0.
    const bool fits = number.is_number_unsigned()
                          ? number.get<uint64_t>() <= static_cast<uint64_t>(high) &&
                                static_cast<int64_t>(number.get<uint64_t>()) >= low
                          : number.is_number_integer() && number.get<int64_t>() >= low &&
                                number.get<int64_t>() <= high;
    if (!fits)
      Fail(field,
           "needs a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return number.get<int64_t>();
  }
  std::string Path(const std::string& key) const {
    // The root has an empty path, so its keys stand alone: "version", but "canvas.width".
    return field_.empty() ? key : field_ + "." + key;
  }
  // A warning for each key of the object that nothing read.
  void WarnOfUnread(std::vector<std::string>& warnings) const {
    // Right only after the last read of this object. An entryUses in a version 1 manifest is
    // reported too, as nothing reads it there.
    for (const auto& item : value_.items())
      if (!read_.contains(item.key()))
        warnings.push_back(name_ + ": " + ShortName(Path(item.key())) +
                           ": not a field that pack reads; it is left out");
  }
  // The manifest as a whole is named "the manifest".
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw Exception(name_ + ": " + (field.empty() ? "the manifest" : field) + ": " + what);
  }

 private:
  const TJson& value_;
  std::string field_;
  const std::string& name_;
  // Mutable because the reading methods are const and still have to note their keys.
  mutable std::set<std::string> read_;
};

// Where the JSON parser is: each open object with its current key, each open list with the
// number of its entries so far.
struct TLevel {
  bool List = false;
  // Counts finished entries only, which makes it the index of the entry being parsed.
  std::size_t Entries = 0;
  std::string Key;
  // The keys met so far in this object, to find one that comes twice.
  std::set<std::string> Keys;
};

// The field the parser is at, as error messages name fields: "images[2].keyX".
std::string FieldPath(const std::vector<TLevel>& levels) {
  std::string path;
  // An object whose first key has not come yet adds nothing to the path. A key "images", a list
  // with 2 finished entries and a key "keyX" together give "images[2].keyX".
  for (const TLevel& level : levels) {
    if (level.List)
      path += "[" + std::to_string(level.Entries) + "]";
    else if (!level.Key.empty())
      path += (path.empty() ? "" : ".") + level.Key;
  }
  return path;
}

// Parses text, raising an error naming the first key that one object holds twice, a number
// too large to hold by its field, and lists and objects nested past kMaxDepth before the parser
// goes deeper (its copies of nested values recurse).
TJson ParseWithoutDuplicates(std::string_view text, const std::string& name) {
  std::vector<TLevel> levels;
  std::string duplicate;
  // Moves the enclosing list on to its next index; within an object there is nothing to count.
  const auto entryDone = [&] {
    if (!levels.empty() && levels.back().List) ++levels.back().Entries;
  };
  TJson json;
  try {
    json = TJson::parse(text, [&](int, TJson::parse_event_t event, TJson& parsed) {
      switch (event) {
        case TJson::parse_event_t::object_start:
        case TJson::parse_event_t::array_start:
          if (levels.size() == kMaxDepth)
            throw Exception(name + ": lists and objects nest more than " +
                            std::to_string(kMaxDepth) + " levels deep");
          levels.emplace_back().List = event == TJson::parse_event_t::array_start;
          break;
        case TJson::parse_event_t::key:
          levels.back().Key = parsed.get<std::string>();
          // Only the first duplicate is kept, with its path taken now, while the levels still lead
          // to it. The error waits until parsing ends, so a syntax error further on is reported
          // instead.
          if (!levels.back().Keys.insert(levels.back().Key).second && duplicate.empty())
            duplicate = FieldPath(levels);
          break;
        case TJson::parse_event_t::object_end:
        case TJson::parse_event_t::array_end:
          // The closed level goes first, because the finished list or object counts as an entry of
          // the level around it.
          levels.pop_back();
          entryDone();
          break;
        case TJson::parse_event_t::value:
          entryDone();
          break;
      }
      // False would make the parser drop the value.
      return true;
    });
  } catch (const TJson::out_of_range& error) {
    // The parser stops at the number, so that the levels still lead to its field.
    if (error.id != kNumberOverflow || levels.empty()) throw;
    throw Exception(name + ": " + ShortName(FieldPath(levels)) +
                    ": holds a number too large to read");
  }
  if (!duplicate.empty())
    throw Exception(name + ": " + ShortName(duplicate) + ": appears twice; keep one of them");
  return json;
}

uint16_t Word(const TFields& fields, const std::string& key, int64_t low) {
  return static_cast<uint16_t>(fields.Integer(key, low, kMaxWord));
}

// The bytes of text, two hexadecimal digits each.
std::vector<uint8_t> BytesOfDigits(const TFields& fields, const std::string& key,
                                   const std::string& text) {
  // Both callers have checked that the length is even; an odd last digit would be dropped here.
  const std::size_t size = text.size() / 2;
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    unsigned value = 0;
    for (const char c : text.substr(2 * i, 2)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0)
        fields.Fail(fields.Path(key), "holds a character that is no hexadecimal digit");
      // For "1f", value is 1 and then 1 * 16 + 15 = 31.
      value = value * 16 + static_cast<unsigned>(digit);
    }
    bytes[i] = static_cast<uint8_t>(value);
  }
  return bytes;
}

std::vector<uint8_t> BytesOfHex(const TFields& fields, const std::string& key, std::size_t size) {
  const std::string text = fields.String(key);
  // A header size of 14 leaves 2 extra bytes, so exactly 4 digits are needed.
  if (text.size() != 2 * size)
    fields.Fail(fields.Path(key), "needs " + std::to_string(size) +
                                      " bytes as two hexadecimal digits each, as the header "
                                      "size says");
  return BytesOfDigits(fields, key, text);
}

TDrawingEntries DrawingOfHex(const TFields& fields, const std::string& key) {
  const std::string text = fields.String(key);
  // Whole groups only, and no more of them than there are coverages above 0. No groups at all is
  // valid: an image that draws nothing.
  if (text.size() % (2 * kDrawingBytes) != 0 || text.size() > 2 * kDrawingBytes * kOpaqueAlpha)
    fields.Fail(fields.Path(key), "needs up to " + std::to_string(kOpaqueAlpha) + " groups of " +
                                      std::to_string(kDrawingBytes) +
                                      " bytes as two hexadecimal digits each");
  const std::vector<uint8_t> bytes = BytesOfDigits(fields, key, text);
  TDrawingEntries drawing;
  for (std::size_t at = 0; at < bytes.size(); at += kDrawingBytes) {
    const uint8_t coverage = bytes[at];
    // The map is sorted, so rbegin is the group before this one. Increasing order rules out a
    // coverage given twice, and the upper limit keeps each coverage a valid index for
    // CountsOfSets.
    if (coverage == 0 || coverage > kOpaqueAlpha ||
        (!drawing.empty() && coverage <= drawing.rbegin()->first))
      fields.Fail(fields.Path(key), "needs coverages from 1 to " + std::to_string(kOpaqueAlpha) +
                                        ", each once, in increasing order");
    TEntrySet& entries = drawing[coverage];
    // The reverse of BytesOfDrawing, past the coverage byte: entry 13 is bit 5 of byte at + 2.
    for (std::size_t i = 0; i < entries.size(); ++i)
      entries[i] = (bytes[at + 1 + i / 8] >> (i % 8) & 1) != 0;
  }
  return drawing;
}

// A file name of the manifest's own folder: no folder part, ending in ".png".
bool IsPlainPngName(const std::string& file) {
  // The length test refuses a bare ".png". Both slashes are refused because Windows takes either
  // as a separator, and a zero character because it would end the path early in a C string.
  return file.size() > 4 && file.ends_with(".png") && file.find('/') == std::string::npos &&
         file.find('\\') == std::string::npos && file.find('\0') == std::string::npos;
}

TManifestImage ReadImage(const TFields& fields, const TManifest& manifest, bool withEntries) {
  TManifestImage image;
  image.File = fields.String("file");
  if (!IsPlainPngName(image.File))
    fields.Fail(fields.Path("file"), "needs the name of a .png file in the manifest's folder");
  image.Missing = fields.Flag("missing");
  // Any further fields of a missing image are left unread and so end up as warnings.
  if (image.Missing) return image;
  if (withEntries) image.Entries = DrawingOfHex(fields, "entries");
  image.KeyX = static_cast<int32_t>(fields.Integer("keyX", INT32_MIN, INT32_MAX));
  image.KeyY = static_cast<int32_t>(fields.Integer("keyY", INT32_MIN, INT32_MAX));
  // As the loader takes them: a negative width only without rows, and an image without pixels
  // of any other size. One with pixels lies within the canvas.
  image.Width = static_cast<int32_t>(fields.Integer("width", INT32_MIN, INT32_MAX));
  image.Height = static_cast<int32_t>(fields.Integer("height", 0, image.Width < 0 ? 0 : INT32_MAX));
  // Reads both again only for the narrower range, and drops the results. This has to come before x
  // and y, whose upper limits below would be negative for an image larger than the canvas.
  if (image.Width > 0 && image.Height > 0) {
    fields.Integer("width", 1, manifest.CanvasWidth);
    fields.Integer("height", 1, manifest.CanvasHeight);
  }
  if (image.Width <= 0 || image.Height == 0) {
    image.X = fields.Integer("x", -kFarOutside, kFarOutside);
    image.Y = fields.Integer("y", -kFarOutside, kFarOutside);
  } else {
    // On a canvas 12 wide, an image 8 wide may start at 0 to 4.
    image.X = fields.Integer("x", 0, manifest.CanvasWidth - image.Width);
    image.Y = fields.Integer("y", 0, manifest.CanvasHeight - image.Height);
  }
  return image;
}

}  // namespace

std::string ManifestText(const TManifest& manifest) {
  const TWasHeader& h = manifest.Header;
  // Made a list from the start, so that no images would give [] and not null.
  TJson images = TJson::array();
  for (const TManifestImage& image : manifest.Images) images.push_back(ImageJson(image));
  TJson json = {{"version", manifest.EntryUses ? kManifestVersion : kFirstVersion},
                {"header",
                 {{"headerSize", h.HeaderSize},
                  {"sprites", h.SpriteCount},
                  {"frames", h.FrameCount},
                  {"width", h.Width},
                  {"height", h.Height},
                  {"keyX", h.KeyX},
                  {"keyY", h.KeyY}}},
                {"extraHeader", HexOf(manifest.ExtraHeader)},
                {"palette", manifest.Palette},
                {"entryUses", manifest.EntryUses ? TJson(*manifest.EntryUses) : TJson()},
                {"canvas",
                 {{"width", manifest.CanvasWidth},
                  {"height", manifest.CanvasHeight},
                  {"frameX", manifest.FrameX},
                  {"frameY", manifest.FrameY}}},
                {"images", images}};
  // The list above always adds this key, as null when there are no uses; version 1 has no such
  // field.
  if (!manifest.EntryUses) json.erase("entryUses");
  return JsonText(json, 2) + "\n";
}

TManifest ReadManifest(std::string_view text, const std::string& name,
                       std::vector<std::string>* warnings) {
  TJson json;
  try {
    json = ParseWithoutDuplicates(text, name);
  } catch (const TJson::exception& error) {
    // Covers the JSON library's own errors; the errors ParseWithoutDuplicates words itself already
    // name the field.
    throw Exception(name + ": not JSON (" + error.what() + ")");
  }
  const TFields root(json, "", name);
  // From here on the version decides whether entryUses and each image's entries are required or
  // ignored.
  const bool withEntries = root.Integer("version", kFirstVersion, kManifestVersion) > 1;

  TManifest manifest;
  const TFields header = root.Object("header");
  TWasHeader& h = manifest.Header;
  // The text does not hold the magic, so it is filled in here to complete the header.
  h.Magic = kWasMagic;
  h.HeaderSize = Word(header, "headerSize", kMinHeaderSize);
  h.SpriteCount = static_cast<uint16_t>(header.Integer("sprites", 1, kMaxCount));
  h.FrameCount = static_cast<uint16_t>(header.Integer("frames", 1, kMaxCount));
  h.Width = Word(header, "width", 0);
  h.Height = Word(header, "height", 0);
  h.KeyX = Word(header, "keyX", 0);
  h.KeyY = Word(header, "keyY", 0);
  // Word has kept headerSize at 12 or more, so the subtraction cannot go below 0.
  manifest.ExtraHeader = BytesOfHex(root, "extraHeader", h.HeaderSize - kMinHeaderSize);

  const TJson& palette = root.Array("palette", manifest.Palette.size());
  for (std::size_t i = 0; i < manifest.Palette.size(); ++i)
    manifest.Palette[i] = static_cast<RGB565>(
        root.IntegerOf(palette[i], "palette[" + std::to_string(i) + "]", 0, kMaxWord));
  if (withEntries) {
    const TJson& uses = root.Array("entryUses", manifest.Palette.size());
    // Setting EntryUses also makes ManifestText write the later version again.
    TEntryCounts& counts = manifest.EntryUses.emplace();
    for (std::size_t i = 0; i < counts.size(); ++i)
      counts[i] = static_cast<uint64_t>(
          root.IntegerOf(uses[i], "entryUses[" + std::to_string(i) + "]", 0, kMaxTotalCells));
  }

  const TFields canvas = root.Object("canvas");
  manifest.CanvasWidth = static_cast<int32_t>(canvas.Integer("width", 1, kMaxImagePixels));
  // Dividing the limit by the width bounds the product without computing it: with a limit of 100
  // pixels and a width of 30, the height may be at most 3.
  manifest.CanvasHeight =
      static_cast<int32_t>(canvas.Integer("height", 1, kMaxImagePixels / manifest.CanvasWidth));
  manifest.FrameX =
      static_cast<int32_t>(canvas.Integer("frameX", 0, manifest.CanvasWidth - int64_t{h.Width}));
  manifest.FrameY =
      static_cast<int32_t>(canvas.Integer("frameY", 0, manifest.CanvasHeight - int64_t{h.Height}));

  // Widened before multiplying, as 65535 * 65535 does not fit a 32-bit int. Array then checks that
  // the text really lists that many images before reserve asks for the memory.
  const std::size_t count = std::size_t{h.SpriteCount} * h.FrameCount;
  const TJson& images = root.Array("images", count);
  std::set<std::string> files;
  manifest.Images.reserve(count);
  std::vector<std::string> unread;
  for (std::size_t i = 0; i < count; ++i) {
    const TFields image(images[i], "images[" + std::to_string(i) + "]", name);
    manifest.Images.push_back(ReadImage(image, manifest, withEntries));
    // Missing images count as well, so no two images of a manifest share a file name.
    if (!files.insert(manifest.Images.back().File).second)
      image.Fail(image.Path("file"), "names the file of an earlier image");
    image.WarnOfUnread(unread);
  }
  // Added only once everything has been read, so a manifest that raises an error leaves the
  // caller's list alone. The images' warnings were gathered apart to come after those of the root,
  // header and canvas.
  if (warnings) {
    root.WarnOfUnread(*warnings);
    header.WarnOfUnread(*warnings);
    canvas.WarnOfUnread(*warnings);
    warnings->insert(warnings->end(), unread.begin(), unread.end());
  }
  return manifest;
}

TManifest ReadManifestFile(const std::string& path, std::vector<std::string>* warnings) {
  const std::vector<uint8_t> text = ReadWholeFile(path);
  // The view needs no terminating zero, and text outlives the call that uses it. The path serves
  // as the name in errors and warnings.
  return ReadManifest(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                      path, warnings);
}
