#pragma once

// Broken manifests, for the tests of the manifest reader and of the pack command that reports
// what the reader finds.

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace exchange_test {

// One fault of the manifest that unpack writes for SampleSource.
struct TManifestFault {
  const char* Name;
  std::function<std::string(const std::string&)> Break;  // the manifest's text, broken
  std::string Error;  // how the reader's message starts after the file's name and ": "
};
std::vector<TManifestFault> ManifestFaults();

// A key that one object of that manifest holds twice: the first From of its text becomes To,
// and the reader names Field.
struct TTwiceKey {
  const char* From;
  const char* To;
  const char* Field;
};
std::span<const TTwiceKey> TwiceKeys();

// text with its first from replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to);

// The manifest's text with a key "comment" in the manifest and a key "tint" in its first image,
// neither of them a field.
std::string WithUnknownKeys(const std::string& text);

}  // namespace exchange_test
