// Where the game's files live: the folder of the data set, which becomes the working folder, and that of the saves.
#pragma once

#include <string>

// Where the data set was found.
enum DataSource {
    DATA_REQUESTED,   // the folder named on the command line or in the environment
    DATA_WORKING,     // the working folder
    DATA_EXECUTABLE,  // the program's own folder
    DATA_INSTALLED,   // the installed data folder
    DATA_NOT_FOUND
};

// The folder that the saves live in; empty for the working folder, beside the data set.
extern std::string saveFolder;

// The folder to run in: the requested one when given, else the first of the working folder, the program's folder
// and the installed data folder that holds the data set (the four model files). Returns a DataSource and sets
// folder ("." for the working folder); sets missing to the first model file that a folder without it lacks.
int FindDataFolder(const char* requested, std::string* folder, std::string* missing);
// Makes the folder holding the data set the working folder, and chooses where the saves live: beside the data set,
// unless that is the installed data folder or a folder this program cannot write, where they go to the user's own
// folder. Returns 0, or 1 with the failure recorded.
int SetUpFolders(const char* requested);
// The path of a save file ("highscore.dat") in the save folder.
std::string SavePath(const char* name);
// Makes sure that the save folder exists; the user's own folder is made on the first save.
void PrepareSaveFolder();
