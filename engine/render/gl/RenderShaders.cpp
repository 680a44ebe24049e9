#include "engine/render/gl/RenderShaders.h"

namespace engine::shaders {

// Attribute locations shared with GpuMeshes: 0 position, 1 normal, 2 colour, 3-5 matrix rows, 6 tint;
// with POSED defined, 7 is the corner's slot instead and each slot's matrix rows come from the Poses
// block (POSE_ROWS rows): a copy's rows are its parts' matrices in slot order, from row uFirst on.
// Meshes are packed (FlatMeshPacker): faces share corners and a triangle's last corner carries its
// face's normal and colour, so light and colour go out `flat`, which the rasteriser copies instead
// of interpolating. The sun's shadow is looked up one of two ways, picked like POSED by what is
// defined after the version line (`variant`):
// - by default per pixel, for still meshes (the ground, props) and near posed models, whose big
//   faces need crisp shadow edges;
// - with SHADOW_PER_CORNER per corner in the vertex shader, for far characters: their
//   faces are a few pixels across, so the shadow barely changes over one, and the software
//   rasteriser then shades their many small triangles with no texture work at all;
// - with IN_SUN (and SHADOW_PER_CORNER) not at all, for far characters that no caster can shade:
//   a lookup per corner is the costliest part of their vertex work.
// With SHOW_THROUGH the same models are drawn as a flat see-through tint, lighter on faces turned
// away from the eye, for the parts of them that other models hide; gl_Position is invariant so those
// copies land on exactly the depth the model pass left for them.
const char* const kModelVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
#ifdef POSED
layout(location = 7) in float aSlot;
layout(std140) uniform Poses { vec4 uRows[POSE_ROWS]; };
uniform int uFirst;  // this draw's first row
uniform int uSlots;  // posed parts per copy
#else
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iTint;
#endif
invariant gl_Position;

uniform mat4 uViewProjection;
#ifdef SHOW_THROUGH
uniform vec3 uEye;
flat out float vRim;  // 0 on faces toward the eye, 1 on faces seen edge on
#else
uniform mat4 uShadowMatrix;   // world to shadow-map texture space (0..1)
uniform vec3 uToSun;          // unit, toward the sun
uniform vec3 uSunColor;       // colour times strength
uniform vec3 uSkyColor;       // ambient from above, times strength
uniform vec3 uGroundColor;    // ambient from below, times strength
uniform float uNormalOffset;  // metres to lift the shadow lookup off the surface

flat out vec3 vAmbient;
flat out vec3 vSun;
#ifdef SHADOW_PER_CORNER
uniform highp sampler2DShadow uShadowMap;
out float vLit;
#else
out vec3 vShadow;
flat out vec3 vLift;
#endif
#endif

void main() {
#ifdef POSED
    int r = uFirst + (gl_InstanceID * uSlots + int(aSlot)) * 3;
    vec4 iRow0 = uRows[r];
    vec4 iRow1 = uRows[r + 1];
    vec4 iRow2 = uRows[r + 2];
    vec3 tint = vec3(1.0);  // posed parts have their colours in the mesh
#else
    vec3 tint = iTint.rgb;
#endif
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // Normals go through the inverse transpose; its cofactor form needs no division, and the
    // determinant's sign keeps mirrored parts facing out.
    vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
    vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
    vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
    vec3 x12 = cross(c1, c2);
    vec3 n = mat3(x12, cross(c2, c0), cross(c0, c1)) * aNormal;
    n = normalize(n) * sign(dot(c0, x12));

#ifdef SHOW_THROUGH
    vRim = 1.0 - abs(dot(n, normalize(uEye - world)));
#else
    vec3 albedo = aColor.rgb * tint;
    vAmbient = albedo * mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vSun = albedo * uSunColor * max(dot(n, uToSun), 0.0);
#ifdef SHADOW_PER_CORNER
    // A shared corner carries one face's normal, so the lookup is lifted toward the sun instead,
    // which suits every face that meets there.
    vec3 s = (uShadowMatrix * vec4(world + uToSun * uNormalOffset, 1.0)).xyz;
    vLit = 1.0;
#ifndef IN_SUN
    if (all(greaterThan(s, vec3(0.0))) && all(lessThan(s, vec3(1.0)))) vLit = texture(uShadowMap, s);
#endif
#else
    // The point on the face (interpolated) plus the face's lift along its normal (flat).
    vShadow = (uShadowMatrix * vec4(world, 1.0)).xyz;
    vLift = mat3(uShadowMatrix) * (n * uNormalOffset);
#endif
#endif
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kModelFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
out vec4 fragColor;
#ifdef SHOW_THROUGH
uniform vec4 uTint;  // faces toward the eye
uniform vec4 uRim;   // faces seen edge on
flat in float vRim;
void main() { fragColor = mix(uTint, uRim, smoothstep(0.2, 0.9, vRim)); }
#else

uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: shadows take nothing away, 1: all the sunlight

flat in vec3 vAmbient;
flat in vec3 vSun;
#ifdef SHADOW_PER_CORNER
in float vLit;
#else
in vec3 vShadow;
flat in vec3 vLift;
#endif

void main() {
#ifdef SHADOW_PER_CORNER
    float lit = vLit;
#else
    float lit = 1.0;
    vec3 s = vShadow + vLift;
    if (all(greaterThan(s, vec3(0.0))) && all(lessThan(s, vec3(1.0)))) {
        // One comparison with bilinear filtering: the 2 x 2 texels around the point, weighted, so
        // edges fade over a texel. Each further lookup costs the software rasteriser about a
        // millisecond a frame at 960 x 540.
        lit = texture(uShadowMap, s);
    }
#endif
    fragColor = vec4(vAmbient + vSun * (1.0 - uShadowStrength * (1.0 - lit)), 1.0);
}
#endif
)";

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
#ifdef POSED
layout(location = 7) in float aSlot;
layout(std140) uniform Poses { vec4 uRows[POSE_ROWS]; };
uniform int uFirst;
uniform int uSlots;
#else
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
#endif
uniform mat4 uViewProjection;
void main() {
#ifdef POSED
    int r = uFirst + (gl_InstanceID * uSlots + int(aSlot)) * 3;
    vec4 iRow0 = uRows[r];
    vec4 iRow1 = uRows[r + 1];
    vec4 iRow2 = uRows[r + 2];
#endif
    vec4 p = vec4(aPosition, 1.0);
    gl_Position = uViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const kGroundShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iTint;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vDarkness;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vLocal = aPosition.xz;
    vDarkness = iTint.a;
    gl_Position = uViewProjection * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
}
)";

// Multiplied into the frame (blend zero, source colour): white leaves it, the shadow tone darkens it
// as much as the sun's own shadow would.
const char* const kGroundShadowFragment = R"(#version 300 es
precision mediump float;
uniform float uTone;
in vec2 vLocal;
in float vDarkness;
out vec4 fragColor;
// The falloff is worked out from the squared distance (no root): full darkness to about 0.6 of the
// radius, then fading out to nothing at the rim, close to a smoothstep over the radius.
void main() {
    float f = clamp(1.6 - 1.6 * dot(vLocal, vLocal), 0.0, 1.0);
    fragColor = vec4(vec3(1.0 - (1.0 - uTone) * vDarkness * f * f), 1.0);
}
)";

const char* const kBatchVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* const kBatchFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// The edge sits at 0.5; smoothing over about one screen pixel keeps text crisp at any size.
const char* const kDistanceFieldFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float d = texture(uTexture, vUv).r;
    float w = max(length(vec2(dFdx(d), dFdy(d))) * 0.75, 1e-4);
    fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
}
)";

std::string variant(const char* source, std::string_view defines) {
    std::string text(source);
    const std::size_t line = text.find('\n');
    text.insert(line == std::string::npos ? text.size() : line + 1, defines);
    return text;
}

}  // namespace engine::shaders
