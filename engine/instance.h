// Placed copies of models: placement, the camera, and drawing through the clipper and the back end.
#pragma once

#include "engine/matrix.h"
#include "engine/model.h"

struct Instance {
    Model* model;  // none: not in use
    Vec3 pos;
    Vec3 viewPos;
    int32_t angle;
    Matrix world;
};

extern const Matrix* cameraView;

void SetViewMatrix(const Matrix* matrix);
void PlaceInstance(Instance* instance);
void DrawInstance(Instance* instance);
float FaceOrientation(const Face* face);
// True when every vertex within radius of a model's origin, drawn through the local matrix (model to camera space),
// is sure to lie inside every clip plane, so that the instance's faces need no clipping.
bool SphereInsidePlanes(const Matrix* local, float radius);
