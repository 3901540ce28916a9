// The lit surfaces: the look's texture and pattern, the sun with its shadow, the pixel lights,
// sky and ground ambient, specular sheen, and the haze.
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vSplat;
in vec2 vPattern;
in float vAcross;
in vec3 vVertexLight;
in vec3 vShadow;
out vec4 fragColor;
flat in vec4 vColor;  // the material's colour, per instance
uniform vec3 uEmission;
const int uLook = LOOK;  // 0 plain, 1 terrain, 2 mud, 3 asphalt, 4 metal, 5 glass, 6 unlit, 7 water
uniform float uSmooth;
uniform float uPattern;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uSunDir;         // towards the main directional light
uniform vec3 uSunColor;       // its colour x intensity; black when none lights this object
uniform vec3 uHazeSunDir;     // the scene's sun, for the haze (lit or not)
uniform vec3 uHazeSunColor;
uniform vec4 uLightPos[8];    // xyz position (or direction towards the light), w kind: 0 sun, 1 point, 2 spot
uniform vec4 uLightColor[8];  // rgb colour x intensity, a range
uniform vec4 uLightDir[8];    // spot: xyz axis, w cosine of the half angle
uniform vec3 uFogColor;
const int uFog = FOG_MODE;    // 0 off, 1 linear, 2 exp, 3 exp2: one program each
uniform vec3 uFogParams;      // density, start, end
uniform int uHdr;             // 1: linear out for the post pass
uniform int uHasTex;
uniform sampler2D uTex;       // detail texture, mid grey neutral
uniform sampler2D uLayer0;    // terrain layers: grass, dirt, rock, sand
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec3 uLayerMean[4];   // each layer's average colour
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;   // texel size, strength (0: no shadow), fade start, fade end (m from the camera)
uniform float uTime;
uniform float uBump;          // m of relief from the detail texture; 0 flat
uniform float uFine;          // the detail again this many times finer; 0 none

// The normal tilted by the slope of a height over the surface, taken from the screen-space
// change of the height and the position: bump mapping without tangents, so any mesh and any
// projected texture get it. SURFACE_DETAIL: 0 off, 1 relief, 2 relief and the finer scale.
#if SURFACE_DETAIL > 0
vec3 bumped(vec3 n, float height) {
    vec3 dpx = dFdx(vWorld), dpy = dFdy(vWorld);
    float dhx = dFdx(height), dhy = dFdy(height);
    vec3 r1 = cross(dpy, n), r2 = cross(n, dpx);
    float det = dot(dpx, r1);
    vec3 grad = sign(det) * (dhx * r1 + dhy * r2);
    return normalize(abs(det) * n - grad);
}
#endif

// 1 in the sun, down to 0 in its shadow. SHADOW_TAPS: 0 none, 4 or 9 filtered taps.
float sunShadow() {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    if (uShadowParams.y <= 0.0) return 1.0;
    vec3 s = vShadow;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float t = uShadowParams.x;
    float lit = 0.0;
#if SHADOW_TAPS == 4
    lit += texture(uShadowMap, s + vec3(-0.75 * t, -0.75 * t, 0.0));
    lit += texture(uShadowMap, s + vec3(0.75 * t, -0.75 * t, 0.0));
    lit += texture(uShadowMap, s + vec3(-0.75 * t, 0.75 * t, 0.0));
    lit += texture(uShadowMap, s + vec3(0.75 * t, 0.75 * t, 0.0));
    lit *= 0.25;
#else
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) lit += texture(uShadowMap, s + vec3(float(x) * t * 1.2, float(y) * t * 1.2, 0.0));
    lit /= 9.0;
#endif
    // Faded out towards the far edge of the map, so its end is not a line on the ground.
    float dist = length(uCamPos - vWorld);
    float fade = smoothstep(uShadowParams.z, uShadowParams.w, dist);
    return mix(mix(1.0, lit, uShadowParams.y), 1.0, fade);
#endif
}

float luma(vec3 c) {
    return dot(c, vec3(0.333));
}

// The ground's colour from its layers by the splat weights. GROUND_LAYERS: 4 each layer's own
// texture; 2 grass and dirt textured, rock and sand their average colour with the grass's grain;
// 1 every layer its average colour, with the grass's grain. Seen from a truck's height the
// layers' colours carry the biome, the grain keeps the ground from looking painted.
vec3 terrainColor(vec3 n) {
    vec4 w = vSplat;
    // Steep ground shows its rock whatever the paint says.
    w.z = max(w.z, smoothstep(0.78, 0.6, n.y));
    w /= max(w.x + w.y + w.z + w.w, 1e-3);
    vec2 uv = vUv;
#if GROUND_LAYERS < 4
    vec3 grass = texture(uLayer0, uv).rgb;
    float grain = luma(grass) / max(luma(uLayerMean[0]), 0.02);
#if GROUND_LAYERS == 2
    vec3 c = grass * w.x + texture(uLayer1, uv * 1.3).rgb * w.y +
             (uLayerMean[2] * w.z + uLayerMean[3] * w.w) * grain;
#else
    vec3 c = (uLayerMean[0] * w.x + uLayerMean[1] * w.y + uLayerMean[2] * w.z + uLayerMean[3] * w.w) * grain;
#endif
    return c * (0.82 + 0.36 * vPattern.x);
#else
    vec3 c = vec3(0.0);
    if (w.x > 0.01) c += texture(uLayer0, uv).rgb * w.x;
    if (w.y > 0.01) c += texture(uLayer1, uv * 1.3).rgb * w.y;
    // Rock on a wall would smear when laid from above: it is laid from the side there.
    vec2 rockUv = n.y > 0.7 ? uv : vec2(vWorld.x + vWorld.z, vWorld.y * 1.5) / max(uPattern, 0.01);
    if (w.z > 0.01) c += texture(uLayer2, rockUv * 0.7).rgb * w.z;
    if (w.w > 0.01) c += texture(uLayer3, uv * 0.8).rgb * w.w;
#if TERRAIN_DETAIL == 1
    // The same layers at a slow scale break up the repeat seen from far off.
    vec3 far = texture(uLayer0, uv * 0.13).rgb * w.x + texture(uLayer3, uv * 0.11).rgb * w.w;
    c = mix(c, c * far / max(vec3(0.25), (w.x + w.w) * vec3(0.42)), 0.35 * (w.x + w.w));
#endif
    return c * (0.82 + 0.36 * vPattern.x);
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 base = vColor.rgb;
    float alpha = vColor.a;
    float gloss = uSmooth;
    vec3 detail = uHasTex == 1 ? texture(uTex, vUv).rgb * 2.0 : vec3(1.0);
#if SURFACE_DETAIL > 0
#if SURFACE_DETAIL == 2
    if (uFine > 0.0 && uHasTex == 1) detail *= mix(vec3(1.0), texture(uTex, vUv * uFine).rgb * 2.0, 0.45);
#endif
    // Dark grooves lie deeper: bark furrows, cracks in the stone, the orange peel of paint.
    if (uBump > 0.0 && uHasTex == 1) n = bumped(n, dot(detail, vec3(0.333)) * uBump);
#endif
    if (uLook == 1) {  // terrain: the colour layers, tinted by the material (grey 0.45 is neutral)
        base = terrainColor(n) * mix(vec3(1.0), vColor.rgb / 0.45, 0.5);
        gloss = 0.04;
    } else if (uLook == 2) {  // mud: dark clods, wet shining puddles and ruts
        float m = vPattern.y;
        // Ruts along the track (see vAcross). Their edges are widened by what one pixel spans of the stripe, and
        // stripes finer than a few pixels give way to their average (0.28), so they neither
        // staircase in a reduced-size picture nor shimmer in the distance.
        float phase = vAcross * 1.4 + vPattern.x * 4.0;
        float perPixel = fwidth(phase);
        float rut = smoothstep(0.8 - min(perPixel * 0.8, 0.4), 1.0, abs(sin(phase)));
        rut = mix(rut, 0.28, smoothstep(0.4, 1.2, perPixel));
        base *= detail * (0.6 + 0.4 * m - 0.25 * rut);
        gloss = mix(0.2, 0.9, smoothstep(0.5, 0.7, m) + rut * 0.5);
    } else if (uLook == 3) {  // asphalt
        base *= detail * (0.88 + 0.24 * vPattern.y);
        gloss = 0.12;
    } else if (uLook == 4) {  // metal: paint over a faint brushed grain
        base *= mix(vec3(1.0), detail, 0.35);
    } else if (uLook == 5) {  // glass
        alpha = min(alpha, 0.5);
        gloss = 0.95;
    } else if (uLook == 7) {  // water: moving ripples bend the normal, the sky shows in it
        vec2 q = vWorld.xz * 0.6;
        float a = noise(q + vec2(uTime * 0.6, uTime * 0.4)) - noise(q * 1.7 - vec2(uTime * 0.5, -uTime * 0.3));
        float b = noise(q.yx * 1.3 + uTime * 0.5) - 0.5;
        n = normalize(n + vec3(a, 0.0, b) * 0.35);
        gloss = 0.92;
    } else if (uLook != 6) {
        base *= detail;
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
        float shadow = sunShadow();
        float sunLit = max(dot(n, uSunDir), 0.0) * shadow;
        col += uSunColor * base * sunLit;
        if (gloss > 0.05) {
            float spec = pow(max(dot(n, normalize(uSunDir + v)), 0.0), shininess) * gloss;
            col += uSunColor * specColor * spec * min(sunLit * 4.0, 1.0);
        }
        // The other pixel lights; one program per count (software rasterisers run every turn of
        // a loop whatever its exit says, so the count must be known).
        for (int i = 0; i < PIXEL_LIGHTS; ++i) {
            vec4 lp = uLightPos[i];
            vec3 l = lp.w < 0.5 ? normalize(lp.xyz) : normalize(lp.xyz - vWorld);
            float lit = lightTerm(vWorld, n, lp, uLightColor[i], uLightDir[i]);
            col += uLightColor[i].rgb * base * lit;
            if (gloss > 0.05) {
                float spec = pow(max(dot(n, normalize(l + v)), 0.0), shininess) * gloss;
                col += uLightColor[i].rgb * specColor * spec * min(lit * 4.0, 1.0);
            }
        }
        if (uLook == 5) alpha = clamp(alpha + 0.4 * pow(1.0 - max(dot(n, v), 0.0), 3.0), 0.0, 1.0);
        if (uLook == 7) {
            // Sky in the water at grazing angles, clearer looking down.
            float fresnel = 0.15 + 0.85 * pow(1.0 - max(dot(n, v), 0.0), 4.0);
            col = mix(col, uSky * 1.1, fresnel * 0.7);
            alpha = mix(alpha, 1.0, fresnel);
        }
    }
    col += uEmission;
    vec3 haze = hazeColor(uFogColor, -normalize(uCamPos - vWorld), uHazeSunDir, uHazeSunColor);
    // Per pixel: the ground is a few big triangles whose corners lie deep in the fog.
    float dist = length(uCamPos - vWorld);
    float clear = 1.0;
    if (uFog == 1) clear = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
    else if (uFog == 2) clear = exp(-uFogParams.x * dist);
    else if (uFog == 3) clear = exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
    col = mix(haze, col, clear);
    if (uHdr == 0) col = clamp(col, 0.0, 1.0);
    fragColor = vec4(col, alpha);
}
