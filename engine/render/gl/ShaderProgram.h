#pragma once
// Building GL programs from named shader files. Every part of a shader is numbered with a #line
// directive, so the driver's log says which part an error is in; DescribeShaderLog turns those
// numbers back into file names: "lit.frag.glsl:57: error: 'x' undeclared".
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::gl {

struct Program {
    unsigned id = 0;
    std::unordered_map<std::string, int> locations;
    int Loc(const char* name);
};

struct ShaderPart {
    std::string name;  // a file name, or "<defines>" for the switches written in front
    std::string text;
};

// The driver's compile log with its part numbers replaced by file names. Knows the usual forms:
// "0:12(5): error" (Mesa), "0(12) : error" (NVIDIA) and "ERROR: 0:12: ..." (others); a line in
// none of them is kept as it is.
std::string DescribeShaderLog(const std::string& log, const std::vector<std::string>& partNames);

// `defines` (may be empty) followed by the named files from engine/render/shaders. A name with
// no file becomes a part whose compile fails naming it.
std::vector<ShaderPart> ShaderParts(const std::string& defines, const std::vector<std::string>& files);

// Compiles both stages and links them into `program`. On failure returns false with `error`
// naming the stage and the file and line of each message; nothing is left allocated.
bool BuildProgram(Program& program, const std::vector<ShaderPart>& vertex,
                  const std::vector<ShaderPart>& fragment, std::string& error);

}  // namespace eng::gl
