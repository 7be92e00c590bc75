// vbdatagen: writes the game's data set (four model files and seven sound effects) into a folder.
#include <cstdio>
#include <string>

#include "shell/dataset.h"
#include "tools/datagen/dataset.h"

namespace {

bool Check(const std::string& name, const Mesh& mesh)
{
    // CheckFaces returns only its first fault; it is printed with the model's name, and the result
    // says whether the mesh passed.
    const std::string fault = CheckFaces(mesh);
    if (fault.empty())
        return true;
    std::fprintf(stderr, "vbdatagen: %s: %s\n", name.c_str(), fault.c_str());
    return false;
}

bool WriteModels(const std::string& path, const std::vector<Mesh>& meshes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = true;
    for (const Mesh& mesh : meshes)
        ok = ok && WriteModel(file, mesh);
    // A failing fclose, which may be flushing buffered data, also counts as a failed write.
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vbdatagen <output folder>\n");
        return 2;
    }
    // The appended slash lets every output path be built by plain concatenation.
    const std::string folder = std::string(argv[1]) + "/";
    const struct {
        const char* name;
        Mesh mesh;
    } models[] = {{MODEL_FILES[MODEL_TREE], MakeTree()},
                  {MODEL_FILES[MODEL_SHOT], MakeShot()},
                  {MODEL_FILES[MODEL_BIKE], MakeBike()}};
    const std::vector<Mesh> glyphs = MakeGlyphs();

    // 62 is the size of the glyph table: ten digits and twice twenty-six letters.
    bool ok = glyphs.size() == 62;
    if (!ok)
        std::fprintf(stderr, "vbdatagen: %zu glyphs instead of 62\n", glyphs.size());
    for (const auto& model : models)
        ok = Check(model.name, model.mesh) && ok;
    for (size_t i = 0; i < glyphs.size(); ++i)
        ok = Check("glyph " + std::to_string(i), glyphs[i]) && ok;
    // Nothing is written unless every mesh passed.
    if (!ok)
        return 1;

    for (const auto& model : models) {
        // Each world model gets a file holding one mesh, while all glyphs share one file.
        if (!WriteModels(folder + model.name, {model.mesh})) {
            std::fprintf(stderr, "vbdatagen: cannot write %s\n", model.name);
            return 1;
        }
    }
    if (!WriteModels(folder + MODEL_FILES[MODEL_GLYPHS], glyphs)) {
        std::fprintf(stderr, "vbdatagen: cannot write %s\n", MODEL_FILES[MODEL_GLYPHS]);
        return 1;
    }
    for (const Sound& sound : MakeSounds()) {
        if (!WriteWave(folder + sound.fileName, sound.samples)) {
            std::fprintf(stderr, "vbdatagen: cannot write %s\n", sound.fileName.c_str());
            return 1;
        }
    }
    return 0;
}
