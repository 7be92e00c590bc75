// The SDL layer's folders on Linux: the program's own folder, the installed data folder and the user's save folder.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/system.h"

namespace {

// The per-user folder's name under the user's data home.
const char* const USER_FOLDER_NAME = "vollenbrak3d";

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string PlatExecutableFolder()
{
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return std::string();
    std::string program(path, static_cast<size_t>(length));
    size_t slash = program.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : program.substr(0, slash);
}

std::string PlatInstalledDataFolder()
{
    return VB_INSTALLED_DATA_DIR;
}

// $XDG_DATA_HOME/vollenbrak3d when XDG_DATA_HOME is an absolute path, else ~/.local/share/vollenbrak3d.
std::string PlatUserDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(dataHome))
        return std::string(dataHome) + "/" + USER_FOLDER_NAME;
    const char* home = std::getenv("HOME");
    if (!IsAbsolute(home)) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!IsAbsolute(home))
        return std::string();
    std::string folder(home);
    if (folder.back() != '/')
        folder += '/';
    return folder + ".local/share/" + USER_FOLDER_NAME;
}

int PlatFolderWritable(const char* folder)
{
    return access(folder, W_OK | X_OK) == 0 ? 1 : 0;
}

int PlatCreatePrivateFolder(const char* folder)
{
    std::string path(folder);
    // Each missing folder along the path is made in turn, from the outermost.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return 1;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return 1;
    return IsFolder(path) ? 0 : 1;
}
