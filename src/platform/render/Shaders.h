/*
 * GLSL sources kept as vertex and fragment pairs, where the outputs of one stage must match the
 * inputs of the next by name and type, so both halves change together. The depth program builds
 * its positions from the same instance matrix attributes, at locations 3 to 6, as the lit mesh
 * program, which lets the depths it lays down line up with the surfaces later tested against them.
 * The post program then reads the finished scene as a texture. Each string starts directly with
 * its #version line, since GLSL ES 3.00 accepts nothing before it, not even a newline.
 */
#pragma once
// The renderer's GLSL ES 3.00 programs (the same text serves WebGL2).
namespace platform::shaders {

// Lit meshes, one instance per object: model matrix, base colour and emission per instance.
inline constexpr const char* kSceneVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec4 a_emission;  // w: 1 for a mirror showing its reflection
layout(location = 9) in vec4 a_tiling;    // metres per repeat (u, v) and offsets; 0: the mesh's own uv
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out vec3 v_world;
out vec4 v_clip;
out vec4 v_shadow;
out float v_reflective;
void main() {
    mat4 m = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = m * vec4(a_position, 1.0);
    // Normals go through the inverse scale: right for any rotation and scale without shear.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-12)));
    // Where the texture starts: the tiling's offsets and a scrolling material's.
    v_uv = a_uv + a_tiling.zw;
    if (a_tiling.x > 0.0 || a_tiling.y > 0.0) {
        // Metres on the face from the corner of a unit mesh, as the object scales it: tops
        // run u along z and v along x; walls run u along the wall and v up from the bottom.
        vec3 p = (a_position + 0.5) * sqrt(s2);
        vec3 an = abs(a_normal);
        vec2 metres = an.y >= max(an.x, an.z) ? vec2(p.z, p.x) : (an.x >= an.z ? vec2(p.z, p.y) : vec2(p.x, p.y));
        vec2 per = max(a_tiling.xy, vec2(1e-3));
        v_uv = metres / per + a_tiling.zw;
    }
    v_color = a_color;
    v_emission = a_emission.rgb;
    v_reflective = a_emission.w;
    v_world = world.xyz;
    v_shadow = u_shadowMatrix * world;
    gl_Position = u_viewProj * world;
    v_clip = gl_Position;
}
)";

// Mirrors return early, so lighting, shadow and fog never touch a reflection. Only the sun term is
// shadowed, and points outside the shadow map count as lit. The bias grows from 0.0006 on faces
// turned to the sun to 0.0025 at grazing angles, where a surface would otherwise shadow itself.
// Point lights fade as the square of 1 - d²/range²: at distance 5 with range 10 that is 0.75²,
// about 0.56. Fog comes after emission, so glowing surfaces fade too; linear fog from 10 to 50
// leaves half the colour at distance 30.
inline constexpr const char* kSceneFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D u_mainTex;
uniform sampler2D u_emissionMap;
uniform sampler2DShadow u_shadowMap;
uniform vec3 u_lightDir;     // the way the light shines
uniform vec3 u_lightColor;   // colour times intensity
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform int u_fogMode;       // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogParams;    // density, start, end
uniform vec3 u_fogColor;
uniform float u_opaque;      // 1 writes full alpha
uniform float u_shadowOn;    // 1 while the sun casts shadows
uniform float u_shadowTexel; // one texel of the shadow map in its uv units
uniform int u_pointCount;    // per-pixel point lights, at most 4
uniform vec4 u_pointPos[4];  // xyz position, w range
uniform vec3 u_pointColor[4];
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in vec3 v_world;
in vec4 v_clip;
in vec4 v_shadow;
in float v_reflective;
out vec4 o_color;

float sunVisibility(float lambert) {
    if (u_shadowOn < 0.5) return 1.0;
    vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, lambert);
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i % 2) - 0.5, float(i / 2) - 0.5) * u_shadowTexel;
        lit += texture(u_shadowMap, vec3(p.xy + o, p.z - bias));
    }
    return lit * 0.25;
}

void main() {
    if (v_reflective > 0.5) {
        // A mirror shows its reflection where the fragment lands on the screen: points on
        // the mirror plane stand at the same place in the view and in its reflection.
        vec2 screen = v_clip.xy / v_clip.w * 0.5 + 0.5;
        o_color = vec4(texture(u_mainTex, screen).rgb * v_color.rgb, 1.0);
        return;
    }
    vec4 base = v_color * texture(u_mainTex, v_uv);
    vec3 n = normalize(v_normal);
    float lambert = max(dot(n, -u_lightDir), 0.0);
    vec3 light = u_ambient + u_lightColor * lambert * sunVisibility(lambert);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_pointCount) break;
        vec3 toLight = u_pointPos[i].xyz - v_world;
        float d = length(toLight);
        float k = clamp(1.0 - (d * d) / (u_pointPos[i].w * u_pointPos[i].w), 0.0, 1.0);
        light += u_pointColor[i] * k * k * max(dot(n, toLight / max(d, 1e-4)), 0.0);
    }
    vec3 c = base.rgb * light;
    c += v_emission * texture(u_emissionMap, v_uv).rgb;
    if (u_fogMode != 0) {
        float d = length(v_world - u_cameraPos);
        float visible = 1.0;
        if (u_fogMode == 1) {
            float span = u_fogParams.z - u_fogParams.y;
            visible = span > 0.0 ? (u_fogParams.z - d) / span : (d < u_fogParams.z ? 1.0 : 0.0);
        } else if (u_fogMode == 2) {
            visible = exp(-u_fogParams.x * d);
        } else {
            float k = u_fogParams.x * d;
            visible = exp(-k * k);
        }
        c = mix(u_fogColor, c, clamp(visible, 0.0, 1.0));
    }
    o_color = vec4(c, mix(base.a, 1.0, u_opaque));
}
)";

// Depth only, from the sun: the shadow map.
inline constexpr const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_viewProj;
void main() {
    mat4 m = mat4(a_model0, a_model1, a_model2, a_model3);
    gl_Position = u_viewProj * (m * vec4(a_position, 1.0));
}
)";

// The colour written here is a constant, because the useful result is the depth the rasteriser
// stores, which the lit pass compares against through its sampler2DShadow. No texture is read and
// nothing is discarded, so a surface with see-through texels casts the shadow of its whole mesh.
// The precision line has to stay: fragment shaders in GLSL ES have no default precision for
// floats.
inline constexpr const char* kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 o_color;
void main() {
    o_color = vec4(1.0);
}
)";

// The drawn scene onto the output: scaled up from the render resolution, with the sun
// shafts and the colour grade when they are on.
inline constexpr const char* kPostVertex = R"(#version 300 es
layout(location = 0) in vec2 a_ndc;
out vec2 v_uv;
void main() {
    v_uv = a_ndc * 0.5 + 0.5;
    gl_Position = vec4(a_ndc, 0.0, 1.0);
}
)";

// The shafts walk 40 steps from the pixel to the sun and add what exceeds 0.62 in the brightest
// channel, so a full white sample gives 0.38 * 2.6, about 0.99. Each step weighs 0.955 of the one
// before, leaving the last near 0.17. Clamping the coordinates makes a sun outside the picture
// repeat the edge pixels. The shafts are added before the grade and are graded with the scene. The
// clamp ahead of the S-curve matters, as that cubic stays within 0..1 only for inputs in that
// range; 0.25 comes out near 0.2.
inline constexpr const char* kPostFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_scene;
uniform float u_shafts;
uniform vec3 u_sun;          // xy: the sun on the screen (0..1), z: how much of it shows
uniform vec3 u_sunColor;
uniform float u_grade;
in vec2 v_uv;
out vec4 o_color;
void main() {
    vec3 c = texture(u_scene, v_uv).rgb;
    if (u_shafts > 0.5 && u_sun.z > 0.0) {
        // Bright pixels smeared along the rays toward the sun.
        const int kSamples = 40;
        vec2 step = (u_sun.xy - v_uv) / float(kSamples);
        vec2 uv = v_uv;
        float decay = 1.0;
        vec3 rays = vec3(0.0);
        for (int i = 0; i < kSamples; ++i) {
            uv += step;
            vec3 s = texture(u_scene, clamp(uv, 0.0, 1.0)).rgb;
            float bright = max(max(s.r, max(s.g, s.b)) - 0.62, 0.0) * 2.6;
            rays += bright * decay;
            decay *= 0.955;
        }
        c += rays / float(kSamples) * u_sunColor * u_sun.z * 1.6;
    }
    if (u_grade > 0.5) {
        // A warm, contrasty grade: more saturation, an S-curve, cooler shadows.
        float l = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(l), c, 1.3);
        c = clamp(c, 0.0, 1.0);
        c = c * c * (3.0 - 2.0 * c) * 0.55 + c * 0.45;
        c *= mix(vec3(0.92, 0.97, 1.08), vec3(1.08, 1.01, 0.9), smoothstep(0.0, 0.6, l));
    }
    o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// The sky behind everything: the tint overhead paling to the horizon colour, a narrow band
// of haze below it into the ground colour, and a glow around the sun (as RenderSettings'
// skyColor, less the sun).
inline constexpr const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 a_ndc;
out vec2 v_ndc;
void main() {
    v_ndc = a_ndc;
    gl_Position = vec4(a_ndc, 1.0, 1.0);
}
)";

// The view ray is the difference of the pixel's near and far points, each divided by its own w
// first. Both branches give the plain horizon colour at dir.y = 0, so no seam shows there. Above
// it the 0.6 power leaves the horizon quickly: at dir.y = 0.1 the colour is already a quarter of
// the way to the tint. Below, the ground colour is full from dir.y = -0.25 down. The sun direction
// must be unit length, because the power of 900 for the disc and 24 for the halo would magnify any
// error.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
uniform mat4 u_invViewProj;
uniform vec4 u_skyTint;
uniform vec4 u_groundColor;
uniform vec3 u_horizon;
uniform vec3 u_sunDir;    // the way the sunlight shines
uniform vec3 u_sunColor;  // 0 without a sun
in vec2 v_ndc;
out vec4 o_color;
void main() {
    vec4 nearPoint = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
    vec4 farPoint = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    vec3 c;
    if (dir.y >= 0.0) {
        c = mix(u_horizon, u_skyTint.rgb, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    } else {
        float t = clamp(-dir.y / 0.25, 0.0, 1.0);
        c = mix(u_horizon, u_groundColor.rgb, t * t * (3.0 - 2.0 * t));
    }
    float s = max(dot(dir, -u_sunDir), 0.0);
    c += u_sunColor * (pow(s, 900.0) * 1.5 + pow(s, 24.0) * 0.18);
    o_color = vec4(c, 1.0);
}
)";

// Flat coloured, textured triangles: the UI in framebuffer pixels, or 3D text in the world.
// With u_coverage the texture holds glyph coverage in its red channel.
inline constexpr const char* kFlatVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// One program serves pictures and glyphs. At u_coverage 0 the texel multiplies the vertex colour;
// at 1 it is replaced by white with the red channel as alpha, so the text colour comes from the
// vertices alone. Coverage 0.5 under a vertex alpha of 0.8 gives alpha 0.4 with the colour itself
// undimmed, so the result is not premultiplied and the blend has to weigh it by source alpha.
inline constexpr const char* kFlatFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
uniform float u_coverage;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    t = mix(t, vec4(1.0, 1.0, 1.0, t.r), u_coverage);
    o_color = v_color * t;
}
)";

}  // namespace platform::shaders
