// The vector font: glyph loading, character mapping, text measuring and drawing in camera space.
#pragma once

#include <cstdint>

#include "engine/instance.h"

constexpr int MAX_GLYPHS = 62;
constexpr float SPACE_ADVANCE = 0.5f;
constexpr float GLYPH_GAP = 0.05f;

extern Instance glyphs[MAX_GLYPHS];
extern int32_t glyphCount;

// Reads up to MAX_GLYPHS glyph models into the table and returns how many it read. When it reads fewer it records
// the failure, naming the file and why it stopped.
int LoadGlyphs(const char* fileName, Instance* table);
// The glyph number 0..61, or -1 for none.
int GlyphIndex(char c);
float TextWidth(const char* text, const Instance* table);
void DrawText(const char* text, const Instance* table, float x, float y, float z, float red, float green, float blue);
