// The web layer's system services: exit routines, the clock and sleep, the message box, folders and the saves that
// persist in the site's IndexedDB.
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/failure.h"
#include "platform/openal/openal_device.h"
#include "platform/system.h"
#include "platform/web/web.h"

namespace {

// The folders the page mounts before the program starts: the data set, packed with the program, and the saves,
// kept in the site's IndexedDB.
const char* const DATA_FOLDER = "/data";
const char* const SAVE_FOLDER = "/save";

bool Under(const char* path, const char* folder)
{
    size_t length = std::strlen(folder);
    return std::strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

}  // namespace

// Writes the save folder through to IndexedDB. The writes queue behind each other; the first that fails puts the
// failure line on the page and the console, and the game goes on. The page waits for them before it shows the end.
// clang-format off
EM_JS(void, WebSyncSaves, (), {
    Module.vbSyncs = (Module.vbSyncs || Promise.resolve()).then(() => new Promise((done) => {
        FS.syncfs(false, (error) => {
            if (error && !Module.vbSavesRefused) {
                Module.vbSavesRefused = true;
                const reason = error.message || (error.errno !== undefined ? 'error ' + error.errno : String(error));
                Module.printErr('vollenbrak3d: cannot keep the saves: IndexedDB: ' + reason);
            }
            done();
        });
    }));
});
// clang-format on

// A message box is a line on the page: the browser's own box would stop the page, and nothing waits for it.
// clang-format off
EM_JS(void, WebNote, (const char* text), {
    Module.print(UTF8ToString(text).split(String.fromCharCode(10)).filter((line) => line).join(' '));
});
// clang-format on

// The program's one module; the handle only has to be distinct from none.
struct PlatInstance {
    int unused;
};

namespace {

void (*saveOnSessionEnd)();

}  // namespace

void PlatOnSessionEnd(void (*save)())
{
    saveOnSessionEnd = save;
}

void WebSaveOnLeaving()
{
    if (void (*save)() = saveOnSessionEnd) {
        saveOnSessionEnd = nullptr;
        save();
    }
}

int PlatReadyProcess()
{
    return 0;
}

int PlatStartSystem()
{
    WebListen();
    return 0;
}

PlatInstance* PlatModuleInstance()
{
    static PlatInstance module;
    return &module;
}

int PlatStartupShowCommand()
{
    return PLAT_SW_SHOWNORMAL;
}

void PlatConnectStreams()
{
    // The page prints both streams; they always lead there.
}

int PlatAtExit(void (*routine)())
{
    // The program is built to run its exit routines when its main returns.
    return std::atexit(routine) == 0 ? 0 : 1;
}

uint64_t PlatGetMicroseconds()
{
    // The page's monotonic clock (performance.now), from the page's start.
    return static_cast<uint64_t>(emscripten_get_now() * 1000.0);
}

uint32_t PlatGetTickCount()
{
    return static_cast<uint32_t>(PlatGetMicroseconds() / 1000u);
}

void PlatSleepUntil(uint64_t microseconds)
{
    // The browser runs the page meanwhile; its timers wake no earlier than asked, in whole milliseconds.
    while (PlatGetMicroseconds() < microseconds) {
        const uint64_t left = microseconds - PlatGetMicroseconds();
        emscripten_sleep(static_cast<unsigned int>((left + 999u) / 1000u));
    }
}

void PlatSleep(uint32_t milliseconds)
{
    // The browser runs the page meanwhile: its events, the picture drawn, the sound.
    emscripten_sleep(milliseconds);
}

PlatLibrary* PlatLoadLibrary(const char*)
{
    // A page loads no native library.
    return nullptr;
}

void PlatFreeLibrary(PlatLibrary*) {}

void PlatMessageBox(const char* text, const char*)
{
    WebNote(text);
}

std::string PlatExecutableFolder()
{
    return DATA_FOLDER;
}

std::string PlatInstalledDataFolder()
{
    return DATA_FOLDER;
}

std::string PlatUserDataFolder()
{
    return SAVE_FOLDER;
}

int PlatFolderWritable(const char* folder)
{
    // Only what is written under the save folder outlives the page.
    return folder != nullptr && Under(folder, SAVE_FOLDER) ? 1 : 0;
}

int PlatCreatePrivateFolder(const char* folder)
{
    std::string path = folder;
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0700);
    mkdir(path.c_str(), 0700);
    struct stat info;
    return stat(folder, &info) == 0 && S_ISDIR(info.st_mode) ? 0 : 1;
}

int PlatSyncFile(FILE* file)
{
    return std::fflush(file) != 0 ? errno : 0;
}

int PlatReplaceFile(const char* from, const char* to)
{
    if (std::rename(from, to) != 0)
        return errno;
    if (Under(to, SAVE_FOLDER))
        WebSyncSaves();
    return 0;
}

void PlatOpenalQuietLibraries()
{
    // Emscripten's OpenAL prints nothing as it opens.
}
