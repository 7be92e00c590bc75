// Platform contract, system services: process exit, the millisecond clock, the library probe, the message box and
// file replacement.
#pragma once

#include <cstdint>

struct PlatLibrary;

// Process exit: routines run last-registered-first after the entry point returns.
// Returns 0 when the routine was registered.
int PlatAtExit(void (*routine)());

// Miscellaneous system services.
// Loads a shared library by its base name ("glide3x"); none when it is not present.
PlatLibrary* PlatLoadLibrary(const char* name);
void PlatFreeLibrary(PlatLibrary* library);
// Shows a message box with one OK button, owned by no window, and waits until it is dismissed.
void PlatMessageBox(const char* text, const char* caption);
// Milliseconds since some fixed moment, as an unsigned 32-bit count that wraps.
uint32_t PlatGetTickCount();

// Gives the file `from` the name `to` in one step, replacing the file of that name if there is one.
// Returns 0 on success; on failure the file `to` is as it was.
int PlatReplaceFile(const char* from, const char* to);
