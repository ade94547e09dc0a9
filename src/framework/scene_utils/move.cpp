#include "framework/scene_utils/move.h"

#include "platform/scene/frame_loop.h"

namespace HRX {

HRX_REGISTER(Move);

void Move::Describe(platform::Type<Move>& type) {
  type.Field("start", &Move::start)
      .Field("end", &Move::end)
      .Field("time", &Move::time)
      .Field("isLoop", &Move::isLoop)
      .Field("start_cam", &Move::start_cam)
      .Field("end_cam", &Move::end_cam);
}

void Move::SetInfo(platform::Transform* a, platform::Transform* b, float passTime, platform::Camera* camStart,
                   platform::Camera* camEnd) {
  start = a;
  end = b;
  time = passTime;
  start_cam = camStart;
  end_cam = camEnd;
}

void Move::OnFrame() {
  if (!start || !end) return;
  const float before = timeLapsed;
  timeLapsed += platform::Time::Delta();
  if (timeLapsed > time) {
    if (!isLoop) {
      // The frame that passes the end of a single pass puts the object on the end point, not one frame short;
      // later frames leave it there. Switching the loop on, or a SetInfo with a longer time, moves it again.
      if (before <= time) Place(1);
      return;
    }
    timeLapsed -= time;
  }
  // A pass of no time (or less) is over at once: dividing by it would place the object at no number.
  Place(time > 0 ? timeLapsed / time : 1);
}

void Move::Place(float ratio) {
  const platform::Vector3 from = start->Position();
  const platform::Vector3 to = end->Position();
  Transform().SetPosition(from + (to - from) * platform::Clamp01(ratio));
}

}  // namespace HRX
