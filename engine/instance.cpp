// Placement of instances, the camera, and drawing an instance through the clipper and the back end.
#include "engine/instance.h"

#include <cmath>

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/light.h"

const Matrix* cameraView;

void SetViewMatrix(const Matrix* matrix)
{
    cameraView = matrix;
}

void PlaceInstance(Instance* instance)
{
    Matrix rotation;
    Matrix translation;
    MatrixRotateY(&rotation, instance->angle);
    MatrixTranslate(&translation, instance->pos.x, instance->pos.y, instance->pos.z);
    MatrixMultiply(&rotation, &translation, &instance->world);

    Model* model = instance->model;
    if (model == nullptr)
        return;
    for (int32_t i = 0; i < model->vertexCount; ++i) {
        VertexNormal& n = model->normals[i];
        TransformPoint(&rotation, n.normal.x, n.normal.y, n.normal.z, n.worldNormal.x, n.worldNormal.y,
                       n.worldNormal.z);
    }
}

float FaceOrientation(const Face* face)
{
    const Vec3& e0 = face->vertexRefs[0]->eye;
    const Vec3& e1 = face->vertexRefs[1]->eye;
    const Vec3& e2 = face->vertexRefs[2]->eye;
    return (e0.z * e1.y - e1.z * e0.y) * e2.x + (e1.z * e0.x - e0.z * e1.x) * e2.y + (e0.y * e1.x - e1.y * e0.x) * e2.z;
}

// True when every corner of the model lies so far inside every clip plane that the clipper, computing the corners'
// eye positions and plane values in float, is sure to find them all inside: then its faces need no clipping.
// Through the local matrix (linear part A, translation t) a vertex p of the model, |p| <= radius, lands at A p + t,
// whose value for the plane (n, d) is n.t + d + (A^T n).p, no less than n.t + d - |A^T n| radius. The margin covers
// the rounding of the eye positions, of the plane values and of the radius itself (a few float steps of the sizes
// involved: |t|, |A| radius and 1) sixty-four times over. Any value that is not a number or infinite fails the test.
bool SphereInsidePlanes(const Matrix* local, float radius)
{
    const float* m = local->m;
    const double tx = m[9], ty = m[10], tz = m[11];
    double squares = 0;
    for (int i = 0; i < 9; ++i)
        squares += static_cast<double>(m[i]) * m[i];
    // No component of A p is larger than |A| |p|, with |A| the root of the sum of the squares of its entries.
    const double reach = std::sqrt(squares) * radius;
    const double sizes = 2 * (std::fabs(tx) + std::fabs(ty) + std::fabs(tz)) + 6 * reach + 1;
    const double ROUNDING = 1.0 / 65536;
    for (int32_t k = 0; k < planeCount; ++k) {
        const Plane& p = clipPlanes[k];
        const double a = p.a, b = p.b, c = p.c, d = p.d;
        const double gx = a * m[0] + b * m[1] + c * m[2];
        const double gy = a * m[3] + b * m[4] + c * m[5];
        const double gz = a * m[6] + b * m[7] + c * m[8];
        const double lowest = a * tx + b * ty + c * tz + d - std::sqrt(gx * gx + gy * gy + gz * gz) * radius;
        const double margin = (std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d)) * sizes * ROUNDING;
        if (!(lowest - margin >= 0))
            return false;
    }
    return true;
}

void DrawInstance(Instance* instance)
{
    // Without a camera there is no view to draw into.
    if (cameraView == nullptr)
        return;
    Model* model = instance->model;

    Vec3& centre = instance->viewPos;
    TransformPoint(cameraView, instance->pos.x, instance->pos.y, instance->pos.z, centre.x, centre.y, centre.z);

    // The whole instance goes when its bounding sphere lies behind any plane; a value that is not a number rejects.
    for (int32_t k = 0; k < planeCount; ++k) {
        const Plane& p = clipPlanes[k];
        float value = p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d;
        if (!(value >= -model->radius))
            return;
    }
    // The model-to-camera matrix; a rejected instance never needs it.
    Matrix local;
    MatrixMultiply(&instance->world, cameraView, &local);
    const bool inside = SphereInsidePlanes(&local, model->radius);

    if (centre.z == 0) {
        model->fade = 1;
    } else {
        model->fade = fadeDepth / centre.z;
        if (model->fade > 1)
            model->fade = 1;
    }

    for (int32_t i = 0; i < model->vertexCount; ++i) {
        Vertex& v = model->vertices[i];
        TransformPoint(&local, v.pos.x, v.pos.y, v.pos.z, v.eye.x, v.eye.y, v.eye.z);
        v.projected = 0;
    }

    for (int32_t f = 0; f < model->faceCount; ++f) {
        Face* face = &model->faces[f];
        if (FaceOrientation(face) > 0) {
            if (inside)
                ClipFaceInside(face);
            else
                ClipFace(face);
            renderBackend.shadedPolygon(model, face);
        }
    }
}
