// The lit surfaces: positions, normals, texture coordinates, terrain splat weights, the vertex
// lights, fog and the point's place in the sun's shadow map.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aSplat;
layout(location = 4) in mat4 aModel;       // per instance: the pose,
layout(location = 8) in mat3 aNormalMat;   // its normal matrix
layout(location = 11) in vec4 aColor;      // the material's colour
layout(location = 12) in vec3 aFitOffset;  // and the shared shape's offset and scale to the
layout(location = 13) in vec3 aFitScale;   // mesh's own space
uniform mat4 uViewProj;
const int uLook = LOOK;  // one program per look: the branches fold away
uniform float uPattern;
uniform int uMeshUv;
uniform int uHasSplat;
uniform mat4 uShadowMatrix;
uniform int uLightCount;  // lights [PIXEL_LIGHTS, uLightCount) are lit here, diffuse only;
                          // VERTEX_LIGHTS bounds their number (0, 2, 4 or 8)
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightDir[8];
uniform vec3 uCamPos;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vSplat;        // grass, dirt, rock, sand
out vec2 vPattern;      // the broad variation, per vertex (cheap on slow rasterisers)
out float vAcross;      // mud: m across the track through it, which its ruts run along
out vec3 vVertexLight;  // the vertex lights' diffuse light
out vec3 vShadow;       // shadow map coordinates and depth
flat out vec4 vColor;

void main() {
    // The mesh's own point and normal (the scale maps normals by its inverse).
    vec3 local = aFitOffset + aFitScale * aPos;
    vec3 localNormal = normalize(aNormal / aFitScale);
    vec4 w = aModel * vec4(local, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(aNormalMat * localNormal);
    vNormal = n;
    vColor = aColor;
    float scale = max(uPattern, 0.01);
    vec2 p = w.xz / scale;
    // Only what the look reads: ground the broad one, road the fine one, mud both (each is
    // twelve noise lookups a vertex, and the ground is the largest mesh).
    vPattern = vec2(uLook == 1 || uLook == 2 ? fbm(p * 0.045) : 0.5, uLook == 2 || uLook == 3 ? fbm(p * 0.6 + 3.0) : 0.5);
    // A bog's ruts run along its look's own z axis, the way its track goes through it however
    // the bog is turned; measured in the world, so they stay put as a truck churns over them.
    vAcross = w.x;
    if (uLook == 2) {
        vec2 across = (aModel * vec4(1.0, 0.0, 0.0, 0.0)).xz;
        if (dot(across, across) > 1e-8) vAcross = dot(w.xz, normalize(across));
    }
    if (uLook >= 1 && uLook <= 3 || uLook == 7) {
        // Ground, mud, road and water belong to the world: their texture stays put under a truck.
        vUv = p;
    } else if (uMeshUv == 1) {
        vUv = aUv;
    } else {
        // Objects carry their texture: a box mapping in the object's own space.
        vec3 an = abs(localNormal);
        vec3 q = local / scale;
        vUv = an.x > an.y && an.x > an.z ? q.zy : (an.y > an.z ? q.xz : q.xy);
    }
    if (uHasSplat == 1) {
        vSplat = aSplat;
    } else {
        // No painted weights: dirt patches by noise, rock where it is steep.
        float dirt = smoothstep(0.48, 0.7, vPattern.x);
        float rock = smoothstep(0.8, 0.55, n.y);
        vSplat = vec4((1.0 - dirt) * (1.0 - rock), dirt * (1.0 - rock), rock, 0.0);
    }
    vec3 sum = vec3(0.0);
    for (int i = PIXEL_LIGHTS; i < PIXEL_LIGHTS + VERTEX_LIGHTS && i < 8; ++i) {
        if (i >= uLightCount) break;
        sum += uLightColor[i].rgb * lightTerm(w.xyz, n, uLightPos[i], uLightColor[i], uLightDir[i]);
    }
    vVertexLight = sum;
    // Pushed a little along the normal: keeps lit faces from shadowing themselves.
    vShadow = (uShadowMatrix * vec4(w.xyz + n * 0.06, 1.0)).xyz;
    gl_Position = uViewProj * w;
}
