// Test helper: a fresh folder under the system's temporary folder, on every system the tests run on.
#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// Makes a new, empty folder whose name begins with prefix. Returns its path with forward slashes, or an empty
// string when none could be made.
inline std::string MakeTemporaryFolder(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return "";
    std::mt19937 names(std::random_device{}() ^
                       static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder = base / (prefix + std::to_string(names()));
        if (std::filesystem::create_directory(folder, error))
            return folder.generic_string();
    }
    return "";
}
