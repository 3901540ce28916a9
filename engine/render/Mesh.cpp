/*
 * Builds simple solids and ground grids as indexed triangle meshes. Box, cylinder, sphere, plane,
 * ramp and cone write their own normals and then let FixWinding turn the triangles to match them.
 * The bevelled box, rock, tyre and heightfield go the other way: they settle the order of each
 * triangle's corners first and derive the normals from it with RecalculateNormals. The order of
 * those steps matters, because each one trusts what the step before it left. Bounds come last,
 * since they are read from the final vertices, and the rebuilding steps raise the version that
 * tells the GPU copy to follow.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

// The corners must go round the edge of the quad, since both triangles share the diagonal a to c.
// The quad gets four vertices of its own, so neighbouring faces keep separate normals and the edge
// between them stays sharp. Either direction round will do when FixWinding runs afterwards,
// because it goes by `n`.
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

// The vertex normals are taken as right and the triangles are turned to suit them, so a builder
// may list corners in either direction. Without one normal per vertex nothing can be compared, and
// the mesh is left as it was, version included.
void Mesh::FixWinding() {
    // Front faces run clockwise seen from outside (left-handed): cross(b - a, c - a) points out.
    if (normals.size() != vertices.size()) return;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // Summing the three normals lets smooth-shaded triangles vote by their average direction.
        // Swapping two corners reverses the facing without touching shared vertices. A triangle
        // without area gives 0 and is left alone.
        if (glm::dot(n, normals[a] + normals[b] + normals[c]) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    // There is no first vertex to start the minimum and maximum from, so an empty mesh takes
    // default bounds and returns before the version is raised.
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

// Normals follow the current corner order, so a triangle that is wound backwards gets an inward
// normal; turn the triangles before calling this. Vertices shared between triangles come out
// smooth, and vertices used by one triangle come out flat.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        glm::vec3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
        // Left-handed, clockwise front faces.
        glm::vec3 n = glm::cross(b - a, c - a);
        // The cross product is left at full length, twice the triangle's area, so large triangles
        // pull a shared normal harder than slivers do.
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    // Vertices that no triangle uses, or whose triangles have no area or cancel out, would divide
    // by zero here, so they point up instead.
    for (auto& n : normals) n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    glm::vec3 h = size * 0.5f;
    // Corners 0 to 3 go round the back face and 4 to 7 repeat them at +z, so corner k + 4 lies
    // straight in front of corner k.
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
    // Fewer than three sides would enclose no volume.
    segments = std::max(segments, 3);
    float hy = height * 0.5f;
    // Each segment stands alone with 10 vertices: four for the side and three for each cap. The
    // caps cannot reuse the side's rim points because their normals point along y. The default 24
    // segments give 240 vertices and 96 triangles.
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
    // Both loops run one past the count. The last column lies on the first but carries u = 1 where
    // the first has 0, so the texture does not run backwards across the seam. The default 12 by 24
    // gives 13 x 25 = 325 vertices.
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
            // `b` is the point below `a` in the next ring. At the poles a whole row falls on one
            // point, so one triangle of each pair there has practically no area and draws nothing.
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
    // The factor is 1 for the default 10 m square, which keeps the plain 0 to 1 coordinates;
    // larger planes repeat the texture instead of stretching it.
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
    // The surface climbs along (0, height, length), and this vector is at right angles to it:
    // length * height - height * length = 0. For the default 1 m rise over 6 m it is about (0,
    // 0.99, -0.16), leaning back towards the low end.
    glm::vec3 slope = glm::normalize(glm::vec3(0, length, -height));
    AddQuad(*m, a, f, e, b, slope);       // the slope
    AddQuad(*m, c, e, f, d, {0, 0, 1});   // the high end
    AddQuad(*m, a, b, c, d, {0, -1, 0});  // underside
    // The sides are triangles because the low end has no height. They get their own vertices to
    // keep the edges sharp.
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
    // A row of cells needs one more vertex than it has cells: resolution 10 gives 11 x 11 = 121
    // vertices and 200 triangles.
    auto n = std::uint32_t(resolution + 1);
    for (std::uint32_t j = 0; j < n; ++j)
        for (std::uint32_t i = 0; i < n; ++i) {
            float x = (float(i) / float(resolution) - 0.5f) * width;
            float z = (float(j) / float(resolution) - 0.5f) * depth;
            // An empty height function gives flat ground at 0. The function receives centred
            // coordinates, so for a width of 100 x runs from -50 to 50.
            m->vertices.push_back({x, height ? height(x, z) : 0.0f, z});
            // Tied to metres rather than to the grid, one texture repeat covers 10 m whatever the
            // size or resolution.
            m->uv.push_back({x * 0.1f, z * 0.1f});
        }
    for (std::uint32_t j = 0; j < n - 1; ++j)
        for (std::uint32_t i = 0; i < n - 1; ++i) {
            std::uint32_t a = j * n + i, b = a + 1, c = a + n, d = c + 1;
            // This order already faces up, as the cross product of +z and +x is +y. FixWinding is
            // not called here, so reversing the order would turn both the faces and their derived
            // normals downwards.
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

}  // namespace eng

namespace eng {

namespace {
// Turns an indexed mesh into one with a vertex per triangle corner, for flat faces.
void Unweld(Mesh& m) {
    // Normals are not carried over, so the old array no longer matches the new vertices; the
    // caller has to run RecalculateNormals next. Afterwards the indices simply count 0, 1, 2, so
    // index i and vertex i are the same thing, which Rock relies on.
    std::vector<glm::vec3> v;
    std::vector<glm::vec2> t;
    std::vector<std::uint32_t> idx;
    for (std::uint32_t i : m.indices) {
        v.push_back(m.vertices[i]);
        t.push_back(i < m.uv.size() ? m.uv[i] : glm::vec2(0));
        idx.push_back(std::uint32_t(idx.size()));
    }
    m.vertices = std::move(v);
    m.uv = std::move(t);
    m.indices = std::move(idx);
}

// Gives a repeatable value from 0 to about 1 for a position and seed. The large factor magnifies
// tiny differences in the input, so points meant to share a value must be passed in exactly equal
// or rounded.
float Hash3(glm::vec3 p, int seed) {
    float h =
        std::sin(glm::dot(p, glm::vec3(12.9898f, 78.233f, 37.719f)) + float(seed) * 17.13f) * 43758.547f;
    return h - std::floor(h);
}
}  // namespace

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cone";
    // With only two segments d0 and d1 would be opposite, and their sum below would have no
    // direction to normalise.
    segments = std::max(segments, 3);
    // The angle between the axis and the side, by which the side normals tilt up from the
    // horizontal. Radius 0.5 and height 1 give about 26.6 degrees, so a normal is 0.89 outwards
    // and 0.45 up.
    float slant = std::atan2(radius, height);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        glm::vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        glm::vec3 mid = glm::normalize(d0 + d1);
        auto base = std::uint32_t(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {d0 * radius, d1 * radius, {0, height, 0}});
        // The tip has no single normal, so each segment has its own tip vertex, facing the middle
        // of that segment.
        for (glm::vec3 d : {d0, d1, mid})
            m->normals.push_back(glm::normalize(d * std::cos(slant) + glm::vec3(0, std::sin(slant), 0)));
        m->uv.insert(m->uv.end(),
                     {{float(i) / float(segments), 0}, {float(i + 1) / float(segments), 0}, {0.5f, 1}});
        m->indices.insert(m->indices.end(), {base, base + 2, base + 1});
        auto b = std::uint32_t(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {glm::vec3(0), d0 * radius, d1 * radius});
        m->normals.insert(m->normals.end(), 3, glm::vec3(0, -1, 0));
        m->uv.insert(m->uv.end(), {{0.5f, 0.5f}, {0, 0}, {1, 0}});
        m->indices.insert(m->indices.end(), {b, b + 1, b + 2});
    }
    m->FixWinding();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::BeveledBox(glm::vec3 size, float bevel) {
    // A chamfered box: six faces inset by the bevel, twelve sloped strips along the edges and a
    // small triangle at each corner. Each corner of the box becomes three points, one on each face.
    auto m = std::make_shared<Mesh>();
    m->name = "BeveledBox";
    const glm::vec3 h = size * 0.5f;
    // Stopping at 95% of the smallest half size keeps some of each flat face. At a bevel of 0 the
    // strips and corner triangles shrink to no area.
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.95f);
    // Gives the point of a box corner that lies on one face (0 for x, 1 for y, 2 for z): full size
    // along that axis, pulled in by the bevel along the other two. For a 2 m cube with a 0.2 m
    // bevel, face 0 at corner (1, 1, 1) gives (1, 0.8, 0.8).
    auto point = [&](int face, float sx, float sy, float sz) {
        glm::vec3 s{sx, sy, sz};
        glm::vec3 p = s * (h - glm::vec3(b));
        p[face] = s[face] * h[face];
        return p;
    };
    auto tri = [&](glm::vec3 a, glm::vec3 c, glm::vec3 d) {
        // Outwards: the shape is convex round the origin.
        if (glm::dot(glm::cross(c - a, d - a), a + c + d) < 0) std::swap(c, d);
        for (glm::vec3 q : {a, c, d}) {
            m->vertices.push_back(q);
            m->uv.push_back({(q.x + q.z) / std::max(size.x + size.z, 1e-3f) + 0.5f,
                             q.y / std::max(size.y, 1e-3f) + 0.5f});
        }
    };
    auto quad = [&](glm::vec3 a, glm::vec3 c, glm::vec3 d, glm::vec3 e) {
        tri(a, c, d);
        tri(a, d, e);
    };
    for (float s : {-1.0f, 1.0f}) {
        quad(point(0, s, -1, -1), point(0, s, 1, -1), point(0, s, 1, 1), point(0, s, -1, 1));
        quad(point(1, -1, s, -1), point(1, 1, s, -1), point(1, 1, s, 1), point(1, -1, s, 1));
        quad(point(2, -1, -1, s), point(2, 1, -1, s), point(2, 1, 1, s), point(2, -1, 1, s));
    }
    // p and q are the signs of the two faces that meet at an edge, so their four pairs cover the
    // four parallel edges along each axis. With r as the third sign, the last line reaches all
    // eight corners.
    for (float p : {-1.0f, 1.0f})
        for (float q : {-1.0f, 1.0f}) {
            quad(point(0, p, q, -1), point(0, p, q, 1), point(1, p, q, 1), point(1, p, q, -1));  // along z
            quad(point(1, -1, p, q), point(1, 1, p, q), point(2, 1, p, q), point(2, -1, p, q));  // along x
            quad(point(0, p, -1, q), point(0, p, 1, q), point(2, p, 1, q), point(2, p, -1, q));  // along y
            for (float r : {-1.0f, 1.0f}) tri(point(0, p, q, r), point(1, p, q, r), point(2, p, q, r));
        }
    // No vertex is shared, which makes the derived normals flat for every face, strip and corner.
    // The total is 44 triangles with 132 vertices.
    for (std::uint32_t i = 0; i < m->vertices.size(); ++i) m->indices.push_back(i);
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Rock(glm::vec3 size, int seed, float roughness) {
    auto m = Sphere(0.5f, 6, 9);
    m->name = "Rock";
    // Shared positions on the sphere move together, so the lumps have no cracks.
    for (glm::vec3& p : m->vertices) {
        // Points at the seam and the lower pole differ by rounding error. Without rounding the key
        // to a thousandth, Hash3 could move them apart and open a crack.
        glm::vec3 key = glm::round(p * 1000.0f) / 1000.0f;
        // Maps the hash to a factor of 1 - roughness to 1 + roughness, so 0.35 moves points to
        // between 0.65 and 1.35 of their distance from the centre.
        float bump = 1 + roughness * (Hash3(key, seed) - 0.5f) * 2;
        float flat = p.y < -0.2f ? 0.6f : 1.0f;  // a flatter underside to sit on the ground
        p = glm::vec3(p.x * bump, p.y * bump * flat, p.z * bump) * size;
    }
    Unweld(*m);
    m->RecalculateNormals();
    // Strong lumps can tip a face over, so each is checked against the direction away from the
    // origin. The normals are then computed again, because swapping two corners reverses them.
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        glm::vec3 centre = (m->vertices[i] + m->vertices[i + 1] + m->vertices[i + 2]) / 3.0f;
        if (glm::dot(m->normals[i], centre) < 0) std::swap(m->vertices[i + 1], m->vertices[i + 2]);
    }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::Tyre(float radius, float width, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Tyre";
    segments = std::max(segments, 6);
    // The profile across the tyre: sidewall, shoulder, tread, shoulder, sidewall (y, radius).
    const float hw = width * 0.5f, shoulder = std::min(width * 0.18f, radius * 0.2f);
    const glm::vec2 profile[] = {{-hw, radius * 0.62f},
                                 {-hw, radius - shoulder},
                                 {-hw + shoulder * 0.4f, radius - shoulder * 0.25f},
                                 {-hw + shoulder, radius},
                                 {hw - shoulder, radius},
                                 {hw - shoulder * 0.4f, radius - shoulder * 0.25f},
                                 {hw, radius - shoulder},
                                 {hw, radius * 0.62f}};
    const int rows = int(std::size(profile));
    // The first column of points is repeated at the end with u = 1 to close the texture round the
    // rim. The default 28 segments give 29 columns of 8 points, or 232 vertices.
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        glm::vec3 d{std::sin(a), 0, std::cos(a)};
        for (int r = 0; r < rows; ++r) {
            m->vertices.push_back(d * profile[r].y + glm::vec3(0, profile[r].x, 0));
            m->uv.push_back({float(s) / float(segments), (profile[r].x + hw) / width});
        }
    }
    for (int s = 0; s < segments; ++s)
        for (int r = 0; r + 1 < rows; ++r) {
            // Points are stored column by column, so `b` is the same profile point one segment
            // further round. The profile's two ends are not joined, which leaves the middle open
            // for the wheel.
            auto a = std::uint32_t(s * rows + r), b = std::uint32_t((s + 1) * rows + r);
            m->indices.insert(m->indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    m->RecalculateNormals();
    // Outwards from the axle, or out of the sidewalls.
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        std::uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
        glm::vec3 centre = (m->vertices[a] + m->vertices[b] + m->vertices[c]) / 3.0f;
        glm::vec3 n = glm::cross(m->vertices[b] - m->vertices[a], m->vertices[c] - m->vertices[a]);
        glm::vec3 out{centre.x, 0, centre.z};
        // A sidewall faces along the axle, so testing it against the radial direction would give
        // about 0 and decide nothing. Triangles lying at the full half width and inside the
        // shoulder are therefore tested along y.
        if (std::abs(centre.y) > hw - 1e-3f && glm::length(out) < radius - shoulder) out = {0, centre.y, 0};
        if (glm::dot(n, out) < 0) std::swap(m->indices[i + 1], m->indices[i + 2]);
    }
    // Needed after the swaps: neighbours share vertices, and the normals must be summed from
    // triangles that all face outwards.
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

}  // namespace eng
