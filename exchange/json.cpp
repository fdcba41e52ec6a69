/*
 * Writes JSON values as text, replacing invalid UTF-8 instead of throwing.
 */
#include "exchange/json.h"

std::string JsonText(const TJson& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
