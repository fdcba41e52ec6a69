/*
 * Holds one hook for the whole process, atomic because threads may share it.
 */
#include "platform/stop_points.h"

#include <atomic>

namespace {

std::atomic<TStopHook> gStopHook{nullptr};

}  // namespace

void SetStopHook(TStopHook hook) { gStopHook = hook; }

void ReachStopPoint(TStopPoint point, const std::string& path) {
  // Loaded once, so the pointer tested is the pointer called.
  if (const TStopHook hook = gStopHook.load()) hook(point, path);
}
