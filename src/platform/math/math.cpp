/*
 * Implements the conversions, rotations, matrices, tolerant comparisons and scalar helpers
 * declared in the header, as free functions that keep no state. Rotations build on each other:
 * Euler composes three AngleAxis turns, and EulerAngles takes such a product apart again.
 * Normalized gives an exact zero vector for very short input, and AngleAxis and LookRotation test
 * for that zero to handle degenerate directions.
 */
#include "platform/math/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

Color32 ToColor32(const Color& c) {
  // Rounds to the nearest byte instead of truncating: 0.5 becomes 127.5 and then 128. Values
  // outside 0 to 1 are clamped first, so they can't wrap around in the cast.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

Color ToColor(const Color32& c) { return Color::FromBytes(c.r, c.g, c.b, c.a); }

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 n = Normalized(axis);
  if (n == Vector3(0)) return IdentityQuaternion();
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(const Vector3& degrees) {
  const Quaternion qx = AngleAxis(degrees.x, vec::kRight);
  const Quaternion qy = AngleAxis(degrees.y, vec::kUp);
  const Quaternion qz = AngleAxis(degrees.z, vec::kForward);
  // The rightmost factor acts on a vector first, hence z, x, y. EulerAngles assumes this same
  // product, so the two must change together.
  return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& input) {
  const Quaternion q = glm::normalize(input);
  // Rotation matrix of q (column-major glm, m[col][row]).
  const glm::mat3 m = glm::mat3_cast(q);
  // For R = Ry * Rx * Rz, row 1 column 2 holds -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  // Near x = 90 or 270 degrees cos(x) vanishes, and the entries that both atan2 calls below read
  // go to 0 with it.
  if (std::abs(sx) < 0.9999999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Maps to [0, 360): -90 becomes 270. A tiny negative angle plus 360 can round to exactly 360,
  // which the last test turns into 0.
  auto wrap = [](float radians) {
    float d = radians * kRad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = Normalized(forward);
  if (f == Vector3(0)) return IdentityQuaternion();
  // For forward +z and up +y this gives +x, the left-handed right axis. Swapping the operands
  // would mirror the basis, which no quaternion can represent.
  Vector3 r = Normalized(Cross(up, f));
  if (r == Vector3(0)) {
    // Forward parallel to up: choose any right axis.
    r = Normalized(Cross(std::abs(f.y) < 0.99f ? vec::kUp : vec::kRight, f));
  }
  // Both operands are unit length and perpendicular, so the result needs no normalizing.
  const Vector3 u = Cross(f, r);
  glm::mat3 m;
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

float Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped. The min keeps acos
  // within its domain.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  // Angles below about 0.16 degrees come out as exactly 0.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Matrix4 m = glm::mat4_cast(rotation);
  // Scaling the columns of the rotation equals multiplying by the scale matrix on the right, so
  // scale acts before rotation.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vector4(position, 1);
  return m;
}

Vector3 MultiplyPoint(const Matrix4& m, const Vector3& p) {
  const Vector4 r = m * Vector4(p, 1);
  // Only a projective matrix gives a w other than 1; a w of 0 is left undivided.
  return r.w != 0 && r.w != 1 ? Vector3(r) / r.w : Vector3(r);
}

Vector3 MultiplyVector(const Matrix4& m, const Vector3& v) { return Vector3(m * Vector4(v, 0)); }

bool Approximately(float a, float b) {
  // The absolute floor matters around zero: for a = b = 0 the relative part is 0, and 0 < 0 would
  // call them different.
  return std::abs(b - a) <
         std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

bool ApproximatelyEqual(const Vector2& a, const Vector2& b) { return glm::dot(a - b, a - b) < 1e-10f; }
bool ApproximatelyEqual(const Vector3& a, const Vector3& b) { return glm::dot(a - b, a - b) < 1e-10f; }
bool ApproximatelyEqual(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }
bool ApproximatelyEqual(const Color& a, const Color& b) {
  return Approximately(a.r, b.r) && Approximately(a.g, b.g) && Approximately(a.b, b.b) && Approximately(a.a, b.a);
}

// A reversed range works too: (10, 0, 2.5) gives -7.5 / -10 = 0.75.
float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Clamp01((value - a) / (b - a)); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// floor, unlike fmod, wraps negatives upward: Repeat(-30, 360) = -30 + 360 = 330. The clamp
// catches rounding just outside the range.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }

float DeltaAngle(float current, float target) {
  // From 10 to 350 the difference 340 becomes -20; from 350 to 10, -340 repeats to 20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float PingPong(float t, float length) {
  // With t = 5 and length 3 the period is 6, and the result is 3 - |5 - 3| = 1.
  t = Repeat(t, length * 2.0f);
  return length - std::abs(t - length);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

Vector3 Normalized(const Vector3& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vector3(0);
}

Vector2 Normalized(const Vector2& v) {
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vector2(0);
}

}  // namespace platform
