// Angle tables, the identity matrix and the 12-float affine matrix routines.
#include "engine/matrix.h"

#include <new>

#include "engine/detmath.h"
#include "platform/system.h"

float* cosTable;
float* sinTable;
Matrix identityMatrix;

void BuildTrigTables()
{
    PlatAtExit(FreeTrigTables);
    cosTable = new (std::nothrow) float[ANGLE_STEPS];
    sinTable = new (std::nothrow) float[ANGLE_STEPS];
    if (cosTable == nullptr || sinTable == nullptr) {
        FreeTrigTables();
        return;
    }
    // The angle constant is the ten-digit 3.141592654, so a quarter turn has a cosine just below zero.
    for (int i = 0; i < ANGLE_STEPS; ++i) {
        double a = i * 0.001953125 * 3.141592654;
        cosTable[i] = static_cast<float>(DetCos(a));
        sinTable[i] = static_cast<float>(DetSin(a));
    }
    identityMatrix = Matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
}

void FreeTrigTables()
{
    delete[] cosTable;
    cosTable = nullptr;
    delete[] sinTable;
    sinTable = nullptr;
}

void TransformPoint(const Matrix* matrix, float x, float y, float z, float& outX, float& outY, float& outZ)
{
    const float* m = matrix->m;
    float rx = m[0] * x + m[3] * y + m[6] * z + m[9];
    float ry = m[1] * x + m[4] * y + m[7] * z + m[10];
    float rz = m[2] * x + m[5] * y + m[8] * z + m[11];
    outX = rx;
    outY = ry;
    outZ = rz;
}

Matrix* MatrixRotateY(Matrix* out, int32_t angle)
{
    float c = cosTable[angle & (ANGLE_STEPS - 1)];
    float s = sinTable[angle & (ANGLE_STEPS - 1)];
    *out = identityMatrix;
    out->m[0] = c;
    out->m[2] = s;
    out->m[6] = -s;
    out->m[8] = c;
    return out;
}

Matrix* MatrixTranslate(Matrix* out, float tx, float ty, float tz)
{
    *out = identityMatrix;
    out->m[9] = tx;
    out->m[10] = ty;
    out->m[11] = tz;
    return out;
}

// The linear part is stored with the step-1 index pattern C[3j + n]: the transpose of "a, then b". Every world and
// camera matrix of the game is built this way, and models are oriented by it.
void MatrixMultiply(const Matrix* a, const Matrix* b, Matrix* c)
{
    const float* A = a->m;
    const float* B = b->m;
    float* C = c->m;
    for (int j = 0; j < 3; ++j)
        for (int n = 0; n < 3; ++n)
            C[3 * j + n] = A[j] * B[3 * n] + A[3 + j] * B[3 * n + 1] + A[6 + j] * B[3 * n + 2];
    for (int j = 0; j < 3; ++j)
        C[9 + j] = A[9] * B[j] + A[10] * B[3 + j] + A[11] * B[6 + j] + B[9 + j];
}

Matrix* BuildViewMatrix(Matrix* out, float px, float py, float pz, float dx, float dy, float dz)
{
    const float X = VIEW_SCALE_X;
    const float Y = VIEW_SCALE_Y;
    float* m = out->m;
    m[0] = -X * dz;
    m[1] = 0;
    m[2] = dx;
    m[3] = X * dy;
    m[4] = -Y;
    m[5] = dy;
    m[6] = X * dx;
    m[7] = 0;
    m[8] = dz;
    m[9] = X * (dz * px - dx * pz);
    m[10] = Y * py;
    m[11] = -(dx * px + dy * py + dz * pz);
    return out;
}
