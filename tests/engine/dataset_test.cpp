// The shipped models and glyph file pass the model reader's checks and fit the clipper.
#include <string>

#include <gtest/gtest.h>

#include "engine/clip.h"
#include "engine/font.h"
#include "engine/model.h"

namespace {

// Fails when the model is null; otherwise, for each face, fails unless it has 3 to 10 corners.
void ExpectDrawable(const Model* m, const std::string& name)
{
    // ASSERT_NE leaves only this helper on a null model, so the caller still checks and frees the
    // other files.
    ASSERT_NE(m, nullptr) << name;
    for (int32_t f = 0; f < m->faceCount; ++f) {
        EXPECT_GE(m->faces[f].cornerCount, 3) << name << " face " << f;
        EXPECT_LE(m->faces[f].cornerCount, 10) << name << " face " << f;
    }
}

TEST(DataSet, ModelsAndGlyphsLoad)
{
    for (const char* name : {"tree1.wfm", "project.wfm", "bike.wfm"}) {
        Model* m = LoadModel((std::string(VB_RUN_DIR) + "/" + name).c_str());
        ExpectDrawable(m, name);
        // A null model counts as zero faces, so this check fails rather than dereferencing it.
        EXPECT_GT(m ? m->faceCount : 0, 0) << name;
        FreeModel(m);
    }
    // Zero-initialised so any entry LoadGlyphs leaves unset holds a null model, which
    // ExpectDrawable then reports.
    Instance table[MAX_GLYPHS] = {};
    EXPECT_EQ(LoadGlyphs((std::string(VB_RUN_DIR) + "/alphabet.wfm").c_str(), table), MAX_GLYPHS);
    for (int g = 0; g < MAX_GLYPHS; ++g) {
        ExpectDrawable(table[g].model, "glyph " + std::to_string(g));
        FreeModel(table[g].model);
    }
}

}  // namespace
