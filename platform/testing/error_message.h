#pragma once

#include <functional>
#include <string>

#include "platform/error.h"

// The message of the Exception that f raises, or "" if it raises none; other errors pass through.
inline std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& error) {
    return error.what();
  }
  return "";
}
