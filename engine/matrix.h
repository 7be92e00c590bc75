// Angle tables and the 12-float affine matrices used for placement and viewing.
#pragma once

#include <cstdint>

constexpr int ANGLE_STEPS = 1024;

// m[0..2]: image of the x axis, m[3..5]: of the y axis, m[6..8]: of the z axis, m[9..11]: the translation.
struct Matrix {
    float m[12];
};

// 1024 entries each, made by BuildTrigTables; indexed by an angle's low 10 bits.
extern float* cosTable;
extern float* sinTable;
extern Matrix identityMatrix;

constexpr float VIEW_SCALE_X = 1.1033605f;
constexpr float VIEW_SCALE_Y = 1.4711066f;

void BuildTrigTables();
void FreeTrigTables();

void TransformPoint(const Matrix* matrix, float x, float y, float z, float& outX, float& outY, float& outZ);
Matrix* MatrixRotateY(Matrix* out, int32_t angle);
Matrix* MatrixTranslate(Matrix* out, float tx, float ty, float tz);
// c must be distinct from a and b.
void MatrixMultiply(const Matrix* a, const Matrix* b, Matrix* c);
Matrix* BuildViewMatrix(Matrix* out, float px, float py, float pz, float dx, float dy, float dz);
