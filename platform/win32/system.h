// The Win32 layer's own system helpers.
#pragma once

// The system's text for an error code, without a line break or final full stop.
const char* Win32ErrorText(unsigned long code);
