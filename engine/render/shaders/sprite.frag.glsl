// A round soft puff (or a streak drawn as a long one); colour and opacity come with the vertex.
precision highp float;
in vec4 vColor;
in vec2 vCorner;
in float vFog;
out vec4 fragColor;
uniform vec3 uFogColor;
uniform int uGlow;  // 1: added light (sparks), which the haze fades out instead of greying
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float a = vColor.a * (1.0 - r) * (1.0 - r);
    if (uGlow == 1) fragColor = vec4(vColor.rgb, a * vFog);
    else fragColor = vec4(mix(uFogColor, vColor.rgb, vFog), a);
}
