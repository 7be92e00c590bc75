// Platform contract, system services: process exit, the millisecond clock, the library probe and the message box.
#pragma once

#include <cstdint>
#include <cstdio>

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

// Durable files.
// Flushes a stream and has the system write its data through to the disk. Returns 0, or the error number.
int PlatSyncFile(FILE* file);
// Renames a file over another, replacing it where it exists, and has the system write the change of names through
// to the disk. Returns 0, or the error number (nothing is renamed then).
int PlatReplaceFile(const char* from, const char* to);
