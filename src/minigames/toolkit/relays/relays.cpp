/*
 * Edits the state-machine asset's lists and drives two movement components, besides registering
 * the relay classes. SingleMove fixes its forward speed in OnCreate and writes it to the body from
 * OnFixedStep; with openAccSpeed set, a tween started in OnEnable moves the object until the
 * velocity takes over. FixCollisionMoveStuck depends on SingleMove, not the reverse: each frame it
 * reads isMove, then either watches the position for a standstill or carries on a running escape.
 * The position stored while watching is also the reference that ends the escape.
 */
#include <algorithm>
#include <cmath>

#include "minigames/toolkit/relays/single_move.h"
#include "minigames/toolkit/relays/zel_fsm.h"
#include "minigames/toolkit/relays/zel_func.h"
#include "platform/core/random.h"
#include "platform/scene/frame_loop.h"

namespace RaruzaDevi::Zevo::ZelG::BehaviourFunc {
// The twelve collision and trigger classes are stamped out by macros in zel_func.h, so a text
// search finds no class definition for them.
HRX_REGISTER(ZelFunc_OnCollideEnter);
HRX_REGISTER(ZelFunc_OnCollideStay);
HRX_REGISTER(ZelFunc_OnCollideExit);
HRX_REGISTER(ZelFunc_OnCollideEnter2D);
HRX_REGISTER(ZelFunc_OnCollideStay2D);
HRX_REGISTER(ZelFunc_OnCollideExit2D);
HRX_REGISTER(ZelFunc_OnTriggerEnter);
HRX_REGISTER(ZelFunc_OnTriggerStay);
HRX_REGISTER(ZelFunc_OnTriggerExit);
HRX_REGISTER(ZelFunc_OnTriggerEnter2D);
HRX_REGISTER(ZelFunc_OnTriggerStay2D);
HRX_REGISTER(ZelFunc_OnTriggerExit2D);
HRX_REGISTER(ZelFunc_Drag);
HRX_REGISTER(ZelFunc_PointerClick);
HRX_REGISTER(ZelFunc_PointerMove);
}  // namespace RaruzaDevi::Zevo::ZelG::BehaviourFunc

namespace RaruzaDevi::Zevo::ZelG::Fsm {

HRX_REGISTER(ZelFsmSo);

void ZelFsmTransition::Describe(platform::Type<ZelFsmTransition>& type) {
  type.Field("condition", &ZelFsmTransition::condition)
      .Field("from", &ZelFsmTransition::from)
      .Field("to", &ZelFsmTransition::to);
}

void ZelFsmState::Describe(platform::Type<ZelFsmState>& type) {
  type.Field("name", &ZelFsmState::name)
      .Field("guid", &ZelFsmState::guid)
      .Field("postion", &ZelFsmState::postion)
      .Field("transitionList", &ZelFsmState::transitionList);
}

void ZelFsmSo::Describe(platform::Type<ZelFsmSo>& type) {
  type.Field("label", &ZelFsmSo::label)
      .Field("curIndex", &ZelFsmSo::curIndex)
      .Field("defaultIndex", &ZelFsmSo::defaultIndex)
      .Field("conditinlist", &ZelFsmSo::conditinlist);
}

void ZelFsmSo::AddState(std::shared_ptr<ZelFsmState> state) {
  // States are compared by pointer, so two separate objects with the same guid can both be listed.
  if (!state || std::find(stateList.begin(), stateList.end(), state) != stateList.end()) return;
  stateList.push_back(std::move(state));
}

bool ZelFsmSo::RemoveState(const std::shared_ptr<ZelFsmState>& state) {
  auto it = std::find(stateList.begin(), stateList.end(), state);
  if (it == stateList.end()) return false;
  stateList.erase(it);
  return true;
}

void ZelFsmSo::AddCondition(const std::string& condtion) {
  if (std::find(conditinlist.begin(), conditinlist.end(), condtion) == conditinlist.end()) {
    conditinlist.push_back(condtion);
  }
}

bool ZelFsmSo::RemoveCondition(const std::string& condtion) {
  auto it = std::find(conditinlist.begin(), conditinlist.end(), condtion);
  if (it == conditinlist.end()) return false;
  // Transitions hold the condition as their own text, so those that name it keep it after this
  // removal.
  conditinlist.erase(it);
  return true;
}

ZelFsmState* ZelFsmSo::GetFsmByGuid(const std::string& guid) const {
  for (const auto& state : stateList) {
    // AddState refuses null, but stateList is public, hence the check. The caller borrows the
    // pointer; the shared state still owns the object.
    if (state && state->guid == guid) return state.get();
  }
  return nullptr;
}

}  // namespace RaruzaDevi::Zevo::ZelG::Fsm

namespace RaruzaDevi::ModeControlCommon {

HRX_REGISTER(SingleMove);
HRX_REGISTER(FixCollisionMoveStuck);

void SingleMove::Describe(platform::Type<SingleMove>& type) {
  type.Field("rigidbody", &SingleMove::rigidbody)
      .Field("isMove", &SingleMove::isMove)
      .Field("dir", &SingleMove::dir)
      .Field("openAccSpeed", &SingleMove::openAccSpeed);
}

// Computed once, so later changes to dir or speed leave _z as it is. The defaults give 3 * 1 = 3
// units a second.
void SingleMove::OnCreate() { _z = dir * static_cast<float>(speed); }

void SingleMove::OnEnable() {
  if (!openAccSpeed) return;
  _curTime = 0;
  _tweennSeq.Kill();
  platform::Transform& transform = Transform();
  const float to = transform.Position().z + 1.5f;
  _tweennSeq = platform::Tweens::Sequence();
  _tweennSeq.SetTarget(platform::Handle<platform::Object>(this));
  // The sequence would last 0.1 + 1.3 = 1.4 seconds, but OnFixedStep cuts it at 0.8 when isMove
  // holds from the start. By then 0.7 seconds of the ease have covered about 1.47 of the 1.5
  // units.
  _tweennSeq.AppendInterval(0.1f).Append(
      platform::Tweens::MoveZ(transform, to, 1.3f).SetEase(platform::Ease::kOutQuint));
}

void SingleMove::OnDisable() {
  _tweennSeq.Kill();
  _tweennSeq = {};
  platform::Tweens::Kill(Transform());
  _curTime = 0;
}

void SingleMove::SetVelocity() {
  platform::Rigidbody* body = rigidbody.Get();
  if (!body) return;
  // Sideways speed from contacts survives, while vertical speed is cleared at every call.
  body->SetVelocity({body->Velocity().x, 0, _z});
}

void SingleMove::OnFixedStep() {
  if (openAccSpeed) {
    if (!isMove) {
      // A clock above zero marks the first step after a stop, so the tweens are killed once and
      // the next start counts the full delay again.
      if (_curTime > 0) {
        _curTime = 0;
        platform::Tweens::Kill(Transform());
      }
      return;
    }
    _curTime += platform::Time::FixedDelta();
    if (_curTime < kEasedStartSeconds) return;
    // A tween still running would move z against the velocity set next.
    platform::Tweens::Kill(Transform());
    SetVelocity();
    return;
  }
  if (isMove) SetVelocity();
}

void FixCollisionMoveStuck::Describe(platform::Type<FixCollisionMoveStuck>& type) {
  type.Field("escapeSpeed", &FixCollisionMoveStuck::escapeSpeed).Field("EPSILON", &FixCollisionMoveStuck::EPSILON);
}

void FixCollisionMoveStuck::OnFirstFrame() { singleMove = GetComponent<SingleMove>(); }

bool FixCollisionMoveStuck::IsMoveStuck() {
  // Each call counts as one frame, so call this once a frame. Without a contact the counter and
  // stored position stay as they were.
  if (count <= 0) return false;
  const platform::Vector3 p = Transform().Position();
  if (std::abs(p.z - lastZ) < EPSILON && std::abs(p.x - lastX) < EPSILON) {
    ++stuckCount;
    return stuckCount > 5;
  }
  lastX = p.x;
  lastZ = p.z;
  stuckCount = 0;
  return false;
}

void FixCollisionMoveStuck::SetShakeSpeed() {
  shakeSpeed = platform::Random::Shared().Range(0, 100) < 51 ? escapeSpeed : -escapeSpeed;
}

void FixCollisionMoveStuck::TryShakeMove() {
  escapeTime = 1;
  SetShakeSpeed();
}

void FixCollisionMoveStuck::OnFrame() {
  const SingleMove* move = singleMove.Get();
  if (!move || !move->isMove) return;
  if (escapeTime <= 0) {
    if (IsMoveStuck()) TryShakeMove();
    return;
  }
  platform::Transform& transform = Transform();
  const platform::Vector3 p = transform.Position();
  // IsMoveStuck does not run during an escape, so lastZ is still where the body stuck. From z =
  // 10, reaching 10.05 keeps shaking and 10.2 ends it.
  if (std::abs(p.z - lastZ) > 0.1f) {
    escapeTime = 0;
    return;
  }
  const float delta = platform::Time::Delta();
  // Only x is shifted, leaving z to SingleMove's velocity. At the default speed a full one-second
  // escape covers about one unit.
  transform.SetPosition({p.x + shakeSpeed * delta, p.y, p.z});
  escapeTime -= delta;
}

}  // namespace RaruzaDevi::ModeControlCommon
