// Noise, lights and fog shared by the lit shaders and the sky (compiled in front of them).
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

// How much of a light reaches a point with normal n: attenuation times the diffuse term.
// pos.w is the kind (0 sun, 1 point, 2 spot); color.a the range; dir.w the cone's cosine.
float lightTerm(vec3 world, vec3 n, vec4 pos, vec4 color, vec4 dir) {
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

// The colour of the haze along a view direction: the fog colour, warmed towards the sun, so the
// sky's horizon and the distant ground fade into the same light.
vec3 hazeColor(vec3 fogColor, vec3 viewDir, vec3 sunDir, vec3 sunColor) {
    // The sixth power multiplied out: pow is a logarithm and an exponential on a software
    // rasteriser, and this runs for every pixel of the picture.
    float t = max(dot(viewDir, sunDir), 0.0);
    float t2 = t * t;
    float towards = t2 * t2 * t2;
    return fogColor + sunColor * towards * 0.35;
}
