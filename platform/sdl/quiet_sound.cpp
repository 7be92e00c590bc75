// The Linux layer's part in opening the OpenAL device: the sound libraries kept quiet as they look for a device.
#include <dlfcn.h>

#include <cstdlib>

#include "platform/openal/openal_device.h"

namespace {

// alsa-lib's error handler; its messages are formatted from the last argument on.
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int error, const char* format, ...);

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Without a sound card the game runs silent, as it should, but the libraries say so on stderr as they look for a
// device: alsa-lib in eight lines, OpenAL Soft in one more. OpenAL Soft's log is silenced unless the player has set
// ALSOFT_LOGLEVEL, which it reads when first used; alsa-lib's messages are dropped. alsa-lib is found at run time, as
// OpenAL Soft finds it, so that the game does not link it; it stays loaded, so the handler stays set.
void PlatOpenalQuietLibraries()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        typedef int (*SetHandler)(AlsaErrorHandler);
        if (SetHandler setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            setHandler(DropAlsaMessage);
    }
}
