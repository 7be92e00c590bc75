// Finding the data set, entering its folder, and choosing the folder of the saves.
#include "shell/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/failure.h"
#include "platform/system.h"
#include "shell/dataset.h"

std::string saveFolder;

namespace {

std::string InFolder(const std::string& folder, const char* name)
{
    return folder == "." ? std::string(name) : folder + "/" + name;
}

// 1 when every model file of the data set (the files the game cannot start without; the sounds are optional) opens for
// reading in the folder; else the first that does not, and why.
int HoldsDataSet(const std::string& folder, std::string* missing, int* error)
{
    for (const char* name : MODEL_FILES) {
        std::string path = InFolder(folder, name);
        errno = 0;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            *missing = path;
            *error = errno;
            return 0;
        }
        std::fclose(file);
    }
    return 1;
}

}  // namespace

int FindDataFolder(const char* requested, std::string* folder, std::string* missing)
{
    int error = 0;
    if (requested) {
        *folder = requested;
        return DATA_REQUESTED;
    }
    *folder = ".";
    if (HoldsDataSet(*folder, missing, &error))
        return DATA_WORKING;
    std::string ignored;
    *folder = PlatExecutableFolder();
    if (!folder->empty() && HoldsDataSet(*folder, &ignored, &error))
        return DATA_EXECUTABLE;
    *folder = PlatInstalledDataFolder();
    if (!folder->empty() && HoldsDataSet(*folder, &ignored, &error))
        return DATA_INSTALLED;
    *folder = ".";
    return DATA_NOT_FOUND;
}

int SetUpFolders(const char* requested)
{
    saveFolder.clear();
    std::string folder;
    std::string missing;
    int source = FindDataFolder(requested, &folder, &missing);
    const std::string installed = PlatInstalledDataFolder();
    if (source == DATA_NOT_FOUND) {
        std::string where = installed.empty() ? "not in the working folder nor beside the program"
                                              : "not in the working folder, beside the program or in " + installed;
        RecordFailure("cannot find the data set", missing.c_str(), where.c_str());
        return 1;
    }
    int error = 0;
    if (source == DATA_REQUESTED && !HoldsDataSet(folder, &missing, &error)) {
        RecordFailure("cannot find the data set", missing.c_str(), std::strerror(error));
        return 1;
    }
    if (source != DATA_WORKING) {
        std::error_code failure;
        std::filesystem::current_path(folder, failure);
        if (failure) {
            RecordFailure("cannot enter the data folder", folder.c_str(), failure.message().c_str());
            return 1;
        }
    }
    // The saves stay beside the data set wherever the player may write; an installed game keeps them per user,
    // however its folder was named.
    std::error_code unknown;
    bool isInstalled =
        source == DATA_INSTALLED || (!installed.empty() && std::filesystem::equivalent(".", installed, unknown));
    if (isInstalled || !PlatFolderWritable("."))
        saveFolder = PlatUserDataFolder();
    return 0;
}

std::string SavePath(const char* name)
{
    return saveFolder.empty() ? std::string(name) : saveFolder + "/" + name;
}

void PrepareSaveFolder()
{
    if (!saveFolder.empty())
        PlatCreatePrivateFolder(saveFolder.c_str());
}
