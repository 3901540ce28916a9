// The 3D picture drawn below the window's size, stretched onto it: the target's own bilinear
// filter does the blending between its pixels.
precision highp float;
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
void main() {
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
