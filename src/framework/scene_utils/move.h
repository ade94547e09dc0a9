// Moves its object from `start` to `end` in `time` seconds, over and over with `isLoop`, or once: a single pass ends
// with the object at `end` on the frame that passes `time`.
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

namespace HRX {

class Move : public platform::Behaviour {
  HRX_OBJECT(Move, platform::Behaviour, "HRX::Move")

 public:
  static void Describe(platform::Type<Move>& type);

  platform::Handle<platform::Transform> start;
  platform::Handle<platform::Transform> end;
  float time = 2;  // seconds a pass
  bool isLoop = true;
  // Kept for the caller; the movement does not use them.
  platform::Handle<platform::Camera> start_cam;
  platform::Handle<platform::Camera> end_cam;

  void SetInfo(platform::Transform* a, platform::Transform* b, float passTime, platform::Camera* camStart,
               platform::Camera* camEnd);
  float TimeLapsed() const { return timeLapsed; }

 private:
  void OnFrame() override;
  void Place(float ratio);

  float timeLapsed = 0;
};

}  // namespace HRX
