/*
 * Stands in for the POSIX file helpers by raising std::logic_error, so a case that forgot to skip
 * fails with the name of what is lacking.
 */
#include <stdexcept>

#include "platform/testing/posix_files.h"

namespace {

// Being noreturn, it lets the functions below that have a result end without a return statement.
[[noreturn]] void Lacking(const char* what) {
  throw std::logic_error(std::string("Windows has no ") + what);
}

}  // namespace

void MakeFifo(const std::string&) { Lacking("FIFOs"); }

std::string ReadFifoAround(const std::string&, const std::function<void()>&) { Lacking("FIFOs"); }

TOwner OwnerOf(const std::string&) { Lacking("POSIX owners"); }

void SetOwner(const std::string&, TOwner) { Lacking("POSIX owners"); }

unsigned SetUmask(unsigned) { Lacking("file mode creation mask"); }

int OpenForWriting(const std::string&) { Lacking("descriptors to hand to a child"); }

TPipe MakePipe() { Lacking("descriptors to hand to a child"); }

void CloseDescriptor(int) { Lacking("descriptors to hand to a child"); }

std::string ReadToEnd(int) { Lacking("descriptors to hand to a child"); }

// Answers instead of raising, so tests can ask this on any system.
bool RunningAsRoot() { return false; }
