/*
 * Rebuilds the bolt each frame while the game clock runs: Rebuild works out both ends, lets
 * Collect fill keyPoints with the jagged path, adds the end point and copies the list to the line
 * renderer. The points are appended to one shared list from start to end, so it must be cleared
 * before each collection.
 */
#include "battle/act/lightning_chain.h"

#include <cmath>

#include "platform/core/random.h"
#include "platform/scene/frame_loop.h"

namespace HRX::Utils {

HRX_REGISTER(LightningChain);

void LightningChain::Describe(platform::Type<LightningChain>& type) {
  type.Field("detail", &LightningChain::detail)
      .Field("displacement", &LightningChain::displacement)
      .Field("start", &LightningChain::start)
      .Field("target", &LightningChain::target)
      .Field("startPosition", &LightningChain::startPosition)
      .Field("targetPosition", &LightningChain::targetPosition)
      .Field("startOffset", &LightningChain::startOffset)
      .Field("targetOffset", &LightningChain::targetOffset)
      .Field("yOffset", &LightningChain::yOffset)
      .Field("lineRenderer", &LightningChain::lineRenderer);
}

void LightningChain::OnCreate() {
  // An assigned renderer is kept; the object's own is just the fallback.
  if (!lineRenderer) lineRenderer = GetComponent<platform::LineRenderer>();
  keyPoints.clear();
}

void LightningChain::OnFrame() {
  // A paused game freezes the bolt in its last shape.
  if (std::abs(static_cast<double>(platform::Time::Scale())) <= 1e-5) return;
  Rebuild();
}

void LightningChain::Rebuild() {
  keyPoints.clear();
  const platform::Vector3 lift(0, yOffset, 0);
  const platform::Transform* to = target.Get();
  const platform::Transform* from = start.Get();
  const platform::Vector3 end = (to ? to->Position() : targetPosition) + lift + targetOffset;
  const platform::Vector3 begin = (from ? from->Position() : startPosition) + lift + startOffset;
  CollectLinPos(begin, end, displacement);
  // The bolt closes on the point the subdivision ran to, offset included, so its last segment never turns back.
  keyPoints.push_back(end);
  platform::LineRenderer* line = lineRenderer.Get();
  // keyPoints is complete even when there is no renderer to draw it.
  if (!line) return;
  // The count is set first so that every index written below exists; it changes when `detail` or
  // `displacement` does.
  line->SetPositionCount(static_cast<int>(keyPoints.size()));
  for (std::size_t i = 0; i < keyPoints.size(); ++i) line->SetPosition(static_cast<int>(i), keyPoints[i]);
}

void LightningChain::CollectLinPos(platform::Vector3 startPos, platform::Vector3 destPos, float displace) {
  Collect(startPos, destPos, displace, 0);
}

void LightningChain::Collect(platform::Vector3 startPos, platform::Vector3 destPos, float displace, int level) {
  // A detail of 0 or less would never be reached by halving: such a bolt is the straight segment.
  auto& random = platform::Random::Shared();
  // With detail 1 and displacement 15, the levels use 15, 7.5, 3.75 and 1.875, and 0.9375 stops
  // them. Four levels make 16 segments, so 16 points here and 17 with the end Rebuild adds.
  while (detail > 0 && displace >= detail && level < kMaxLevels) {
    platform::Vector3 mid = (startPos + destPos) * 0.5f;
    // Subtracting 0.5 centres the throw: for a Value between 0 and 1, a displacement of 15 moves
    // each axis by at most 7.5 either way.
    mid.x += displace * (random.Value() - 0.5f);
    mid.y += displace * (random.Value() - 0.5f);
    mid.z += displace * (random.Value() - 0.5f);
    displace *= 0.5f;
    ++level;
    // The first half is collected completely before the loop goes on with the second, which keeps
    // the points in order along the bolt. Continuing from `mid` with the same halved displacement
    // stands in for a second recursive call.
    Collect(startPos, mid, displace, level);
    startPos = mid;
  }
  // Each call adds one point itself, the start of its last segment. Leaving out destPos keeps
  // joints between halves from appearing twice.
  keyPoints.push_back(startPos);
}

}  // namespace HRX::Utils
