#pragma once

#include <string>

// Points of a run where a test may stop it, to see what a signal or a kill leaves there: a test
// sets a hook in a child process that runs the tool; a normal run sets none and passes them by.
enum class TStopPoint {
  FileClosed,     // an output is complete under its temporary name
  FileCommitted,  // an output took its final name
};

using TStopHook = void (*)(TStopPoint point, const std::string& path);

void SetStopHook(TStopHook hook);

// Calls the hook, if one is set, with the output's final path.
void ReachStopPoint(TStopPoint point, const std::string& path);
