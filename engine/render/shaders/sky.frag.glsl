// The sky: a gradient, the sun's disc and glow, drifting clouds, and a far range of mountains
// along the horizon, all hazed with the same colour as the fog on the ground.
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // its colour x intensity (black: no sun)
uniform float uTime;
uniform vec2 uClouds;      // cover 0..1, drift m/s (in sky units)
uniform vec3 uMountains;   // colour of the far range
uniform float uMountainHeight;  // its height in radians above the horizon (0: none)

float cloudNoise(vec2 p) {
    float v = 0.0;
    float a = 0.5;
    for (int i = 0; i < CLOUD_OCTAVES; ++i) {
        v += a * noise(p);
        p = p * 2.1 + vec2(1.7, 9.2);
        a *= 0.5;
    }
    return v;
}

void main() {
    vec3 dir = normalize(vRay);
    float y = dir.y;
    vec3 col = y > 0.0 ? mix(uHorizon, uTop, pow(y, 0.55)) : mix(uHorizon, uGround, pow(-y, 0.35));
    float toSun = max(dot(dir, uSunDir), 0.0);
    // Glow round the sun, then the disc itself. The powers are multiplied out: pow is a
    // logarithm and an exponential on a software rasteriser, for every pixel of the sky.
    float t2 = toSun * toSun, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8, t32 = t16 * t16;
    float t64 = t32 * t32, t128 = t64 * t64;
    float t12 = t8 * t4;
    float t200 = t128 * t64 * t8;
    col += uSunColor * (t12 * 0.22 + t200 * 0.6);
    col += uSunColor * smoothstep(0.9994, 0.9997, toSun) * 4.0;
#if CLOUD_OCTAVES > 0
    if (y > 0.0 && uClouds.x > 0.0) {
        // Clouds on a flat layer overhead: their size shrinks towards the horizon.
        vec2 uv = dir.xz / (y + 0.12) * 1.6 + vec2(uTime * uClouds.y, uTime * uClouds.y * 0.3);
        float c = cloudNoise(uv);
        float cover = smoothstep(1.0 - uClouds.x, 1.0 - uClouds.x + 0.28, c);
        float thick = smoothstep(0.55, 0.95, c);
        vec3 cloud = mix(vec3(1.0), vec3(0.62, 0.66, 0.72), thick) * (0.75 + 0.25 * length(uSunColor));
        cloud += uSunColor * (t4 * t2) * 0.5;
        col = mix(col, cloud, cover * smoothstep(0.0, 0.12, y) * 0.92);
    }
#endif
    vec3 haze = hazeColor(uFogColor, dir, uSunDir, uSunColor);
    if (uMountainHeight > 0.0) {
        // A ridge line that runs once round the horizon (noise on a circle, so it closes).
        vec2 round = normalize(dir.xz + vec2(1e-5));
        float ridge = uMountainHeight * (0.35 + 0.65 * fbm(round * 2.3 + 4.0)) + uMountainHeight * 0.35 * noise(round * 9.0);
        if (y < ridge) {
            float up = clamp(y / max(ridge, 1e-4), 0.0, 1.0);
            vec3 rock = uMountains * (0.75 + 0.35 * noise(vec2(atan(dir.z, dir.x) * 40.0, y * 60.0)));
            col = mix(rock, haze, 0.45 + 0.4 * (1.0 - up));
        }
    }
    if (uFog > 0) col = mix(haze, col, smoothstep(0.0, 0.3, abs(y)));
    fragColor = vec4(col, 1.0);
}
