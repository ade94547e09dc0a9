// A jagged lightning bolt between two points, drawn by the line renderer of its object and made anew every frame
// (unless the game clock is paused) by halving the segment between the points again and again, each midpoint thrown
// off at random by a displacement that halves with each level. The points are the start and target objects' world
// places, or the fixed positions without them, both lifted by `yOffset`, plus their offsets. Main thread only.
#pragma once

#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene_object.h"

namespace HRX::Utils {

class LightningChain : public platform::Behaviour {
  HRX_OBJECT(LightningChain, platform::Behaviour, "HRX::Utils::LightningChain")

 public:
  static void Describe(platform::Type<LightningChain>& type);

  // Subdivision goes at most this many levels deep (2^10 + 1 vertices), however small `detail` is against
  // `displacement`.
  static constexpr int kMaxLevels = 10;

  float detail = 1;         // subdivision stops once the displacement falls below this; 0 or less: no subdivision
  float displacement = 15;  // of the first midpoint
  platform::Handle<platform::Transform> start;
  platform::Handle<platform::Transform> target;
  platform::Vector3 startPosition{0, 0, 0};
  platform::Vector3 targetPosition{0, 0, 0};
  platform::Vector3 startOffset{0, 0, 0};
  platform::Vector3 targetOffset{0, 0, 0};
  float yOffset = 0;
  platform::Handle<platform::LineRenderer> lineRenderer;
  std::vector<platform::Vector3> keyPoints;  // the bolt of this frame

  // Builds the bolt now and hands it to the line renderer.
  void Rebuild();
  // Appends the bolt's vertices from startPos towards destPos, all but destPos itself.
  void CollectLinPos(platform::Vector3 startPos, platform::Vector3 destPos, float displace);

 private:
  void OnCreate() override;
  void OnFrame() override;
  void Collect(platform::Vector3 startPos, platform::Vector3 destPos, float displace, int level);
};

}  // namespace HRX::Utils
