#pragma once

// What the DLL keeps of itself: its instance, for its own path, and the count of its objects
// and locks, which says whether it may be unloaded.

#include <windows.h>

#include <string>

void SetModuleInstance(HINSTANCE instance);
// The DLL's own path.
std::wstring ModulePath();
// Adds delta to the count of live objects and server locks; returns the count.
long ModuleObjects(long delta);
