#include "minigames/bridge/level/level_parts.h"

#include "minigames/bridge/game/later.h"
#include "platform/tween/tween.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(PolyLevel_Car);
HRX_REGISTER(PolyLevel_Balloon);
HRX_REGISTER(PolyLevel_Water);
HRX_REGISTER(PolyLevel_Mid);
HRX_REGISTER(PolyLevel_Cam);
HRX_REGISTER(PolyLevel_WinLoseCollider);
HRX_REGISTER(PolyLevel_Animation);

namespace {
constexpr float kSfxSeconds = 1;
constexpr float kAirPlaneSfxSeconds = 4;

void PlaySfx(const std::string& name, float seconds) {
  if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>()) sfx->PlaySfxForAWhile(name, seconds);
}
}  // namespace

void PolyLevel_Car::Describe(platform::Type<PolyLevel_Car>& type) {
  type.Field("endSfx", &PolyLevel_Car::endSfx)
      .Field("isLevelCompleted", &PolyLevel_Car::isLevelCompleted)
      .Field("isLevelDestroyed", &PolyLevel_Car::isLevelDestroyed);
}

void PolyLevel_Car::SetLevelDestroyed(const std::string& crashSfx) {
  if (isLevelDestroyed) return;
  isLevelDestroyed = true;
  if (!crashSfx.empty()) PlaySfx(crashSfx, kSfxSeconds);
}

void PolyLevel_Water::Describe(platform::Type<PolyLevel_Water>& type) {
  type.Field("drawCube", &PolyLevel_Water::drawCube);
}

void PolyLevel_Water::BeginRun() {
  if (drawCube) drawCube->SetActive(false);
}

void PolyLevel_Water::EndRun() {
  if (drawCube) drawCube->SetActive(true);
}

void PolyLevel_WinLoseCollider::Describe(platform::Type<PolyLevel_WinLoseCollider>& type) {
  type.Field("isWin", &PolyLevel_WinLoseCollider::isWin);
}

void PolyLevel_WinLoseCollider::OnTriggerEnter2D(platform::Component& other) {
  auto* collider = dynamic_cast<platform::Collider2D*>(&other);
  if (collider && onTriggerEnter) {
    const auto handler = onTriggerEnter;  // the handler may replace itself
    handler(*collider);
  }
}

void PolyLevel_Animation::Describe(platform::Type<PolyLevel_Animation>& type) {
  type.Field("doneTime", &PolyLevel_Animation::doneTime)
      .Field("wait", &PolyLevel_Animation::wait)
      .Field("duration", &PolyLevel_Animation::duration)
      .Field("move", &PolyLevel_Animation::move);
}

void PolyLevel_Animation::BeginAnim() {
  Owner().SetActive(true);
  if (duration > 0) platform::Routines::Start(this, Move(), "Move");
}

platform::Task<void> PolyLevel_Animation::Move() {
  co_await platform::WaitSeconds(wait);
  if (platform::Component* plane = FindComponentByName(Owner(), "PolyLevel_AirPlaner")) {
    const platform::FieldInfo* field = plane->GetType().FindField("beginSfx");
    if (field && field->get && field->kind == platform::FieldKind::kString) {
      PlaySfx(field->get(plane).As<std::string>(), kAirPlaneSfxSeconds);
    }
  }
  platform::Handle<platform::SceneObject> object(&Owner());
  platform::Tweens::MoveZ(Transform(), -move, duration).OnComplete([object] {
    if (object) object->SetActive(false);
  });
}

}  // namespace RaruzaDevi::QoVedeRedodu
