// Depth from the sun, for the shadow map.
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;  // per instance: the pose and the shared shape's fit
layout(location = 12) in vec3 aFitOffset;
layout(location = 13) in vec3 aFitScale;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (aModel * vec4(aFitOffset + aFitScale * aPos, 1.0));
}
