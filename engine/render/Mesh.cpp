#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    auto base = std::uint32_t(m.vertices.size());
    for (glm::vec3 p : {a, b, c, d}) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Clockwise seen from the front in a left-handed world.
    m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}
}  // namespace

void Mesh::FixWinding() {
    // Front faces run clockwise seen from outside (left-handed): cross(b - a, c - a) points out.
    if (normals.size() != vertices.size()) return;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        if (glm::dot(n, normals[a] + normals[b] + normals[c]) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        glm::vec3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
        // Left-handed, clockwise front faces.
        glm::vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    for (auto& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    glm::vec3 h = size * 0.5f;
    glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                      {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    AddQuad(*m, p[0], p[1], p[2], p[3], {0, 0, -1});  // back (-z)
    AddQuad(*m, p[5], p[4], p[7], p[6], {0, 0, 1});   // front (+z)
    AddQuad(*m, p[4], p[0], p[3], p[7], {-1, 0, 0});
    AddQuad(*m, p[1], p[5], p[6], p[2], {1, 0, 0});
    AddQuad(*m, p[3], p[2], p[6], p[7], {0, 1, 0});
    AddQuad(*m, p[4], p[5], p[1], p[0], {0, -1, 0});
    m->FixWinding();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    segments = std::max(segments, 3);
    float hy = height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        glm::vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        auto base = std::uint32_t(m->vertices.size());
        // Side: two vertices per edge with smooth normals.
        m->vertices.insert(m->vertices.end(),
                           {d0 * radius + glm::vec3(0, -hy, 0), d1 * radius + glm::vec3(0, -hy, 0),
                            d1 * radius + glm::vec3(0, hy, 0), d0 * radius + glm::vec3(0, hy, 0)});
        m->normals.insert(m->normals.end(), {d0, d1, d1, d0});
        m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        m->indices.insert(m->indices.end(), {base, base + 3, base + 2, base, base + 2, base + 1});
        // Caps.
        for (float s : {1.0f, -1.0f}) {
            auto b = std::uint32_t(m->vertices.size());
            glm::vec3 c{0, s * hy, 0};
            m->vertices.insert(m->vertices.end(), {c, c + d0 * radius, c + d1 * radius});
            m->normals.insert(m->normals.end(), 3, glm::vec3(0, s, 0));
            m->uv.insert(m->uv.end(), {{0.5f, 0.5f}, {0, 0}, {1, 0}});
            if (s > 0)
                m->indices.insert(m->indices.end(), {b, b + 1, b + 2});
            else
                m->indices.insert(m->indices.end(), {b, b + 2, b + 1});
        }
    }
    m->FixWinding();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int rings, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / float(rings), phi = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / float(segments), th = u * 2 * kPi;
            glm::vec3 n{std::sin(phi) * std::sin(th), std::cos(phi), std::sin(phi) * std::cos(th)};
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({u, v});
        }
    }
    auto row = std::uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = std::uint32_t(r) * row + std::uint32_t(s), b = a + row;
            m->indices.insert(m->indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    m->FixWinding();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    float hx = width * 0.5f, hz = depth * 0.5f;
    AddQuad(*m, {-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {0, 1, 0});
    for (auto& t : m->uv) t *= glm::vec2(width, depth) * 0.1f;
    m->FixWinding();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Ramp(float width, float height, float length) {
    auto m = std::make_shared<Mesh>();
    m->name = "Ramp";
    float hx = width * 0.5f, hz = length * 0.5f;
    glm::vec3 a{-hx, 0, -hz}, b{hx, 0, -hz}, c{hx, 0, hz}, d{-hx, 0, hz}, e{hx, height, hz},
        f{-hx, height, hz};
    glm::vec3 slope = glm::normalize(glm::vec3(0, length, -height));
    AddQuad(*m, a, f, e, b, slope);       // the slope
    AddQuad(*m, c, e, f, d, {0, 0, 1});   // the high end
    AddQuad(*m, a, b, c, d, {0, -1, 0});  // underside
    auto tri = [&](glm::vec3 p, glm::vec3 q, glm::vec3 r, glm::vec3 n) {
        auto base = std::uint32_t(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {p, q, r});
        m->normals.insert(m->normals.end(), 3, n);
        m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {1, 1}});
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
    };
    tri(b, e, c, {1, 0, 0});
    tri(a, d, f, {-1, 0, 0});
    m->FixWinding();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Heightfield(float width, float depth, int resolution,
                                        const std::function<float(float, float)>& height) {
    auto m = std::make_shared<Mesh>();
    m->name = "Terrain";
    resolution = std::max(resolution, 1);
    auto n = std::uint32_t(resolution + 1);
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            float x = (float(i) / float(resolution) - 0.5f) * width;
            float z = (float(j) / float(resolution) - 0.5f) * depth;
            m->vertices.push_back({x, height ? height(x, z) : 0.0f, z});
            m->uv.push_back({x * 0.1f, z * 0.1f});
        }
    for (std::uint32_t j = 0; j < n - 1; ++j)
        for (std::uint32_t i = 0; i < n - 1; ++i) {
            std::uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

}  // namespace eng
