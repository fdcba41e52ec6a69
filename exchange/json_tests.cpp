/*
 * Checks that JsonText escapes quotes, backslashes and control characters, leaves valid UTF-8 as
 * it is and replaces invalid bytes.
 */
#include "exchange/json.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(TJsonTextTest, EscapesQuotesBackslashesAndControlsAndKeepsValidUtf8) {
  // A sequence cut short, as E7 B2, gives one U+FFFD, but FF, C0 and 80 give one each.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"a\nb\tc\r\x01\x1f", "\"a\\nb\\tc\\r\\u0001\\u001f\""},
      {"精灵/角色.was", "\"精灵/角色.was\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"bad\xFF\xC0\x80 cut\xE7\xB2",
       "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD cut\xEF\xBF\xBD\""},
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& [text, json] : cases) {
    SCOPED_TRACE(json);
    EXPECT_EQ(JsonText(text), json);
  }
}

}  // namespace
