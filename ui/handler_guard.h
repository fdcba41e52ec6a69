#pragma once

#include <exception>

// Reports an error raised by an event handler the way the application's default handler does.
void ReportHandlerError(const std::exception& error);

// Runs a handler started by the user through a widget. An error it raises is reported here, so
// it never unwinds through the toolkit's event dispatch; the program carries on.
template <class Handler>
void RunGuarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ReportHandlerError(error);
  }
}
