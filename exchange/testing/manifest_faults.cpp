/*
 * Holds the broken manifests that a reader has to refuse, each as a name, an edit of a sound
 * manifest's text and the message expected for it. Most edits go through EditJson, which parses
 * the text, changes one value and writes it out again. Faults that need exact text, such as a
 * repeated key, an enormous number or extreme nesting, are made with Replaced. The edits assume a
 * manifest with certain contents, among them 2 sprites and a header size of 12.
 */
#include "exchange/testing/manifest_faults.h"

#include "exchange/json.h"

namespace exchange_test {

namespace {

// The manifest's text edited as JSON.
std::function<std::string(const std::string&)> EditJson(std::function<void(TJson&)> edit) {
  // The edit is captured by value because the returned function outlives this call.
  return [edit](const std::string& text) {
    TJson json = TJson::parse(text);
    edit(json);
    return json.dump();
  };
}

// Each entry is a text to find, the same text with its key repeated, and the path that names the
// key. The second repeats an equal value, so the repetition itself is the fault and not a conflict
// between values.
const TTwiceKey kTwiceKeys[] = {
    {"\"keyX\": 8,", "\"keyX\": 8, \"keyX\": 9,", "header.keyX"},
    {"\"frameY\": 5", "\"frameY\": 5, \"frameY\": 5", "canvas.frameY"},
    {"\"missing\": true", "\"missing\": true, \"missing\": false", "images[4].missing"}};

}  // namespace

// Expected numbers follow from the one value changed: 2 frames for 2 sprites call for 4 images,
// and a header size of 14 instead of 12 calls for 2 extra bytes. A group of drawing entries is 33
// bytes, thus 66 digits, led by its coverage: "20" is 32, the highest allowed, and 66 zeros make a
// group of coverage 0.
std::vector<TManifestFault> ManifestFaults() {
  return {
      {"not JSON", [](const std::string&) { return "{\"version\": 1,"; }, "not JSON"},
      {"no object", [](const std::string&) { return "[1]"; }, "the manifest: needs an object"},
      {"no frame count", EditJson([](TJson& j) { j["header"].erase("frames"); }),
       "header.frames: is missing"},
      {"no sprites", EditJson([](TJson& j) { j["header"]["sprites"] = 0; }),
       "header.sprites: needs a whole number from 1 to 65535"},
      {"too many frames", EditJson([](TJson& j) { j["header"]["frames"] = 65536; }),
       "header.frames: needs a whole number from 1 to 65535"},
      {"frames as text", EditJson([](TJson& j) { j["header"]["frames"] = "3"; }),
       "header.frames: needs a whole number from 1 to 65535"},
      {"short palette", EditJson([](TJson& j) { j["palette"].erase(255); }),
       "palette: needs a list of 256 entries"},
      {"palette word", EditJson([](TJson& j) { j["palette"][5] = 65536; }),
       "palette[5]: needs a whole number from 0 to 65535"},
      {"extra bytes", EditJson([](TJson& j) { j["header"]["headerSize"] = 14; }),
       "extraHeader: needs 2 bytes"},
      {"image count", EditJson([](TJson& j) { j["header"]["frames"] = 2; }),
       "images: needs a list of 4 entries"},
      {"image beyond the canvas", EditJson([](TJson& j) { j["images"][3]["x"] = 35; }),
       "images[3].x: needs a whole number from 0 to 30"},
      {"version unknown", EditJson([](TJson& j) { j["version"] = 3; }),
       "version: needs a whole number from 1 to 2"},
      {"short entry uses", EditJson([](TJson& j) { j["entryUses"].erase(0); }),
       "entryUses: needs a list of 256 entries"},
      {"entry use below 0", EditJson([](TJson& j) { j["entryUses"][7] = -1; }),
       "entryUses[7]: needs a whole number from 0 to 268435456"},
      {"no drawing entries", EditJson([](TJson& j) { j["images"][0].erase("entries"); }),
       "images[0].entries: is missing"},
      {"short drawing entries", EditJson([](TJson& j) { j["images"][0]["entries"] = "20"; }),
       "images[0].entries: needs up to 32 groups of 33 bytes as two hexadecimal digits each"},
      {"drawing entries of coverage 0",
       EditJson([](TJson& j) { j["images"][0]["entries"] = std::string(66, '0'); }),
       "images[0].entries: needs coverages from 1 to 32, each once, in increasing order"},
      {"drawing entries not hexadecimal",
       EditJson([](TJson& j) { j["images"][0]["entries"] = "20" + std::string(64, 'g'); }),
       "images[0].entries: holds a character that is no hexadecimal digit"},
      {"image file elsewhere",
       EditJson([](TJson& j) { j["images"][0]["file"] = "../hero0000.png"; }),
       "images[0].file: needs the name of a .png file in the manifest's folder"},
      {"number too large",
       [](const std::string& text) {
         // 1e400 is beyond the largest double, about 1.8e308, so it can only be put in as text.
         return Replaced(text, "\"headerSize\": 12", "\"headerSize\": 1e400");
       },
       "header.headerSize: holds a number too large to read"},
      // Deep enough to exhaust the stack of a parser that recurses.
      {"nested too deep",
       [](const std::string& text) {
         // The brackets are balanced, so the text is well formed and only its depth can be
         // refused.
         constexpr std::size_t kLevels = 200000;
         return Replaced(text, "\"version\": 2,",
                         "\"version\": 2, \"x\": " + std::string(kLevels, '[') +
                             std::string(kLevels, ']') + ",");
       },
       "lists and objects nest more than 100 levels deep"},
  };
}

// The span refers to a constant array that lasts for the whole run, so callers may keep it.
std::span<const TTwiceKey> TwiceKeys() { return kTwiceKeys; }

// Changes the first occurrence only. When from does not occur, replace throws std::out_of_range,
// so an edit that no longer matches the manifest fails loudly instead of passing the text on
// unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

std::string WithUnknownKeys(const std::string& text) {
  // One unknown key goes in at the top level and another, below, into the object that holds the
  // first "file" key, so both depths are covered.
  std::string unknown = Replaced(text, "\"version\": 2,", "\"version\": 2, \"comment\": \"mine\",");
  unknown.insert(unknown.find("\"file\""), "\"tint\": 3, ");
  return unknown;
}

}  // namespace exchange_test
