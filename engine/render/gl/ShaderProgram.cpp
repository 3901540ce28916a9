#include "engine/render/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <regex>
#include <sstream>

#include "engine/render/gl/ShaderFiles.h"

namespace eng::gl {

namespace {

// GLES 3.0 differs only in this line; the files keep to its subset.
const char* kVersion = "#version 330 core\n";
// Part i starts at line i * kPartStride + 1. The source number of a #line directive would say
// the same, but not every driver reports it; a line number every driver does.
constexpr int kPartStride = 100000;

unsigned Compile(GLenum kind, const std::vector<ShaderPart>& parts, std::string& error) {
    // Part i is source string i + 1 (string 0 is the version line), so its errors read "i+1:line".
    std::vector<std::string> texts;
    std::vector<std::string> names{"<version>"};
    texts.reserve(parts.size() + 1);
    texts.emplace_back(kVersion);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        texts.push_back("#line " + std::to_string(int(i + 1) * kPartStride + 1) + " " +
                        std::to_string(i + 1) + "\n" + parts[i].text + "\n");
        names.push_back(parts[i].name);
    }
    std::vector<const char*> ptrs;
    for (const std::string& t : texts) ptrs.push_back(t.c_str());
    unsigned s = glCreateShader(kind);
    glShaderSource(s, GLsizei(ptrs.size()), ptrs.data(), nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    int length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    std::string log(std::size_t(std::max(length, 1)), '\0');
    glGetShaderInfoLog(s, length, nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader: " + DescribeShaderLog(log, names);
    glDeleteShader(s);
    return 0;
}

std::string Names(const std::vector<ShaderPart>& parts) {
    std::string n;
    for (const ShaderPart& p : parts)
        if (p.name != "<defines>") n += (n.empty() ? "" : " + ") + p.name;
    return n;
}

}  // namespace

int Program::Loc(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    int l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
}

std::string DescribeShaderLog(const std::string& log, const std::vector<std::string>& partNames) {
    // part, line: "0:12(5): ...", "0(12) : ...", "ERROR: 0:12: ..."
    static const std::regex mesa(R"(^\s*(\d+):(\d+)\(\d+\):\s*(.*)$)");
    static const std::regex nvidia(R"(^\s*(\d+)\((\d+)\)\s*:\s*(.*)$)");
    static const std::regex other(R"(^\s*(ERROR|WARNING):\s*(\d+):(\d+):\s*(.*)$)");
    std::istringstream in(log);
    std::string line, out;
    // "file:line" from the reported source number and line, the part read from the line when it
    // carries one (see kPartStride).
    auto place = [&](const std::string& source, const std::string& lineText) {
        unsigned long part = std::stoul(source), number = std::stoul(lineText);
        if (number > (unsigned long)kPartStride) {
            part = number / kPartStride;
            number %= kPartStride;
        }
        std::string name = part < partNames.size() ? partNames[part] : "part " + std::to_string(part);
        return name + ":" + std::to_string(number);
    };
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::smatch m;
        std::string described = line;
        if (std::regex_match(line, m, mesa) || std::regex_match(line, m, nvidia))
            described = place(m[1], m[2]) + ": " + m[3].str();
        else if (std::regex_match(line, m, other))
            described = place(m[2], m[3]) + ": " + (m[1] == "WARNING" ? "warning: " : "") + m[4].str();
        out += (out.empty() ? "" : "\n") + described;
    }
    return out;
}

std::vector<ShaderPart> ShaderParts(const std::string& defines, const std::vector<std::string>& files) {
    std::vector<ShaderPart> parts;
    if (!defines.empty()) parts.push_back({"<defines>", defines});
    for (const std::string& f : files) {
        const char* text = FindShaderFile(f);
        // A missing file still compiles to an error that names it, rather than an empty shader.
        parts.push_back({f, text ? text : "#error no shader file named " + f});
    }
    return parts;
}

bool BuildProgram(Program& program, const std::vector<ShaderPart>& vertex,
                  const std::vector<ShaderPart>& fragment, std::string& error) {
    unsigned v = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!v) return false;
    unsigned f = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    unsigned id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        error = "link of " + Names(vertex) + " with " + Names(fragment) + ": " + log;
        glDeleteProgram(id);
        return false;
    }
    program.id = id;
    program.locations.clear();
    return true;
}

}  // namespace eng::gl
