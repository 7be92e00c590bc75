// The directional light, the ambient level, the fade depth and per-vertex brightness.
#include "engine/light.h"

#include <cmath>

Vec3 lightDir;
float ambient;
float fadeDepth;

void SetLightDirection(float x, float y, float z)
{
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return;
    // Kept pointing towards the light, against the direction in which it travels.
    lightDir = Vec3{-x / length, -y / length, -z / length};
}

void SetAmbient(float level)
{
    ambient = level;
}

void SetFadeDistance(float depth)
{
    fadeDepth = depth;
}

void LightModel(Model* model)
{
    for (int32_t i = 0; i < model->vertexCount; ++i) {
        const Vec3& n = model->normals[i].worldNormal;
        float s = n.x * lightDir.x + n.y * lightDir.y + n.z * lightDir.z;
        if (!(s >= 0))
            s = 0;
        float v = ambient + s;
        if (v > 1)
            v = 1;
        model->vertices[i].light = v;
    }
}
