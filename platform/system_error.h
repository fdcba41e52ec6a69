#pragma once

#include <string>
#include <system_error>

// The language of the messages that this layer makes: the viewer's Chinese, or English for the
// command-line tool. Set once at the start, before any thread is made.
enum class TMessageLanguage { Chinese, English };
void SetMessageLanguage(TMessageLanguage language);
TMessageLanguage MessageLanguage();
// chinese or english, as the message language is.
const char* InMessageLanguage(const char* chinese, const char* english);

// The cause of a failed system call, for a message: named for the common causes, otherwise the
// system's own description with the error number.
std::string SystemErrorText(int error);

// The system's own description of error with its number, in the message language where the
// system has one of its own; for the causes without a text of ours.
std::string SystemDescription(int error);

// name, or for a name longer than messages quote, its start and "…" (cut between characters
// of UTF-8).
std::string ShortName(const std::string& name);

// What a failed file operation was doing.
enum class TFileAction { Open, Read, Create, Write, Save };

// "<action>“<path>”：<cause>", or "cannot <action> "<path>": <cause>" in English, with the path
// as ShortName gives it.
std::string FileErrorText(TFileAction action, const std::string& path, const std::string& cause);

// SystemErrorText of error's condition where it is one of the system's error numbers, as the
// standard library reports failed file operations; otherwise the error's own message.
std::string SystemErrorText(const std::error_code& error);

// Raises the Exception FileErrorText(action, path, SystemErrorText(error)).
[[noreturn]] void ThrowFileError(TFileAction action, const std::string& path, int error);
