// The bike record, the entity table, the forest and the game-wide variables.
#pragma once

#include <cstdint>

#include "engine/instance.h"
#include "engine/matrix.h"
#include "engine/model.h"

struct Bike;
typedef void (*BikeRoutine)(Bike* bike);

struct Bike {
    Matrix view;
    Vec3 pos;
    Vec3 dir;
    float speed;
    int32_t heading;
    int32_t lives;
    int32_t score;
    int32_t shotTimer;
    int32_t inControl;
    int32_t accelerate;
    int32_t fire;
    int32_t steer;
    BikeRoutine update;
    BikeRoutine savedUpdate;
    Instance instance;
};

constexpr int BIKE_SLOTS = 3;
constexpr int MAX_TREES = 300;
// The forest is a square tile of this side centred on the player: trees are planted across it and a tree that
// falls more than half a side behind moves a whole side ahead.
constexpr int32_t FOREST_TILE = 400;

extern Bike bikes[BIKE_SLOTS];
extern int32_t bikeCount;
extern Bike* player;

extern Instance trees[MAX_TREES];
extern int32_t treeCount;

extern Model* treeModel;
extern Model* shotModel;
extern Model* bikeModel;
extern Model* bikeModel2;

extern int32_t zone;
extern char zoneLabel[12];
extern float zoneLabelWidth;
extern int32_t zoneBonus;
extern int32_t zonesBeforeBonus;
extern int32_t zoneClear;
extern int32_t crashTimer;
extern int32_t highScore;
extern int32_t enginePitch;
extern float ambientLevel;
extern float fadeDistance;

// Makes a bike the player and its view matrix the camera through which the engine draws.
void SetCamera(Bike* bike);
