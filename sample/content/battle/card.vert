// The card's parts: placed like every mesh, with their world position handed on for the dissolve's pattern.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vColor = aColor;
  vNormal = mat3(uModel) * aNormal;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
