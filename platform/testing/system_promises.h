#pragma once

// What the system the tests run on offers, for cases that hold on some systems only.
enum class TSystemFeature {
  // Forked child processes, and the signals and descriptors handed to them.
  ChildProcesses,
  // Limits on a process's file size and address space.
  ResourceLimits,
  // Permission bits and owners of files, and users that they shut out.
  PermissionBits,
  // Symbolic links, followed and kept as links.
  SymbolicLinks,
  // Hard links, kept when a file is replaced.
  HardLinks,
  // Named pipes (FIFOs) in the file system.
  Fifos,
  // Device files such as /dev/full and /dev/stdout.
  DeviceFiles,
  // File names of any bytes but '/' and NUL, UTF-8 or not.
  AnyNameBytes,
  // File names that differ in case alone name different files.
  CaseSensitiveNames,
  // New files without a name until they are complete (Linux's O_TMPFILE).
  UnnamedFiles,
  // A graphical display that environment variables name (DISPLAY, WAYLAND_DISPLAY).
  DisplayVariables,
};

// Why the system lacks feature, or nullptr when it has it.
const char* WhyLacking(TSystemFeature feature);

// Skips the running case, giving the reason, on a system that lacks feature.
#define SKIP_WITHOUT(feature)                                                        \
  if (const char* lacking = WhyLacking(TSystemFeature::feature); lacking != nullptr) \
  GTEST_SKIP() << lacking
