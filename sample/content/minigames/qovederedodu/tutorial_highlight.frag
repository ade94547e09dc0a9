// The tutorial's spotlight over the whole screen: a dark veil with a clear round window at ("_TargetPositionX",
// "_TargetPositionY") in viewport units, "_Size" across (the same ellipse the press is tested against), a bright rim
// around it, "_Power" the veil's darkness and "_Power2" the softness of its edge.
in vec2 vUv;
in vec4 vColor;
in vec3 vNormal;
uniform vec4 _Color;
uniform float _TargetPositionX;
uniform float _TargetPositionY;
uniform float _Size;
uniform float _Power;
uniform float _Power2;
out vec4 fragColor;
void main() {
  float r = length(vUv - vec2(_TargetPositionX, _TargetPositionY));
  float radius = max(_Size, 0.001);
  float soft = max(_Power2, 0.01) * 0.25;
  float veil = smoothstep(radius, radius + soft, r) * clamp(_Power, 0.0, 1.0);
  float rim = 1.0 - smoothstep(0.0, 0.006, abs(r - radius));
  vec3 colour = mix(_Color.rgb, vec3(1.0, 0.93, 0.55), rim);
  fragColor = vec4(colour, max(veil * _Color.a, rim * 0.9)) * vColor;
}
