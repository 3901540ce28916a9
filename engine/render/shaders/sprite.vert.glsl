// Camera-facing sprites built on the CPU: particles and the soft shadows under vehicles.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aCorner;  // -1..1 across the sprite
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform int uFog;
uniform vec3 uFogParams;
out vec4 vColor;
out vec2 vCorner;
out float vFog;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    float dist = length(uCamPos - aPos);
    if (uFog == 0) vFog = 1.0;
    else if (uFog == 1) vFog = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
    else if (uFog == 2) vFog = exp(-uFogParams.x * dist);
    else vFog = exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
