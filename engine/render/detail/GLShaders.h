#pragma once
// GLSL sources of the GL backend. They keep to what OpenGL ES 3.0 also
// has: the backend puts the version line of the context's profile first.
namespace Engine::detail::glsl {

// Put before a vertex shader that uses it. A box face that touches a
// neighbour (coveredFaces: DrawInstance::covered, a bit per face in the
// mesh's own axes) is never seen; drawn, its edge would tie in depth with
// the neighbour's outer face and show as specks along the seam. Its
// vertices go outside the view instead, so it is not drawn at all.
inline const char* kBoxFaces = R"(
vec4 LeaveOutCovered(vec4 position, vec3 normal, float coveredFaces) {
    int covered = int(coveredFaces + 0.5);
    if (covered == 0) return position;
    vec3 a = abs(normal);
    int face = a.x > 0.99 ? (normal.x > 0.0 ? 0 : 1) : a.y > 0.99 ? (normal.y > 0.0 ? 2 : 3)
             : a.z > 0.99 ? (normal.z > 0.0 ? 4 : 5) : -1;
    return face >= 0 && ((covered >> face) & 1) != 0 ? vec4(2.0, 2.0, 2.0, 1.0) : position;
}
)";

// Instanced meshes: per vertex position, normal, uv; per instance the model
// matrix and a uv that stands in for the mesh's own when u_instanceUV is set.
inline const char* kMeshVS = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec2 i_uv;
layout(location = 8) in float i_covered;
uniform mat4 u_viewProj;
uniform mat4 u_shadowViewProj;
uniform int u_instanceUV;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_shadowPos;
out vec3 v_worldPos;
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 wp = m * vec4(a_pos, 1.0);
    // Inverse-transpose for rotation times scale, without a matrix inverse.
    vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
    vec3 n = mat3(m) * (a_normal / max(s2, vec3(1e-12)));
    float nl = length(n);
    n = nl > 0.0 ? n / nl : vec3(0.0, 1.0, 0.0);
    v_normal = n;
    v_uv = u_instanceUV != 0 ? i_uv : a_uv;
    v_shadowPos = u_shadowViewProj * wp;
    v_worldPos = wp.xyz;
    gl_Position = LeaveOutCovered(u_viewProj * wp, a_normal, i_covered);
}
)";

// Lit / unlit / transparent, chosen by u_mode: 0 lit, 1 unlit, 2 lit with alpha.
inline const char* kMeshFS = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_shadowPos;
in vec3 v_worldPos;
uniform sampler2D u_tex;
uniform highp sampler2DShadow u_shadowMap;
uniform vec4 u_color;
uniform int u_mode;
uniform int u_hasSun;
uniform vec3 u_sunDir;      // the way the light travels
uniform vec3 u_sunColor;
uniform vec3 u_ambSky;
uniform vec3 u_ambGround;
uniform int u_shadowMode;   // 0 none, 1 hard, 2 soft
uniform float u_shadowStrength;
uniform int u_receive;
uniform vec2 u_shadowTexel;
uniform float u_shadowTexelWorld;  // world size of a shadow-map texel
uniform float u_shadowDepthRange;  // world units across the shadow map's depth
// The scene's point lights (12), then the vertex point lights of the shader globals (4).
uniform int u_pointCount;
uniform vec4 u_pointPos[16];    // xyz, range
uniform vec4 u_pointColor[16];
out vec4 fragColor;

// Per pixel, so that a flash lights a large ground quad as well as a voxel.
vec3 PointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 16; ++i) {
        if (i >= u_pointCount) break;
        vec3 L = u_pointPos[i].xyz - v_worldPos;
        float d2 = dot(L, L);
        float r = max(u_pointPos[i].w, 1e-4);
        float fade = clamp(1.0 - d2 / (r * r), 0.0, 1.0);
        float ndl = max(dot(n, L * inversesqrt(max(d2, 1e-8))), 0.0);
        sum += u_pointColor[i].rgb * (fade * fade * ndl);
    }
    return sum;
}

float Lit(vec3 n) {
    if (u_shadowMode == 0 || u_receive == 0) return 1.0;
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // The bias is in world units, a texel or two of the map (more on slopes),
    // whatever depth the map spans.
    float slope = 1.0 - abs(dot(n, u_sunDir));
    float bias = u_shadowTexelWorld * (1.5 + 5.0 * slope) / u_shadowDepthRange;
    float ref = p.z - bias;
    if (u_shadowMode == 1) return texture(u_shadowMap, vec3(p.xy, ref));
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            sum += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_shadowTexel, ref));
    return sum / 25.0;
}

// Colours up to 0.8 stay exact; brighter ones bend smoothly towards 1, so a
// sunlit white stays white without flat burnt-out areas.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + 0.2 * (1.0 - exp(-over / 0.2));
}

void main() {
    vec4 base = texture(u_tex, v_uv) * u_color;
    if (u_mode == 1) { fragColor = vec4(base.rgb, base.a); return; }
    vec3 n = normalize(v_normal);
    vec3 ambient = mix(u_ambGround, u_ambSky, n.y * 0.5 + 0.5);
    vec3 light = ambient + PointLights(n);
    if (u_hasSun != 0) {
        float ndl = max(dot(n, -u_sunDir), 0.0);
        float lit = mix(1.0, Lit(n), u_shadowStrength);
        light += u_sunColor * (ndl * lit);
        // A faint bounce from the sunlit ground on the sides turned away from
        // the sun, so that two faces of a voxel in shade never merge into one.
        light += u_sunColor * (0.25 * max(dot(n, vec3(u_sunDir.x, 0.0, u_sunDir.z)), 0.0));
    }
    fragColor = vec4(Shoulder(base.rgb * light), u_mode == 2 ? base.a : 1.0);
}
)";

inline const char* kShadowVS = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 8) in float i_covered;
uniform mat4 u_viewProj;
void main() {
    gl_Position = u_viewProj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0));
    // Casters between the light and the map's near plane still cast: they
    // are flattened onto it instead of being clipped (the projection is
    // orthographic, w is 1).
    gl_Position.z = max(gl_Position.z, -1.0);
    gl_Position = LeaveOutCovered(gl_Position, a_normal, i_covered);
}
)";

inline const char* kShadowFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

inline const char* kParticleVS = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_pos, 1.0);
}
)";

// Without a texture a particle is a soft round spot.
inline const char* kParticleFS = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform int u_textured;
out vec4 fragColor;
void main() {
    vec4 c = v_color * u_color;
    if (u_textured != 0) {
        c *= texture(u_tex, v_uv);
    } else {
        float r = length(v_uv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.35, 1.0, r);
    }
    if (c.a <= 0.003) discard;
    fragColor = c;
}
)";

} // namespace Engine::detail::glsl
