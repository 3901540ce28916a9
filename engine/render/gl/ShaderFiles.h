#pragma once
// The shader sources of engine/render/shaders, built into the program (see EmbedShaders.cmake).
#include <string>
#include <string_view>
#include <vector>

namespace eng::gl {

struct ShaderFile {
    const char* name;  // file name, e.g. "lit.frag.glsl"
    const char* text;
};

const std::vector<ShaderFile>& ShaderFiles();
// The text of the named file; null when there is none.
inline const char* FindShaderFile(std::string_view name) {
    for (const ShaderFile& f : ShaderFiles())
        if (name == f.name) return f.text;
    return nullptr;
}

}  // namespace eng::gl
