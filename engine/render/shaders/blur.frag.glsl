// One direction of a Gaussian blur, in five taps that sample between texels.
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
