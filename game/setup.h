// Game set-up, zone starts, the end of a game and the relighting of the game's models.
#pragma once

void NewGame();
void StartZone();
void EndGame();
void RelightModels();
