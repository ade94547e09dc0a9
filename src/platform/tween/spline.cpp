#include "platform/tween/spline.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/type.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Spline);
HRX_REGISTER(SplineFollower);

namespace {
// Samples a segment of the curve is measured with; enough that the chord length is within a fraction of a percent.
constexpr int kSamplesPerSegment = 24;
}  // namespace

void Spline::Describe(Type<Spline>& type) { type.Property("closed", &Spline::Closed, &Spline::SetClosed); }

void Spline::SetControlPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  Rebuild();
}

void Spline::SetClosed(bool closed) {
  closed_ = closed;
  Rebuild();
}

int Spline::Segments() const {
  const int count = static_cast<int>(points_.size());
  if (count < 2) return 0;
  return closed_ ? count : count - 1;
}

Vector3 Spline::Control(int index) const {
  const int count = static_cast<int>(points_.size());
  if (closed_) return points_[static_cast<std::size_t>(((index % count) + count) % count)];
  if (index < 0) return points_[0] * 2.0f - points_[1];  // mirrored ends keep the open curve straight at its tips
  if (index >= count) return points_[count - 1] * 2.0f - points_[count - 2];
  return points_[static_cast<std::size_t>(index)];
}

Vector3 Spline::Evaluate(int segment, float t) const {
  const Vector3 p0 = Control(segment - 1);
  const Vector3 p1 = Control(segment);
  const Vector3 p2 = Control(segment + 1);
  const Vector3 p3 = Control(segment + 2);
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void Spline::Rebuild() {
  samples_.clear();
  lengths_.clear();
  if (points_.size() == 1) {
    samples_.push_back(points_[0]);
    lengths_.push_back(0);
    return;
  }
  const int segments = Segments();
  for (int s = 0; s < segments; ++s) {
    for (int i = 0; i < kSamplesPerSegment; ++i) {
      samples_.push_back(Evaluate(s, static_cast<float>(i) / kSamplesPerSegment));
    }
  }
  if (segments > 0) samples_.push_back(Evaluate(segments - 1, 1.0f));
  float length = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    if (i > 0) length += platform::Distance(samples_[i - 1], samples_[i]);
    lengths_.push_back(length);
  }
}

float Spline::Normalize(float distance) const {
  const float length = Length();
  if (length <= 0 || !std::isfinite(distance)) return 0;
  if (!closed_) return std::clamp(distance, 0.0f, length);
  float wrapped = std::fmod(distance, length);
  if (wrapped < 0) wrapped += length;
  return wrapped;
}

std::pair<std::size_t, float> Spline::Locate(float distance) const {
  const float d = Normalize(distance);
  auto above = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  if (above == lengths_.end()) return {lengths_.size() - 2, 1.0f};
  const std::size_t i = static_cast<std::size_t>(above - lengths_.begin()) - 1;
  const float span = lengths_[i + 1] - lengths_[i];
  return {i, span > 0 ? (d - lengths_[i]) / span : 0.0f};
}

Vector3 Spline::LocalPositionAt(float distance) const {
  if (samples_.empty()) return {0, 0, 0};
  if (samples_.size() == 1) return samples_[0];
  const auto [i, f] = Locate(distance);
  return samples_[i] + (samples_[i + 1] - samples_[i]) * f;
}

Vector3 Spline::LocalDirectionAt(float distance) const {
  if (samples_.size() < 2) return {0, 0, 0};
  auto [i, f] = Locate(distance);
  // Skip samples that coincide (control points repeated) so a direction is always found.
  for (std::size_t step = 0; step < samples_.size(); ++step) {
    const Vector3 chord = samples_[i + 1] - samples_[i];
    if (glm::length(chord) > 1e-7f) return Normalized(chord);
    i = (i + 1) % (samples_.size() - 1);
  }
  return {0, 0, 0};
}

Vector3 Spline::DirectionAt(float distance) const {
  const Vector3 d = Transform().TransformDirection(LocalDirectionAt(distance));
  return glm::length(d) > 0 ? Normalized(d) : d;
}

void SplineFollower::Describe(Type<SplineFollower>& type) {
  type.Field("spline", &SplineFollower::spline)
      .Field("speed", &SplineFollower::speed)
      .Property("distance", &SplineFollower::Distance, &SplineFollower::SetDistance);
}

void SplineFollower::SetDistance(float distance) {
  distance_ = spline ? spline->Normalize(distance) : distance;
  Apply();
}

Vector3 SplineFollower::Position() const { return spline ? spline->PositionAt(distance_) : Transform().Position(); }

Vector3 SplineFollower::Direction() const {
  if (!spline) return {0, 0, 0};
  const Vector3 d = spline->DirectionAt(distance_);
  return speed < 0 ? -d : d;
}

void SplineFollower::Apply() {
  if (spline) Transform().SetPosition(spline->PositionAt(distance_));
}

void SplineFollower::OnFrame() {
  if (!spline) return;
  distance_ = spline->Normalize(distance_ + speed * Time::Delta());
  Apply();
}

}  // namespace platform
