/*
 * Judges from environment variables alone, without trying to reach a display.
 */
#include "platform/display.h"

#include <cstdlib>

namespace {

// A variable set to an empty string counts as unset.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::vector<std::string> MissingDisplayVariables() {
  if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return {};
  return {"DISPLAY", "WAYLAND_DISPLAY"};
}
