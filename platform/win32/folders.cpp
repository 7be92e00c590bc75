// The Win32 layer's folders: the program's own folder and the user's save folder under the roaming application data.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "platform/system.h"

namespace {

// The per-user folder's name under the user's application data.
const char* const USER_FOLDER_NAME = "Vollenbrak3d";

bool IsFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

std::string PlatExecutableFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return std::string();
    std::string program(path, length);
    size_t separator = program.find_last_of("\\/");
    if (separator == std::string::npos)
        return std::string();
    return program.substr(0, separator);
}

std::string PlatInstalledDataFolder()
{
    // The game is unpacked and run where it lies: no installed copy keeps its data set elsewhere.
    return std::string();
}

std::string PlatUserDataFolder()
{
    char appData[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData) != S_OK)
        return std::string();
    return std::string(appData) + "\\" + USER_FOLDER_NAME;
}

int PlatFolderWritable(const char* folder)
{
    // The folder's permissions are for the system to judge (access lists, a read-only medium): make a file there
    // and let it go again.
    std::string probe = std::string(folder) + "\\vollenbrak3d-" + std::to_string(GetCurrentProcessId()) + ".tmp";
    HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(file);
    return 1;
}

int PlatCreatePrivateFolder(const char* folder)
{
    // Each missing folder along the path is made in turn, from the outermost. The user's application data is
    // theirs alone already, and the new folders inherit that.
    std::string path(folder);
    for (size_t at = 0; at < path.size(); ++at)
        if (IsSeparator(path[at]) && at > 0 && path[at - 1] != ':' && !IsSeparator(path[at - 1]))
            CreateDirectoryA(path.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(path.c_str(), nullptr);
    return IsFolder(path) ? 0 : 1;
}
