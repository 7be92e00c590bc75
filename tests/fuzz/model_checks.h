// Shared by the model and glyph fuzz targets: the file bytes of a loaded model, written back in the model format,
// and a drawing back end that checks every polygon the clipper hands it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model.h"

// Appends the vertex count, then the vertices unless skipVertices, then the face count and the faces of a model, as
// the model file holds them. A model read from a file gives back that file's bytes.
void AppendModelBytes(const Model* model, bool skipVertices, std::vector<uint8_t>* out);

// Little-endian fields of a file.
int16_t FileInt16(const uint8_t* bytes);
float FileFloat(const uint8_t* bytes);

// Sets up the angle tables, the clipper and a back end whose polygon routines check the clipped polygon and project
// it: at most 15 corners, and every corner of modest size inside the view and on the screen.
void SetUpCheckedDrawing();
