// Loading and saving of the game's data files: models, glyphs, best score and settings.
#pragma once

int LoadGameData();
void SaveGameData();
