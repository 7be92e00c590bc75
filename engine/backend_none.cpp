// The do-nothing back end: draws, clears and presents nothing, and calls no graphics library.
#include "engine/backend.h"

void NoPolygon(Model*, Face*) {}
void NoColour(float, float, float) {}
void NoAction() {}
void NoViewport(int, int, int, int) {}

// Every entry left to its do-nothing routine.
extern const RenderBackend noBackend;
const RenderBackend noBackend = {};
