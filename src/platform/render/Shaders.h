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
layout(location = 8) in vec4 a_emission;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out vec3 v_world;
void main() {
    mat4 m = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = m * vec4(a_position, 1.0);
    // Normals go through the inverse scale: right for any rotation and scale without shear.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    v_normal = mat3(m) * (a_normal / max(s2, vec3(1e-12)));
    v_uv = a_uv;
    v_color = a_color;
    v_emission = a_emission.rgb;
    v_world = world.xyz;
    gl_Position = u_viewProj * world;
}
)";

inline constexpr const char* kSceneFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_mainTex;
uniform sampler2D u_emissionMap;
uniform vec3 u_lightDir;     // the way the light shines
uniform vec3 u_lightColor;   // colour times intensity
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform int u_fogMode;       // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogParams;    // density, start, end
uniform vec3 u_fogColor;
uniform float u_opaque;      // 1 writes full alpha
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in vec3 v_world;
out vec4 o_color;
void main() {
    vec4 base = v_color * texture(u_mainTex, v_uv);
    vec3 n = normalize(v_normal);
    float lambert = max(dot(n, -u_lightDir), 0.0);
    vec3 c = base.rgb * (u_ambient + u_lightColor * lambert);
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

// The sky gradient behind everything: ground colour straight down to the sky tint straight up.
inline constexpr const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 a_ndc;
out vec2 v_ndc;
void main() {
    v_ndc = a_ndc;
    gl_Position = vec4(a_ndc, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
uniform mat4 u_invViewProj;
uniform vec4 u_skyTint;
uniform vec4 u_groundColor;
in vec2 v_ndc;
out vec4 o_color;
void main() {
    vec4 nearPoint = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
    vec4 farPoint = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float t = clamp(0.5 + 0.5 * dir.y, 0.0, 1.0);
    o_color = vec4(mix(u_groundColor.rgb, u_skyTint.rgb, t), 1.0);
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
