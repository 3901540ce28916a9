/*
 * GLSL ES sources kept as raw strings, to be compiled with other text in front: the lit pair needs
 * kNoise for fbm, noise, hash and lightTerm, and definitions of LOOK, PIXEL_LIGHTS and
 * VERTEX_LIGHTS. The lit vertex stage works out broad pattern, minor lights and fog per vertex,
 * and the fragment stage adds surface detail, the sun and the pixel lights. The screen passes take
 * vUv from kFullscreenVertex and form a chain: kBrightFragment picks out the highlights,
 * kBlurFragment spreads them and kCompositeFragment adds them back and maps the result to 0..1.
 * Names of varyings and uniforms are the only link between stages, so a rename must reach both
 * sides.
 */
#pragma once
// The renderer's shaders. They stay inside the GLES 3.0 subset (no geometry stages, no
// double precision, constant loop bounds) so the renderer can move to a phone; only the version
// line differs there.
namespace eng::gl {

// The shaders do not read this constant: their light arrays are written as [8] and the vertex loop
// stops at i < 8. Raising it means changing those literals too, or uploads would run past the
// arrays.
inline constexpr int kMaxLights = 8;
// Pixel lights take slots 0 to PIXEL_LIGHTS - 1 and the vertex stage starts at PIXEL_LIGHTS, so no
// slot is lit twice. The fragment loop does not look at uLightCount, so the chosen program's
// PIXEL_LIGHTS must not exceed the number of slots filled.
inline constexpr int kMaxPixelLights = 3;  // besides the sun

// Value noise shared by the lit shaders (compiled in front of both).
inline const char* kNoise = R"(
precision highp float;
// A hash without sines: cheap on software rasterisers and phones alike.
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}
// How much of light i reaches a point with normal n: attenuation times the diffuse term.
// pos.w is the kind (0 sun, 1 point, 2 spot); color.a the range; dir.w the cone's cosine.
float lightTerm(int i, vec3 world, vec3 n, vec4 pos, vec4 color, vec4 dir) {
    vec3 l;
    float att = 1.0;
    if (pos.w < 0.5) {
        l = normalize(pos.xyz);
    } else {
        vec3 d = pos.xyz - world;
        float dist = length(d);
        l = d / max(dist, 1e-4);
        float x = clamp(1.0 - dist / max(color.a, 1e-3), 0.0, 1.0);
        att = x * x;
        if (pos.w > 1.5) att *= smoothstep(dir.w, mix(dir.w, 1.0, 0.25), dot(-l, dir.xyz));
    }
    return att * max(dot(n, l), 0.0);
}
float fbm(vec2 p) {
    float v = 0.0;
    float a = 0.5;
    for (int i = 0; i < 3; ++i) {
        v += a * noise(p);
        p *= 2.03;
        a *= 0.5;
    }
    return v;
}

)";

// Both lit stages declare uPattern, uCamPos and the light arrays, and a type changed in only one
// of them stops the program linking. The slot bound matters when the counts are high: with
// PIXEL_LIGHTS 3 and VERTEX_LIGHTS 8 the loop covers slots 3 to 7, not 3 to 10. Linear fog from 10
// to 50 gives a vertex at distance 20 the value (50 - 20) / 40 = 0.75, and the 1e-3 floor avoids a
// division by zero when start and end are equal.
inline const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
const int uLook = LOOK;  // one program per look: the branches fold away
uniform float uPattern;
uniform int uLightCount;  // lights [PIXEL_LIGHTS, uLightCount) are lit here, diffuse only;
                          // VERTEX_LIGHTS bounds their number (0, 2, 4 or 8)
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vPattern;      // the broad procedural variation, per vertex (cheap on slow rasterisers)
out vec3 vVertexLight;  // the vertex lights' diffuse light
out float vFog;         // 1 = clear, 0 = all fog
uniform vec3 uCamPos;
uniform int uFog;       // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogParams;  // density, start, end
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec2 p = w.xz / max(uPattern, 0.01);
    vPattern = uLook >= 1 && uLook <= 3 ? vec2(fbm(p * 0.18), fbm(p * 0.6 + 3.0)) : vec2(0.5);
    vec3 n = normalize(uNormalMat * aNormal);
    vNormal = n;
    vec3 sum = vec3(0.0);
    for (int i = PIXEL_LIGHTS; i < PIXEL_LIGHTS + VERTEX_LIGHTS && i < 8; ++i) {
        if (i >= uLightCount) break;
        sum += uLightColor[i].rgb * lightTerm(i, w.xyz, n, uLightPos[i], uLightColor[i], uLightDir[i]);
    }
    vVertexLight = sum;
    float dist = length(uCamPos - w.xyz);
    if (uFog == 0) vFog = 1.0;
    else if (uFog == 1) vFog = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
    else if (uFog == 2) vFog = exp(-uFogParams.x * dist);
    else vFog = exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
    gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vPattern;
in vec3 vVertexLight;
in float vFog;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
const int uLook = LOOK;  // one program per look: the branches fold away
uniform float uSmooth;
uniform float uPattern;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uSunDir;         // towards the main directional light
uniform vec3 uSunColor;       // its colour x intensity; black when none lights this object
uniform vec4 uLightPos[8];    // xyz position (or direction towards the light), w kind: 0 sun, 1 point, 2 spot
uniform vec4 uLightColor[8];  // rgb colour x intensity, a range
uniform vec4 uLightDir[8];    // spot: xyz axis, w cosine of the half angle
uniform vec3 uFogColor;
uniform int uHdr;             // 1: linear out for the post pass

void main() {
    vec3 n = normalize(vNormal);
    vec3 base = uColor.rgb;
    float alpha = uColor.a;
    float gloss = uSmooth;
    vec2 p = vWorld.xz / max(uPattern, 0.01);
    if (uLook == 1) {  // terrain: grass with dirt patches and a little grain
        float g = vPattern.x;
        float d = noise(p * 1.9 + 7.0);
        vec3 dirt = vec3(0.45, 0.36, 0.24);
        base = mix(base, dirt, smoothstep(0.5, 0.72, g)) * (0.82 + 0.36 * d);
        base = mix(base, vec3(0.55, 0.52, 0.48), smoothstep(0.75, 1.0, n.y < 0.8 ? 1.0 : 0.0));
        gloss = 0.04;
    } else if (uLook == 2) {  // mud: dark, with wet shining puddles and ruts
        float m = vPattern.y;
        float rut = smoothstep(0.85, 1.0, abs(sin(vWorld.x * 1.4 + vPattern.x * 4.0)));
        base *= 0.55 + 0.45 * m - 0.2 * rut;
        gloss = mix(0.15, 0.85, smoothstep(0.55, 0.75, m));
    } else if (uLook == 3) {  // asphalt: grain and patches
        float gr = hash(floor(vWorld.xz * 14.0));
        base *= (0.86 + 0.22 * gr) * (0.88 + 0.24 * vPattern.y);
        gloss = 0.12;
    } else if (uLook == 5) {  // glass
        alpha = min(alpha, 0.5);
        gloss = 0.95;
    }
    vec3 col;
    if (uLook == 6) {
        col = base;
    } else {
        vec3 v = normalize(uCamPos - vWorld);
        col = base * uAmbient * mix(uGround, uSky, n.y * 0.5 + 0.5) * 1.6;
        float shininess = mix(6.0, 160.0, gloss);
        col += base * vVertexLight;
        vec3 specColor = uLook == 4 ? base : vec3(1.0);
        // The sun, then the other pixel lights. One program per count: software rasterisers run
        // every turn of a loop whatever its exit says, so the count must be known.
        float sunLit = max(dot(n, uSunDir), 0.0);
        col += uSunColor * base * sunLit;
        if (gloss > 0.05) {
            float spec = pow(max(dot(n, normalize(uSunDir + v)), 0.0), shininess) * gloss;
            col += uSunColor * specColor * spec * min(sunLit * 4.0, 1.0);
        }
        for (int i = 0; i < PIXEL_LIGHTS; ++i) {
            vec4 lp = uLightPos[i];
            vec3 l = lp.w < 0.5 ? normalize(lp.xyz) : normalize(lp.xyz - vWorld);
            float lit = lightTerm(i, vWorld, n, lp, uLightColor[i], uLightDir[i]);
            col += uLightColor[i].rgb * base * lit;
            if (gloss > 0.05) {
                float spec = pow(max(dot(n, normalize(l + v)), 0.0), shininess) * gloss;
                col += uLightColor[i].rgb * specColor * spec * min(lit * 4.0, 1.0);
            }
        }
        if (uLook == 5) alpha = clamp(alpha + 0.4 * pow(1.0 - max(dot(n, v), 0.0), 3.0), 0.0, 1.0);
    }
    col += uEmission;
    col = mix(uFogColor, col, vFog);
    if (uHdr == 0) col = clamp(col, 0.0, 1.0);
    fragColor = vec4(col, alpha);
}
)";

// A triangle that covers the screen, from the vertex number alone.
inline const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky's view rays, worked out at the corners and interpolated.
inline const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The branch on dir.y keeps the base of pow from going negative, which GLSL leaves undefined; both
// sides meet at uHorizon when dir.y is 0. With fog on, the horizon is pure fog colour, half fogged
// at a height of 0.175 and clear from 0.35 up or down.
inline const char* kSkyFragment = R"(
precision highp float;
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uFog;
uniform vec3 uFogColor;
void main() {
    vec3 dir = normalize(vRay);
    vec3 col = dir.y > 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, pow(-dir.y, 0.35));
    if (uFog > 0) col = mix(uFogColor, col, smoothstep(0.0, 0.35, abs(dir.y)));
    fragColor = vec4(col, 1.0);
}
)";

// There is no model matrix, so positions must already be in world space. Location 1 is a four-part
// colour here but a normal in kLitVertex, so the two need different vertex layouts.
inline const char* kColorVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Alpha goes out untouched, so how it shows depends on the blend state set for the draw.
inline const char* kColorFragment = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Brightness is the largest channel, so a strong pure colour passes as easily as white. Scaling
// all channels by one factor keeps the hue: (2, 1, 0) with threshold 1 gives k = 0.5 and (1, 0.5,
// 0). The 1e-4 floor covers black pixels.
inline const char* kBrightFragment = R"(
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform float uThreshold;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    float l = max(c.r, max(c.g, c.b));
    float k = max(l - uThreshold, 0.0) / max(l, 1e-4);
    fragColor = vec4(c * k, 1.0);
}
)";

// One direction of a Gaussian blur, so a round blur takes two passes with uStep along x and then
// y. The fractional offsets fall between texels and let linear filtering blend two in one fetch;
// with nearest filtering the weights no longer fit. The weights add up to 1, so brightness is
// kept.
inline const char* kBlurFragment = R"(
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uImage;
uniform vec2 uStep;
void main() {
    vec3 c = texture(uImage, vUv).rgb * 0.227027;
    c += (texture(uImage, vUv + uStep * 1.3846).rgb + texture(uImage, vUv - uStep * 1.3846).rgb) * 0.316216;
    c += (texture(uImage, vUv + uStep * 3.2308).rgb + texture(uImage, vUv - uStep * 3.2308).rgb) * 0.070270;
    fragColor = vec4(c, 1.0);
}
)";

// The curve needs linear input that may exceed 1, which the lit shader delivers only with uHdr at
// 1. An input of 1 to filmic comes out near 0.80, and very large values are clamped to 1.
inline const char* kCompositeFragment = R"(
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uIntensity;
uniform float uExposure;
vec3 filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
void main() {
    vec3 c = texture(uScene, vUv).rgb + texture(uBloom, vUv).rgb * uIntensity;
    fragColor = vec4(filmic(c * uExposure * 1.25), 1.0);
}
)";

}  // namespace eng::gl
