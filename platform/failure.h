// The one line that says why the program stops: the failing step records it, the platform's entry prints it.
#pragma once

// Records what failed, on which file or device, and why: "cannot read model", "tree1.wfm", "No such file or
// directory". The first failure recorded is the one kept: it is the cause, what fails after it follows from it.
void RecordFailure(const char* what, const char* object, const char* reason);
// The recorded failure as "vollenbrak3d: <what>: <object>: <reason>", or an empty string when none was recorded.
const char* FailureLine();
// Forgets the recorded failure (for tests that start the game more than once).
void ClearFailure();
