// A developer's look at the follow action: a sphere that climbs slowly from where it is placed while the camera
// follows it. Nothing in the client calls it; a developer calls Test from a console or a debugger. Main thread only.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/scene_object.h"

namespace HRX::Map {

class CameraFollowTargetTest : public platform::Behaviour {
  HRX_OBJECT(CameraFollowTargetTest, platform::Behaviour, "HRX::Map::CameraFollowTargetTest")

 public:
  static void Describe(platform::Type<CameraFollowTargetTest>& type);

  // Makes the sphere on first use (and again once it is gone) and starts it at pos.
  static void Test(const platform::Vector3& pos);
  // Places the sphere at pos, aims it at (0, 10000, 0) and starts following it from 3 units above.
  void Create(const platform::Vector3& pos);

  float speed = 20;  // world units a second

 protected:
  void OnFrame() override;

 private:
  platform::Vector3 mEndPos{0, 10000, 0};
};

}  // namespace HRX::Map
