// Storage of the entity table, the forest and the game-wide variables: static, zero at start-up.
#include "game/world.h"

Bike bikes[BIKE_SLOTS];
int32_t bikeCount;
Bike* player;

Instance trees[MAX_TREES];
int32_t treeCount;

Model* treeModel;
Model* shotModel;
Model* bikeModel;
Model* bikeModel2;

int32_t zone;
char zoneLabel[12];
float zoneLabelWidth;
int32_t zoneBonus;
int32_t zonesBeforeBonus;
int32_t zoneClear;
int32_t crashTimer;
int32_t highScore;
int32_t enginePitch;
float ambientLevel;
float fadeDistance;

void SetCamera(Bike* bike)
{
    player = bike;
    SetViewMatrix(&bike->view);
}
