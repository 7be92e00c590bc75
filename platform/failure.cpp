// The recorded failure and its one line.
#include "platform/failure.h"

#include <cstdio>

// Zero-initialised, so it stays empty until the first RecordFailure; snprintf cuts a longer line
// to 511 characters.
static char failureLine[512];

void RecordFailure(const char* what, const char* object, const char* reason)
{
    if (failureLine[0] != '\0')
        return;
    // A null or empty object drops its field: "vollenbrak3d: what: reason".
    if (object != nullptr && object[0] != '\0')
        std::snprintf(failureLine, sizeof failureLine, "vollenbrak3d: %s: %s: %s", what, object, reason);
    else
        std::snprintf(failureLine, sizeof failureLine, "vollenbrak3d: %s: %s", what, reason);
}

const char* FailureLine()
{
    return failureLine;
}

void ClearFailure()
{
    failureLine[0] = '\0';
}
