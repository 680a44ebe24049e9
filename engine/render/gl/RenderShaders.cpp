#include "engine/render/gl/RenderShaders.h"

namespace engine::shaders {

// Attribute locations shared with GpuMeshes: 0 position, 1 normal, 2 colour, 3-5 matrix rows, 6 tint.
const char* const kModelVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iTint;

uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;   // world to shadow-map texture space (0..1)
uniform vec3 uToSun;          // unit, toward the sun
uniform vec3 uSunColor;       // colour times strength
uniform vec3 uSkyColor;       // ambient from above, times strength
uniform vec3 uGroundColor;    // ambient from below, times strength
uniform float uNormalOffset;  // metres to lift the shadow lookup off the surface

out vec3 vAmbient;
out vec3 vSun;
out vec3 vShadow;

void main() {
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

    vec3 albedo = aColor.rgb * iTint.rgb;
    float facing = dot(n, uToSun);
    vAmbient = albedo * mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vSun = albedo * uSunColor * max(facing, 0.0);
    vShadow = (uShadowMatrix * vec4(world + n * uNormalOffset, 1.0)).xyz;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kModelFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;

uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: shadows take nothing away, 1: all the sunlight

in vec3 vAmbient;
in vec3 vSun;
in vec3 vShadow;
out vec4 fragColor;

void main() {
    float lit = 1.0;
    if (all(greaterThan(vShadow, vec3(0.0))) && all(lessThan(vShadow, vec3(1.0)))) {
        // One comparison with bilinear filtering: the 2 x 2 texels around the point, weighted, so
        // edges fade over a texel. Each further lookup costs the software rasteriser about a
        // millisecond a frame at 960 x 540.
        lit = texture(uShadowMap, vShadow);
    }
    fragColor = vec4(vAmbient + vSun * (1.0 - uShadowStrength * (1.0 - lit)), 1.0);
}
)";

const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
uniform mat4 uViewProjection;
void main() {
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
void main() {
    float a = vDarkness * (1.0 - smoothstep(0.45, 1.0, length(vLocal)));
    fragColor = vec4(vec3(mix(1.0, uTone, a)), 1.0);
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

}  // namespace engine::shaders
