#pragma once

// Windows' error codes as the error numbers the rest of the program reads: the usual causes as
// their errno values (a file another program holds open without sharing as EBUSY), any other
// code as kWindowsErrorBase + the code, which SystemDescription turns into Windows' own text.
inline constexpr int kWindowsErrorBase = 0x20000000;

int ErrnoOf(unsigned long windowsError);

// ErrnoOf(GetLastError()).
int LastErrno();
