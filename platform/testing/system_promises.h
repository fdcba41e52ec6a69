#pragma once

// What the file layer promises on the system the tests run on, for cases that hold on one
// system only.
struct TSystemPromises {
  // Symbolic links are followed and kept as links.
  bool SymbolicLinks;
  // A file name may hold any bytes, UTF-8 or not.
  bool ByteNames;
};

extern const TSystemPromises kSystemPromises;
