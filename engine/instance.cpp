// Placement of instances, the camera, and drawing an instance through the clipper and the back end.
#include "engine/instance.h"

#include "engine/backend.h"
#include "engine/clip.h"
#include "engine/light.h"

const Matrix* cameraView;

void SetViewMatrix(const Matrix* matrix) { cameraView = matrix; }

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
    return (e0.z * e1.y - e1.z * e0.y) * e2.x + (e1.z * e0.x - e0.z * e1.x) * e2.y +
           (e0.y * e1.x - e1.y * e0.x) * e2.z;
}

void DrawInstance(Instance* instance)
{
    // Without a camera there is no view to draw into.
    if (cameraView == nullptr)
        return;
    Model* model = instance->model;

    Matrix local;
    MatrixMultiply(&instance->world, cameraView, &local);
    Vec3& centre = instance->viewPos;
    TransformPoint(cameraView, instance->pos.x, instance->pos.y, instance->pos.z, centre.x, centre.y, centre.z);

    // The whole instance goes when its bounding sphere lies behind any plane; a value that is not a number rejects.
    for (int32_t k = 0; k < planeCount; ++k) {
        const Plane& p = clipPlanes[k];
        float value = p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d;
        if (!(value >= -model->radius))
            return;
    }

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
            ClipFace(face);
            renderBackend.shadedPolygon(model, face);
        }
    }
}
