/*
 * Turns control points into a curve that can be read by distance travelled, and moves objects
 * along it. Points, normals and sizes sit in three parallel arrays; a change to them makes Rebuild
 * refill a dense table of positions with running lengths, from which BuildSamples derives the
 * oriented samples. Distance queries first go through Normalize, then search one of these tables
 * and interpolate between neighbours. The follower keeps a distance, advances it each frame and
 * places its object at the matching position.
 */
#include "platform/tween/spline.h"

#include <algorithm>
#include <cmath>

#include "platform/core/console.h"
#include "platform/reflect/type.h"
#include "platform/scene/frame_loop.h"

namespace platform {

HRX_REGISTER(Spline);
HRX_REGISTER(SplineFollower);

namespace {
// Samples a segment of the curve is measured with; enough that the chord length is within a fraction of a percent.
constexpr int kSamplesPerSegment = 24;
}  // namespace

void SplinePoint::Describe(Type<SplinePoint>& type) {
  type.Field("position", &SplinePoint::position)
      .Field("normal", &SplinePoint::normal)
      .Field("size", &SplinePoint::size);
}

void Spline::Describe(Type<Spline>& type) {
  // The entries with setters rebuild what depends on them. sampleRate and optimizeAngleThreshold
  // are plain fields that BuildSamples reads when it next runs.
  type.Property("points", &Spline::LocalPoints, &Spline::SetLocalPoints)
      .Property("closed", &Spline::Closed, &Spline::SetClosed)
      .Property("splineType", &Spline::GetSplineType, &Spline::SetSplineType)
      .Property("sampleMode", &Spline::SampleMode, &Spline::SetSampleMode)
      .Property("updateMode", &Spline::UpdateMode, &Spline::SetUpdateMode)
      .Field("sampleRate", &Spline::sampleRate)
      .Field("optimizeAngleThreshold", &Spline::optimizeAngleThreshold);
}

void Spline::SetControlPoints(std::vector<Vector3> points) {
  points_ = std::move(points);
  // Bare positions carry no normal or size, so earlier ones are replaced by up and 1, which also
  // keeps the three arrays equally long.
  normals_.assign(points_.size(), Vector3{0, 1, 0});
  sizes_.assign(points_.size(), 1.0f);
  Rebuild();
}

void Spline::SetPoints(const std::vector<SplinePoint>& points, SplineSpace space) {
  points_.clear();
  normals_.clear();
  sizes_.clear();
  for (const SplinePoint& p : points) {
    const bool world = space == SplineSpace::kWorld;
    points_.push_back(world ? Transform().InverseTransformPoint(p.position) : p.position);
    // A normal is a direction, so it is only turned back by the object's rotation; the object's
    // position must not shift it.
    normals_.push_back(world ? platform::Rotate(glm::inverse(Transform().Rotation()), p.normal) : p.normal);
    sizes_.push_back(p.size);
  }
  Rebuild();
}

std::vector<SplinePoint> Spline::GetPoints(SplineSpace space) const {
  std::vector<SplinePoint> out;
  out.reserve(points_.size());
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const bool world = space == SplineSpace::kWorld;
    out.push_back({world ? Transform().TransformPoint(points_[i]) : points_[i],
                   world ? Transform().TransformDirection(normals_[i]) : normals_[i], sizes_[i]});
  }
  return out;
}

void Spline::SetClosed(bool closed) {
  closed_ = closed;
  Rebuild();
}

void Spline::Close() {
  if (points_.size() < 3) {
    Console::Error("A spline needs at least 3 points to be closed; it stays open");
    SetClosed(false);
    return;
  }
  SetClosed(true);
}

void Spline::SetSplineType(SplineType type) {
  type_ = type;
  Rebuild();
}

void Spline::SetSampleMode(SplineSampleMode mode) {
  sampleMode_ = mode;
  // The position and length tables do not depend on the sample mode, so only the oriented samples
  // are made again.
  BuildSamples();
  ++version_;
}

int Spline::Segments() const {
  const int count = static_cast<int>(points_.size());
  if (count < 2) return 0;
  // Four points make 3 segments when open and 4 when closed, the last one leading from point 3
  // back to point 0.
  return closed_ ? count : count - 1;
}

Vector3 Spline::Control(int index) const {
  const int count = static_cast<int>(points_.size());
  // The second modulo brings negative indices into range: with 4 points, -1 becomes 3 and 4
  // becomes 0.
  if (closed_) return points_[static_cast<std::size_t>(((index % count) + count) % count)];
  if (index < 0) return points_[0] * 2.0f - points_[1];  // mirrored ends keep the open curve straight at its tips
  // An open curve needs at least two points here; callers ensure that by evaluating only when
  // Segments() is above zero.
  if (index >= count) return points_[count - 1] * 2.0f - points_[count - 2];
  return points_[static_cast<std::size_t>(index)];
}

Vector3 Spline::Evaluate(int segment, float t) const {
  const Vector3 p1 = Control(segment);
  const Vector3 p2 = Control(segment + 1);
  if (type_ == SplineType::kLinear) return p1 + (p2 - p1) * t;
  const Vector3 p0 = Control(segment - 1);
  const Vector3 p3 = Control(segment + 2);
  const float t2 = t * t;
  const float t3 = t2 * t;
  // Catmull-Rom: t = 0 gives p1 and t = 1 gives p2, so the curve passes through its control
  // points. The slope at p1 is half of p2 - p0, which the neighbouring segment shares, so the
  // pieces join without a kink.
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

SplinePoint Spline::PointAt(int segment, float t) const {
  const int count = static_cast<int>(points_.size());
  const auto at = [&](int i) { return static_cast<std::size_t>(((i % count) + count) % count); };
  const std::size_t a = at(segment);
  const std::size_t b = closed_ ? at(segment + 1) : static_cast<std::size_t>(std::min(segment + 1, count - 1));
  // Normals and sizes blend linearly even on a curved segment. Opposite normals cancel out
  // halfway, and the up axis then stands in for them.
  const Vector3 n = normals_[a] + (normals_[b] - normals_[a]) * t;
  return {Evaluate(segment, t), glm::length(n) > 1e-6f ? Normalized(n) : Vector3{0, 1, 0},
          sizes_[a] + (sizes_[b] - sizes_[a]) * t};
}

void Spline::Rebuild() {
  samples_.clear();
  lengths_.clear();
  if (points_.size() == 1) {
    samples_.push_back(points_[0]);
    lengths_.push_back(0);
  }
  const int segments = Segments();
  for (int s = 0; s < segments; ++s) {
    for (int i = 0; i < kSamplesPerSegment; ++i) {
      samples_.push_back(Evaluate(s, static_cast<float>(i) / kSamplesPerSegment));
    }
  }
  // The loop stops short of t = 1 because the next segment starts there, so the last end is added
  // here: two segments give 2 x 24 + 1 = 49 samples. On a closed curve this repeats the first
  // point, so the total length includes the closing segment.
  if (segments > 0) samples_.push_back(Evaluate(segments - 1, 1.0f));
  float length = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    if (i > 0) length += platform::Distance(samples_[i - 1], samples_[i]);
    lengths_.push_back(length);
  }
  // Must come after the length table is filled, since the samples read their distances from it.
  BuildSamples();
  ++version_;
}

namespace {

// Completes a sample's frame from its forward axis and the normal of the points around it.
SplineSample Framed(Vector3 position, Vector3 forward, Vector3 normal, float size, float distance) {
  SplineSample s;
  s.position = position;
  s.size = size;
  s.distance = distance;
  s.forward = glm::length(forward) > 1e-7f ? Normalized(forward) : Vector3{0, 0, 1};
  // Takes away the part of the normal that runs along the curve, leaving up square to forward.
  Vector3 up = normal - s.forward * Dot(normal, s.forward);
  if (glm::length(up) < 1e-5f) {
    // The normal runs along the curve: any square axis will do, the world's up when it can.
    const Vector3 guess = std::abs(s.forward.y) < 0.99f ? Vector3{0, 1, 0} : Vector3{1, 0, 0};
    up = guess - s.forward * Dot(guess, s.forward);
  }
  s.up = Normalized(up);
  s.right = Normalized(glm::cross(s.up, s.forward));
  // Taken again from the two finished axes so that all three are square to each other; forward z
  // and up y give right x.
  s.up = glm::cross(s.forward, s.right);
  return s;
}

}  // namespace

void Spline::BuildSamples() {
  built_.clear();
  const int segments = Segments();
  if (points_.size() == 1) {
    built_.push_back(Framed(points_[0], {0, 0, 1}, normals_[0], sizes_[0], 0));
    return;
  }
  if (segments == 0) return;
  // The place in the length table of a curve parameter, to read the distance there.
  const auto distanceAt = [&](int segment, float t) {
    // Each segment fills kSamplesPerSegment entries: segment 1 at t = 0.5 lies at 1.5 x 24 = 36.
    const float index = (static_cast<float>(segment) + t) * kSamplesPerSegment;
    const auto i = std::min(static_cast<std::size_t>(index), lengths_.size() - 1);
    if (i + 1 >= lengths_.size()) return lengths_.back();
    return lengths_[i] + (lengths_[i + 1] - lengths_[i]) * (index - static_cast<float>(i));
  };
  const auto sampleOf = [&](int segment, float t) {
    const SplinePoint p = PointAt(segment, t);
    constexpr float kStep = 1e-3f;
    Vector3 forward;
    if (type_ == SplineType::kLinear) {
      forward = Control(segment + 1) - Control(segment);
    } else {
      // The direction is the difference of two nearby points, held within the segment, so at its
      // ends the step is one-sided.
      const float t0 = std::max(0.0f, t - kStep);
      const float t1 = std::min(1.0f, t + kStep);
      forward = Evaluate(segment, t1) - Evaluate(segment, t0);
    }
    return Framed(p.position, forward, p.normal, p.size, distanceAt(segment, t));
  };
  // A straight segment needs no samples between its corners. Uniform mode does not use this rate,
  // as its samples are spaced by length.
  const int rate = type_ == SplineType::kLinear ? 1 : std::max(1, sampleRate);
  if (sampleMode_ == SplineSampleMode::kUniform) {
    const int count = segments * std::max(1, sampleRate);
    for (int k = 0; k <= count; ++k) {
      const float d = Length() * static_cast<float>(k) / static_cast<float>(count);
      const auto [i, f] = Locate(d);
      const int segment = std::min(static_cast<int>(i) / kSamplesPerSegment, segments - 1);
      // Turns a place in the length table back into a curve parameter: entry 30 with fraction 0.5
      // is segment 1 at t = 6.5 / 24, about 0.27.
      const float t =
          (static_cast<float>(i - static_cast<std::size_t>(segment * kSamplesPerSegment)) + f) / kSamplesPerSegment;
      SplineSample s = sampleOf(segment, std::min(t, 1.0f));
      // On a closed curve the full length wraps to the start, where the table reads 0. Storing the
      // distance asked for keeps the list ascending, as the search in SampleAt needs.
      s.distance = d;
      built_.push_back(s);
    }
    return;
  }
  for (int s = 0; s < segments; ++s) {
    for (int i = 0; i < rate; ++i) built_.push_back(sampleOf(s, static_cast<float>(i) / static_cast<float>(rate)));
  }
  built_.push_back(sampleOf(segments - 1, 1.0f));
  if (sampleMode_ != SplineSampleMode::kOptimized || built_.size() < 3) return;
  // Keeps the ends and every sample where the curve has turned far enough since the last one kept.
  const float limit = std::cos(glm::radians(std::max(0.0f, optimizeAngleThreshold)));
  std::vector<SplineSample> kept{built_.front()};
  for (std::size_t i = 1; i + 1 < built_.size(); ++i) {
    const Vector3 chord = built_[i + 1].position - kept.back().position;
    const Vector3 before = built_[i].position - kept.back().position;
    // Coinciding points have no direction to compare, so such a sample is dropped.
    if (glm::length(chord) < 1e-7f || glm::length(before) < 1e-7f) continue;
    if (Dot(Normalized(chord), Normalized(before)) < limit) kept.push_back(built_[i]);
  }
  kept.push_back(built_.back());
  built_ = std::move(kept);
}

SplineSample Spline::SampleAt(float distance) const {
  if (built_.empty()) return {};
  if (built_.size() == 1) return built_[0];
  const float d = Normalize(distance);
  // Finds the first sample beyond d, so d lies between it and the one before. At the full length
  // of an open curve there is none, and the last sample is returned.
  auto above =
      std::upper_bound(built_.begin(), built_.end(), d, [](float v, const SplineSample& s) { return v < s.distance; });
  if (above == built_.begin()) return built_.front();
  if (above == built_.end()) return built_.back();
  const SplineSample& a = *(above - 1);
  const SplineSample& b = *above;
  const float span = b.distance - a.distance;
  const float f = span > 0 ? (d - a.distance) / span : 0.0f;
  const Vector3 up = a.up + (b.up - a.up) * f;
  // A straight piece keeps its own direction up to the corner; a curve turns smoothly between its samples.
  const Vector3 chord = b.position - a.position;
  const Vector3 forward =
      type_ == SplineType::kLinear && glm::length(chord) > 1e-7f ? chord : a.forward + (b.forward - a.forward) * f;
  // Blended axes are no longer of unit length or square, so the frame is completed afresh.
  return Framed(a.position + (b.position - a.position) * f, forward, up, a.size + (b.size - a.size) * f, d);
}

float Spline::Normalize(float distance) const {
  const float length = Length();
  // A curve without length, or a distance that is infinite or not a number, falls back to the
  // start.
  if (length <= 0 || !std::isfinite(distance)) return 0;
  if (!closed_) return std::clamp(distance, 0.0f, length);
  // With a length of 10, a closed curve takes 23 to 3 and -4 to 6, the latter through the added
  // length because fmod keeps the sign.
  float wrapped = std::fmod(distance, length);
  if (wrapped < 0) wrapped += length;
  return wrapped;
}

std::pair<std::size_t, float> Spline::Locate(float distance) const {
  const float d = Normalize(distance);
  auto above = std::upper_bound(lengths_.begin(), lengths_.end(), d);
  // Reached at the far end of an open curve; the last interval with fraction 1 keeps entry i + 1
  // valid for callers. The table must hold at least two entries.
  if (above == lengths_.end()) return {lengths_.size() - 2, 1.0f};
  // The table starts at 0 and d is not negative, so there is an entry before the one found.
  // Lengths 0, 2, 5 and d = 3 give interval 1 and fraction 1/3.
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
    // There is one interval fewer than samples, and the search wraps from the last to the first.
    // If all samples coincide, the result is zero.
    i = (i + 1) % (samples_.size() - 1);
  }
  return {0, 0, 0};
}

Vector3 Spline::DirectionAt(float distance) const {
  const Vector3 d = Transform().TransformDirection(LocalDirectionAt(distance));
  // The object's transform may change the length, so it is set to 1 again; a zero direction stays
  // zero rather than being divided by its length.
  return glm::length(d) > 0 ? Normalized(d) : d;
}

void SplineFollower::Describe(Type<SplineFollower>& type) {
  type.Field("spline", &SplineFollower::spline)
      .Field("speed", &SplineFollower::speed)
      .Property("distance", &SplineFollower::Distance, &SplineFollower::SetDistance);
}

void SplineFollower::SetDistance(float distance) {
  // Without a spline there is no length to fit the value to, so it is kept as given; OnFrame fits
  // it once a spline is set.
  distance_ = spline ? spline->Normalize(distance) : distance;
  Apply();
}

Vector3 SplineFollower::Position() const { return spline ? spline->PositionAt(distance_) : Transform().Position(); }

Vector3 SplineFollower::Direction() const {
  if (!spline) return {0, 0, 0};
  const Vector3 d = spline->DirectionAt(distance_);
  // At negative speed the follower runs towards the start, so the direction of travel is the
  // reverse of the curve's.
  return speed < 0 ? -d : d;
}

void SplineFollower::Apply() {
  if (spline) Transform().SetPosition(spline->PositionAt(distance_));
}

void SplineFollower::OnFrame() {
  if (!spline) return;
  // From 9.5 on a curve of length 10, speed 2 over half a second gives 10.5: a closed curve goes
  // on at 0.5, an open one stops at 10.
  distance_ = spline->Normalize(distance_ + speed * Time::Delta());
  Apply();
}

}  // namespace platform
