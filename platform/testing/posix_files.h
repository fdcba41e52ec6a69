#pragma once

#include <functional>
#include <string>

// File kinds and attributes of POSIX systems, for the cases that skip elsewhere
// (SKIP_WITHOUT(Fifos), SKIP_WITHOUT(PermissionBits)); there each call raises std::logic_error.

// Makes a FIFO at path, for its owner only.
void MakeFifo(const std::string& path);

// Opens the FIFO at path for reading without waiting for a writer, runs write, and returns the
// bytes it left in the FIFO.
std::string ReadFifoAround(const std::string& path, const std::function<void()>& write);

struct TOwner {
  unsigned User;
  unsigned Group;
  bool operator==(const TOwner&) const = default;
};
TOwner OwnerOf(const std::string& path);
void SetOwner(const std::string& path, TOwner owner);

// Sets the process's file mode creation mask and returns the one before.
unsigned SetUmask(unsigned mask);

// Descriptors, for a program started with its standard output on one
// (TProgramStart::OutDescriptor).
int OpenForWriting(const std::string& path);
struct TPipe {
  int Read;
  int Write;
};
TPipe MakePipe();
void CloseDescriptor(int fd);
// Everything read from fd until its end; fd is closed.
std::string ReadToEnd(int fd);

// Whether the tests run as root, whom permission bits do not stop.
bool RunningAsRoot();
