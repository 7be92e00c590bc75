// Directional light, ambient level and distance-fade depth; per-vertex brightness of a model.
#pragma once

#include "engine/model.h"

extern Vec3 lightDir;
extern float ambient;
extern float fadeDepth;

void SetLightDirection(float x, float y, float z);
void SetAmbient(float level);
void SetFadeDistance(float depth);
void LightModel(Model* model);
