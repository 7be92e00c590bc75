// Loading and saving of the game's data files: models, glyphs, best score and settings.
#pragma once

// Seeds the random source as runMode says (from the clock, noting the seed there, or with its seed), loads the models
// and the glyph font, and takes the best score and the settings the run starts from: read from their files and noted
// in runMode.start, or runMode's given start (a demo's). Returns 0, or 1 with the failure recorded.
int LoadGameData();
// Writes the best score and the settings back, unless runMode says the run saves nothing.
void SaveGameData();
// Frees the models and the glyphs that LoadGameData loaded.
void FreeGameModels();
