/*
 * Answers for Windows that it lacks each feature of TSystemFeature, so a case that begins with
 * SKIP_WITHOUT is skipped with the returned text as its reason. The texts are string literals, so
 * the pointers stay valid for the whole run.
 */
#include "platform/testing/system_promises.h"

const char* WhyLacking(TSystemFeature feature) {
  // Without a default label, a compiler that warns about unhandled enumerators can point out a
  // feature added later.
  switch (feature) {
    case TSystemFeature::ChildProcesses:
      return "Windows cannot fork a child process";
    case TSystemFeature::ResourceLimits:
      return "Windows has no per-process limit on file size or address space";
    case TSystemFeature::PermissionBits:
      return "Windows has no permission bits or owners of this kind (the read-only attribute "
             "has cases of its own)";
    case TSystemFeature::SymbolicLinks:
      return "Windows makes no promise for symbolic links";
    case TSystemFeature::HardLinks:
      return "Windows makes no promise for hard links";
    case TSystemFeature::Fifos:
      return "Windows has no named pipes in the file system";
    case TSystemFeature::DeviceFiles:
      return "Windows has no device files such as /dev/full";
    case TSystemFeature::AnyNameBytes:
      return "Windows file names are UTF-16 text without \\ / : * ? \" < > |";
    case TSystemFeature::CaseSensitiveNames:
      return "Windows file names ignore case, so names equal but for case are one file";
    case TSystemFeature::UnnamedFiles:
      return "Windows cannot make a file without a name; a new one has a hidden temporary name";
    case TSystemFeature::DisplayVariables:
      return "Windows always has its desktop; no environment variable names a display";
  }
  // Reached only by a value with no label above. It is not null, so such a case is skipped rather
  // than run.
  return "unknown feature";
}
