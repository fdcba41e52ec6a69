#pragma once

#include <stdexcept>
#include <string>

// The one error kind of the system: raised where a fault is found, carrying the message that the
// user is shown. what() is the UTF-8 message text.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};
