/*
 * Passes errors caught by RunGuarded on to the application's exception display.
 */
#include "ui/handler_guard.h"

#include "ui/application.h"

void ReportHandlerError(const std::exception& error) { TApplication::ShowException(error); }
