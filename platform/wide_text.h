#pragma once

#include <string>

// UTF-8 text to and from the UTF-16 of Windows' wide system calls; the one place they convert.
// Ill-formed input gives U+FFFD in its place.
std::wstring WideOf(const std::string& text);
std::string Utf8Of(const std::wstring& text);
