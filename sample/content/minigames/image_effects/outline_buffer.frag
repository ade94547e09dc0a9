// The outline buffer: each outlined renderer draws its outline colour's channel (_Color) where its main texture is
// at least as opaque as _OutlineAlphaCutoff; the erasing colour (black) cuts outlines out. The header (version and
// precision) comes with the shader.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _OutlineAlphaCutoff;
out vec4 fragColor;

void main() {
  if (texture(_MainTex, vUv).a < _OutlineAlphaCutoff) discard;
  fragColor = vec4(_Color.rgb, 1.0);
}
