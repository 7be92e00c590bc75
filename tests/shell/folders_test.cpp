// Tests of finding the data set and choosing the save folder, through the double's folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files.h"
#include "platform/failure.h"
#include "platform/test/double.h"
#include "shell/folders.h"

namespace {

// Folders under a temporary root: work (the working folder), exe (the program's), installed, given (for --data),
// user (the user's own folder, made on the first save).
enum Holds { NOTHING, DATA_SET, ALL_BUT_BIKE };

struct LookupCase {
    const char* name;
    Holds work, exe, installed, given;
    const char* requested;  // relative to work; none when not given
    bool installedKnown;    // the system names an installed folder
    bool userKnown;         // the system names a user folder
    bool dataUnwritable;    // the data folder refuses writing
    int result;
    int source;
    const char* entered;  // the working folder afterwards
    const char* saves;    // "" beside the data set, or "user"
    const char* failure;  // the failure line after the root's path, or ""
};

// Makes the folder, whose parent must already exist, and fills it unless it is to hold NOTHING.
// WriteDataSet writes into the working folder, so it steps in and then back out. This leaves the
// caller's working folder as it was. ALL_BUT_BIKE then deletes bike.wfm to leave an incomplete
// set.
void Fill(const std::string& folder, Holds holds)
{
    std::filesystem::create_directory(folder);
    if (holds == NOTHING)
        return;
    std::filesystem::path back = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    WriteDataSet();
    if (holds == ALL_BUT_BIKE)
        std::filesystem::remove("bike.wfm");
    std::filesystem::current_path(back);
}

TEST(Folders, LookupOrderAndSaveFolder)
{
    // In the failure lines, '@' stands for the temporary root. The file named is the one missing
    // from the working folder: bike.wfm where work holds all but the bike, tree1.wfm where it
    // holds nothing. A requested folder that lacks a file fails on its own error rather than
    // falling back, and the working folder stays at work.
    const LookupCase cases[] = {
        {"the working folder first", DATA_SET, DATA_SET, DATA_SET, NOTHING, nullptr, true, true, false, 0, DATA_WORKING,
         "work", "", ""},
        {"a working folder without the whole set: the program's folder", ALL_BUT_BIKE, DATA_SET, DATA_SET, NOTHING,
         nullptr, true, true, false, 0, DATA_EXECUTABLE, "exe", "", ""},
        {"then the installed folder, with the saves per user", NOTHING, ALL_BUT_BIKE, DATA_SET, NOTHING, nullptr, true,
         true, false, 0, DATA_INSTALLED, "installed", "user", ""},
        {"installed, but the system names no user folder: the saves stay beside", NOTHING, NOTHING, DATA_SET, NOTHING,
         nullptr, true, false, false, 0, DATA_INSTALLED, "installed", "", ""},
        {"an unwritable working folder: the saves per user", DATA_SET, NOTHING, NOTHING, NOTHING, nullptr, true, true,
         true, 0, DATA_WORKING, "work", "user", ""},
        {"an unwritable program folder: the saves per user", NOTHING, DATA_SET, NOTHING, NOTHING, nullptr, true, true,
         true, 0, DATA_EXECUTABLE, "exe", "user", ""},
        {"nowhere", ALL_BUT_BIKE, NOTHING, NOTHING, NOTHING, nullptr, true, true, false, 1, DATA_NOT_FOUND, "work", "",
         "cannot find the data set: bike.wfm: not in the working folder, beside the program or in @/installed"},
        {"nowhere, on a system without an installed folder", NOTHING, NOTHING, DATA_SET, NOTHING, nullptr, false, true,
         false, 1, DATA_NOT_FOUND, "work", "",
         "cannot find the data set: tree1.wfm: not in the working folder nor beside the program"},
        {"a requested folder wins over every other", DATA_SET, DATA_SET, DATA_SET, DATA_SET, "../given", true, true,
         false, 0, DATA_REQUESTED, "given", "", ""},
        {"the installed folder requested by name: the saves per user", NOTHING, NOTHING, DATA_SET, NOTHING,
         "../installed/", true, true, false, 0, DATA_REQUESTED, "installed", "user", ""},
        {"a requested folder that the player cannot write: the saves per user", DATA_SET, NOTHING, NOTHING, DATA_SET,
         "../given", true, true, true, 0, DATA_REQUESTED, "given", "user", ""},
        {"a requested folder without the whole set is not passed over", DATA_SET, DATA_SET, DATA_SET, ALL_BUT_BIKE,
         "../given", true, true, false, 1, DATA_REQUESTED, "work", "",
         "cannot find the data set: ../given/bike.wfm: No such file or directory"},
        {"a requested folder that does not exist", DATA_SET, NOTHING, NOTHING, NOTHING, "../absent", true, true, false,
         1, DATA_REQUESTED, "work", "", "cannot find the data set: ../absent/tree1.wfm: No such file or directory"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh root, so no folder, data file or user folder from the previous row
        // is seen; the destructor deletes it at the end of the iteration.
        WorkingFolder root;
        const std::string& at = root.path();
        Fill(at + "/work", c.work);
        Fill(at + "/exe", c.exe);
        Fill(at + "/installed", c.installed);
        Fill(at + "/given", c.given);
        // Entered only after every Fill, because the requested paths such as "../given" are
        // relative to work.
        std::filesystem::current_path(at + "/work");
        dbl::ResetCore();
        dbl::folders.executableFolder = at + "/exe";
        dbl::folders.installedDataFolder = c.installedKnown ? at + "/installed" : "";
        dbl::folders.userDataFolder = c.userKnown ? at + "/user" : "";
        // "." names whichever folder is the working one when the check runs. After the data folder
        // is entered it is that folder that refuses writing, as the row with the unwritable
        // program folder shows.
        if (c.dataUnwritable)
            dbl::folders.unwritable = {"."};
        ClearFailure();

        std::string folder, missing;
        // FindDataFolder must leave the working folder in work, since SetUpFolders runs next from
        // there; only its source is checked.
        EXPECT_EQ(FindDataFolder(c.requested, &folder, &missing), c.source);
        EXPECT_EQ(SetUpFolders(c.requested), c.result);
        EXPECT_EQ(std::filesystem::current_path(), at + "/" + c.entered);
        // An empty c.saves means saveFolder stays empty, so the saves are written beside the data
        // set.
        EXPECT_EQ(saveFolder, c.saves[0] ? at + "/" + c.saves : "");
        std::string failure = c.failure;
        // The root's name is known only at run time, so '@' is replaced with it here.
        if (size_t root = failure.find('@'); root != std::string::npos)
            failure.replace(root, 1, at);
        EXPECT_EQ(FailureLine(), failure.empty() ? "" : "vollenbrak3d: " + failure);
        // Looking never writes, and the user's folder waits for the first save.
        EXPECT_FALSE(std::filesystem::exists(at + "/user"));
        // saveFolder is a global that SetUpFolders sets; it is cleared so the next row starts
        // without one.
        saveFolder.clear();
    }
    // Clears the last row's failure so no later test sees it.
    ClearFailure();
}

TEST(Folders, SavePathsAndTheFolderMadeOnFirstUse)
{
    WorkingFolder root;
    dbl::ResetCore();
    saveFolder.clear();
    // With no save folder, a save path is the bare name, relative to the working folder.
    EXPECT_EQ(SavePath("highscore.dat"), "highscore.dat");
    // With no save folder, nothing is created.
    PrepareSaveFolder();
    EXPECT_TRUE(dbl::CallsStartingWith("CreatePrivateFolder").empty());
    // Two levels under a fresh root, neither of which exists yet.
    saveFolder = root.path() + "/share/vollenbrak3d";
    EXPECT_EQ(SavePath("settings.dat"), root.path() + "/share/vollenbrak3d/settings.dat");
    PrepareSaveFolder();
    EXPECT_EQ(dbl::CallsStartingWith("CreatePrivateFolder"),
              std::vector<std::string>{"CreatePrivateFolder " + saveFolder});
    // The folder exists afterwards, so its parent share was made along with it.
    EXPECT_TRUE(std::filesystem::is_directory(saveFolder));
    saveFolder.clear();
}

}  // namespace
