// A round soft puff; colour and opacity come with the vertex.
precision highp float;
in vec4 vColor;
in vec2 vCorner;
in float vFog;
out vec4 fragColor;
uniform vec3 uFogColor;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float a = vColor.a * (1.0 - r) * (1.0 - r);
    fragColor = vec4(mix(uFogColor, vColor.rgb, vFog), a);
}
