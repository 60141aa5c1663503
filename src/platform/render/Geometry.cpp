/*
 * Turns a mesh description into vertices and triangle indices, and into a text key for sharing the
 * result. buildMesh cleans the dimensions, lets one builder append its shape to the MeshData, and
 * finally has orient() fix the winding, so a builder's normals must point outward even though its
 * index order is free. geometryKey repeats the same choice by kind: a dimension that changes the
 * triangles must also enter the key, or different shapes would share buffers.
 */
#include "platform/render/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

using host::Vec3;

// NaN and infinity become 0, so a bad dimension flattens the shape instead of spreading through
// each vertex and normal.
float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

Vec3 finite(Vec3 v) {
    return {finite(v.x), finite(v.y), finite(v.z)};
}

float component(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

void setComponent(Vec3& v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
}

// The returned index counts from the start of the whole mesh, so builders can append to data that
// already holds vertices.
std::uint32_t push(MeshData& d, Vec3 p, Vec3 n, float u, float v) {
    d.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
    return static_cast<std::uint32_t>(d.vertices.size() - 1);
}

// The corners must follow the outline in order, since the split runs along the diagonal from a to
// c; a crossed order would fold the two triangles over each other.
void quad(MeshData& d, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t e) {
    d.indices.insert(d.indices.end(), {a, b, c, a, c, e});
}

// Turns every triangle outward by its vertex normals; the builders below then only have to
// get the shapes right, not the winding of each face.
void orient(MeshData& d) {
    for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
        const Vertex& a = d.vertices[d.indices[t]];
        const Vertex& b = d.vertices[d.indices[t + 1]];
        const Vertex& c = d.vertices[d.indices[t + 2]];
        const Vec3 pa(a.px, a.py, a.pz), pb(b.px, b.py, b.pz), pc(c.px, c.py, c.pz);
        // The sign of the dot product below is all that counts, so neither vector is normalised.
        // For corners (0,0,0), (1,0,0), (0,1,0) the cross product is +z; if the vertex normals say
        // -z, the dot is -3 and two indices are swapped. Triangles without area give 0 and stay as
        // they are.
        const Vec3 n = host::cross(pb - pa, pc - pa);
        const Vec3 want(a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz);
        if (host::dot(n, want) < 0) std::swap(d.indices[t + 1], d.indices[t + 2]);
    }
}

// A box with its edges and corners rounded by `radius`: a grid on each face whose points are
// pulled onto the rounded surface around the inner box. steps = 0 (or radius 0) is a plain box.
void roundedBox(MeshData& d, Vec3 half, float radius, int steps) {
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    // Limiting the radius to the smallest half extent keeps the inner box from turning inside out.
    // At the limit, the inner box shrinks to zero along that axis.
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    if (!(r > 0)) steps = 0;
    const Vec3 inner = half - Vec3(r, r, r);
    std::vector<float> coords[3];
    for (int axis = 0; axis < 3; ++axis) {
        const float h = component(half, axis), in = component(inner, axis);
        if (steps == 0) {
            coords[axis] = {-h, h};
            continue;
        }
        // Grid lines gather in the two rounded bands, leaving the flat middle as one wide cell.
        // With half extent 2, radius 0.5 and 2 steps they lie at -2, -1.75, -1.5, 1.5, 1.75 and 2.
        for (int i = 0; i <= steps; ++i) coords[axis].push_back(-h + (h - in) * static_cast<float>(i) / steps);
        for (int i = 0; i <= steps; ++i) coords[axis].push_back(in + (h - in) * static_cast<float>(i) / steps);
    }
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        for (float s : {-1.0f, 1.0f}) {
            // Each face starts its own run of vertices, so a plain box has separate normals on
            // either side of an edge and looks sharp.
            const auto base = static_cast<std::uint32_t>(d.vertices.size());
            const std::size_t nu = coords[i].size(), nv = coords[j].size();
            for (std::size_t a = 0; a < nu; ++a)
                for (std::size_t b = 0; b < nv; ++b) {
                    Vec3 p;
                    setComponent(p, k, s * component(half, k));
                    setComponent(p, i, coords[i][a]);
                    setComponent(p, j, coords[j][b]);
                    Vec3 n, pos = p;
                    if (r > 0) {
                        // q is the nearest point of the inner box, and the vertex moves to
                        // distance r from it. With half extents 2 and radius 0.5, corner (2,2,2)
                        // has q (1.5,1.5,1.5) and lands near 1.79 on each axis. On the face's own
                        // axis p is r beyond the inner box, so p - q has a length to normalise.
                        const Vec3 q(std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                                     std::clamp(p.z, -inner.z, inner.z));
                        n = host::normalized(p - q);
                        pos = q + n * r;
                    } else {
                        setComponent(n, k, s);
                    }
                    // Texture coordinates come from the flat grid, not the rounded position, so
                    // the picture spans the face from 0 to 1; an axis without extent takes the
                    // middle.
                    const float hu = component(half, i), hv = component(half, j);
                    const float u = hu > 0 ? (coords[i][a] + hu) / (2 * hu) : 0.5f;
                    const float v = hv > 0 ? (coords[j][b] + hv) / (2 * hv) : 0.5f;
                    push(d, pos, n, u, v);
                }
            for (std::size_t a = 0; a + 1 < nu; ++a)
                for (std::size_t b = 0; b + 1 < nv; ++b) {
                    // Vertices were pushed with b running fastest, so one step in a skips nv of
                    // them.
                    const auto at = [&](std::size_t x, std::size_t y) {
                        return base + static_cast<std::uint32_t>(x * nv + y);
                    };
                    quad(d, at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1));
                }
        }
    }
}

// A cylinder or cone (topRadius 0) of `height` along `axis`, its round side spanned by a1
// and a2, with flat caps.
void frustum(MeshData& d, float bottomRadius, float topRadius, float height, int segments, Vec3 axis, Vec3 a1,
             Vec3 a2) {
    const float h = height * 0.5f;
    const auto side = static_cast<std::uint32_t>(d.vertices.size());
    // The first and last columns share positions but not u: the extra column lets the texture end
    // at 1 instead of running backwards across the final segment.
    for (int s = 0; s <= segments; ++s) {
        const float t = static_cast<float>(s) / segments, angle = t * 2 * host::kPi;
        const Vec3 dir = a1 * std::cos(angle) + a2 * std::sin(angle);
        // Tilts the normal to stand square on the slope. For bottom radius 1, top 0 and height 2
        // it is 2 outward and 1 along the axis, while the slope runs 1 inward and 2 up, giving a
        // dot product of 0. With equal radii the axis part vanishes.
        const Vec3 n = host::normalized(dir * height + axis * (bottomRadius - topRadius));
        push(d, axis * -h + dir * bottomRadius, n, t, 0);
        push(d, axis * h + dir * topRadius, n, t, 1);
    }
    for (int s = 0; s < segments; ++s) {
        // Each column pushed a bottom vertex and then a top one, so the next column begins two
        // further on.
        const std::uint32_t a = side + 2 * static_cast<std::uint32_t>(s);
        quad(d, a, a + 2, a + 3, a + 1);
    }
    // Caps need their own rim vertices because their normals run along the axis, unlike those of
    // the side. The triangles fan out from the centre, and the repeated last rim point closes the
    // circle without wrapping the index.
    auto cap = [&](float y, float radius, float facing) {
        const std::uint32_t centre = push(d, axis * y, axis * facing, 0.5f, 0.5f);
        for (int s = 0; s <= segments; ++s) {
            const float angle = static_cast<float>(s) / segments * 2 * host::kPi;
            const float c = std::cos(angle), sn = std::sin(angle);
            push(d, axis * y + (a1 * c + a2 * sn) * radius, axis * facing, 0.5f + 0.5f * c, 0.5f + 0.5f * sn);
        }
        for (int s = 0; s < segments; ++s)
            d.indices.insert(d.indices.end(), {centre, centre + 1 + static_cast<std::uint32_t>(s),
                                               centre + 2 + static_cast<std::uint32_t>(s)});
    };
    cap(-h, bottomRadius, -1);
    // A cone ends in a point, where a top cap would have no area.
    if (topRadius > 0) cap(h, topRadius, 1);
}

void sphere(MeshData& d, float radius, int segments) {
    // Half as many rings as segments keeps the cells about square, and two is the least that gives
    // a ring between the poles. With 24 segments there are 12 rings, so 13 rows of 25 vertices.
    const int rings = std::max(2, segments / 2);
    for (int ring = 0; ring <= rings; ++ring) {
        const float lat = -host::kPi / 2 + host::kPi * static_cast<float>(ring) / rings;
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * host::kPi * static_cast<float>(s) / segments;
            // On a sphere about the origin the unit direction is both the normal and, scaled by
            // the radius, the position. The pole rows repeat practically one point with different
            // u values, so half of the triangles next to them have almost no area.
            const Vec3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            push(d, n * radius, n, static_cast<float>(s) / segments, static_cast<float>(ring) / rings);
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int ring = 0; ring < rings; ++ring)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a = static_cast<std::uint32_t>(ring) * row + static_cast<std::uint32_t>(s);
            quad(d, a, a + 1, a + 1 + row, a + row);
        }
}

// A flat rectangle through the origin spanned by u (x of the picture) and v (y of it).
void flat(MeshData& d, Vec3 u, Vec3 v, Vec3 normal) {
    const auto base = static_cast<std::uint32_t>(d.vertices.size());
    // The corners go round the outline from the picture's lower left. For u = (4,0,0) and v =
    // (0,2,0) they are (-2,-1), (2,-1), (2,1) and (-2,1). Which way the rectangle faces depends on
    // `normal` alone, since orient() follows it.
    push(d, (u + v) * -0.5f, normal, 0, 0);
    push(d, (u - v) * 0.5f, normal, 1, 0);
    push(d, (u + v) * 0.5f, normal, 1, 1);
    push(d, (v - u) * 0.5f, normal, 0, 1);
    quad(d, base, base + 1, base + 2, base + 3);
}

// A gable roof centred on the origin: a w by l rectangle at y = -h/2, the ridge along z at
// y = +h/2. Two sloping sides and two triangular gable ends, the floor left open.
void prism(MeshData& d, Vec3 size) {
    const float w = size.x * 0.5f, h = size.y * 0.5f, l = size.z * 0.5f;
    for (float s : {-1.0f, 1.0f}) {
        // The slope runs from (w, -h) to (0, h). With size.x 4 and size.y 3 that is 2 inward and 3
        // up, and the normal (3, 2) stands square to it: -6 + 6 = 0.
        const Vec3 n = host::normalized({s * size.y, size.x * 0.5f, 0});
        const auto base = static_cast<std::uint32_t>(d.vertices.size());
        push(d, {s * w, -h, -l}, n, 0, 0);
        push(d, {s * w, -h, l}, n, 1, 0);
        push(d, {0, h, l}, n, 1, 1);
        push(d, {0, h, -l}, n, 0, 1);
        quad(d, base, base + 1, base + 2, base + 3);
    }
    for (float s : {-1.0f, 1.0f}) {
        // The gable ends repeat the corner positions with their own z normals, which keeps the
        // edge to the roof sides sharp.
        const Vec3 n(0, 0, s);
        const std::uint32_t a = push(d, {-w, -h, s * l}, n, 0, 0), b = push(d, {w, -h, s * l}, n, 1, 0),
                            c = push(d, {0, h, s * l}, n, 0.5f, 1);
        d.indices.insert(d.indices.end(), {a, b, c});
    }
}

std::string number(float v) {
    char buf[32];
    // Six significant digits are written, so dimensions that agree that far give the same text.
    // Values pass through finite() as in buildMesh, so NaN is keyed as the 0 it is built with.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(finite(v)));
    return buf;
}

}  // namespace

MeshData buildMesh(const host::Mesh& mesh) {
    MeshData d;
    // Fewer than 3 segments enclose no area, and the upper limit bounds the vertex count.
    // geometryKey must use the same limits.
    const int segments = std::clamp(mesh.segments, 3, 128);
    const Vec3 size = finite(mesh.size);
    const float radius = std::fabs(finite(mesh.radius));
    switch (mesh.kind) {
        case host::MeshKind::Box:
        case host::MeshKind::Custom:
            roundedBox(d, size * 0.5f, 0, 0);
            break;
        case host::MeshKind::RoundedBox:
            // 24 segments give 4 steps for each rounded band. At least 1 is passed, because 0
            // steps would mean a plain box.
            roundedBox(d, size * 0.5f, finite(mesh.cornerRadius), std::max(1, segments / 6));
            break;
        case host::MeshKind::Plane:
            flat(d, {size.x, 0, 0}, {0, 0, size.z}, Vec3::up());
            break;
        case host::MeshKind::Quad:
            // The quad faces -z, towards a viewer looking along +z.
            flat(d, {size.x, 0, 0}, {0, size.y, 0}, -Vec3::forward());
            break;
        case host::MeshKind::Cylinder:
            frustum(d, radius, radius, finite(mesh.height), segments, Vec3::up(), Vec3::right(), Vec3::forward());
            break;
        case host::MeshKind::Cone:
            frustum(d, radius, 0, finite(mesh.height), segments, Vec3::up(), Vec3::right(), Vec3::forward());
            break;
        case host::MeshKind::Wheel:
            // The axle lies along x, so the wheel's width takes the place of the cylinder's
            // height.
            frustum(d, radius, radius, finite(mesh.width), segments, Vec3::right(), Vec3::up(), Vec3::forward());
            break;
        case host::MeshKind::Sphere:
            sphere(d, radius, segments);
            break;
        case host::MeshKind::Prism:
            prism(d, size);
            break;
    }
    // Runs last because it needs the finished index list and all normals.
    orient(d);
    return d;
}

std::string geometryKey(const host::Mesh& mesh) {
    std::string k = host::meshKindName(mesh.kind);
    const auto add = [&](float v) { k += ' ' + number(v); };
    // Keyed after clamping, so requests for 128 and 200 segments, which build the same triangles,
    // share one key.
    const float segments = static_cast<float>(std::clamp(mesh.segments, 3, 128));
    switch (mesh.kind) {
        case host::MeshKind::Box:
        case host::MeshKind::Custom:
            k = "box";  // a custom mesh is drawn as its box
            add(mesh.size.x), add(mesh.size.y), add(mesh.size.z);
            break;
        case host::MeshKind::RoundedBox:
            add(mesh.size.x), add(mesh.size.y), add(mesh.size.z), add(mesh.cornerRadius), add(segments);
            break;
        case host::MeshKind::Plane:
            // Only the fields the builder reads are added: planes differing in size.y alone are
            // the same mesh and share a key.
            add(mesh.size.x), add(mesh.size.z);
            break;
        case host::MeshKind::Prism:
            add(mesh.size.x), add(mesh.size.y), add(mesh.size.z);
            break;
        case host::MeshKind::Quad:
            add(mesh.size.x), add(mesh.size.y);
            break;
        case host::MeshKind::Cylinder:
        case host::MeshKind::Cone:
            add(mesh.radius), add(mesh.height), add(segments);
            break;
        case host::MeshKind::Wheel:
            add(mesh.radius), add(mesh.width), add(segments);
            break;
        case host::MeshKind::Sphere:
            add(mesh.radius), add(segments);
            break;
    }
    return k;
}

}  // namespace platform
