// Frames baked side by side in one texture (_Frames of them across): the frame shown is the clip's first frame
// (_AnimStart) plus the frames played since, time (_Time.y) times _Speed plus _AnimOff, wrapped to the clip's
// length (_AnimEnd - _AnimStart).
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Time;
uniform float _AnimStart;
uniform float _AnimEnd;
uniform float _AnimOff;
uniform float _Speed;
uniform float _Frames;
out vec4 fragColor;
void main() {
  float count = max(_AnimEnd - _AnimStart, 1.0);
  float played = floor(_Time.y * _Speed + _AnimOff);
  float frame = _AnimStart + mod(played, count);
  vec2 uv = vec2((frame + clamp(vUv.x, 0.001, 0.999)) / max(_Frames, 1.0), vUv.y);
  vec4 c = texture(_MainTex, uv) * _Color * vColor;
  c = CardEffects(c);
  if (c.a < 0.004) discard;
  fragColor = c;
}
