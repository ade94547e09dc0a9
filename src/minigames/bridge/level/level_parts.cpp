/*
 * Drives the moving and reacting parts of a bridge level and the render environment around it.
 * SetCanUpdate releases or freezes cars and balloons by switching their bodies between dynamic and
 * static. A released car is pushed in the fixed step and watched for standing still in the frame
 * step, while collisions with "tag1" objects lead to its explosion. Trigger areas, water and
 * wheels pass contacts on or deactivate what they touch. A theme saves the current environment
 * before applying its own and restores it when destroyed.
 */
#include "minigames/bridge/level/level_parts.h"

#include "minigames/bridge/game/camera_mgr.h"
#include "minigames/bridge/game/host_settings.h"
#include "minigames/bridge/game/later.h"
#include "minigames/bridge/grid/grid_mgr.h"
#include "minigames/bridge/level/poly_level_mgr.h"
#include "minigames/bridge/mirror/mirror_world.h"
#include "minigames/bridge/structures/supports.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/tween/tween.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(PolyLevel_Car);
HRX_REGISTER(PolyLevel_Balloon);
HRX_REGISTER(PolyLevel_Water);
HRX_REGISTER(PolyLevel_Mid);
HRX_REGISTER(PolyLevel_Cam);
HRX_REGISTER(PolyLevel_WinLoseCollider);
HRX_REGISTER(PolyLevel_Animation);
HRX_REGISTER(PolyLevel_Wheel);
HRX_REGISTER(PolyLevel_ThemeBg);
HRX_REGISTER(PolyLevel_GridObject);
HRX_REGISTER(PolyLevel_Test);

namespace {

// Stored modes are plain integers, so a number outside the four known values is caught here before
// it is cast to the enum.
bool IsAmbientMode(int mode) {
  using platform::AmbientMode;
  for (AmbientMode known : {AmbientMode::kSkybox, AmbientMode::kTrilight, AmbientMode::kFlat, AmbientMode::kCustom}) {
    if (mode == static_cast<int>(known)) return true;
  }
  return false;
}
constexpr float kAirPlaneSfxSeconds = 4;

void PlaySfx(const std::string& name, float seconds) {
  if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>()) sfx->PlaySfxForAWhile(name, seconds);
}
}  // namespace

// Run state such as waitTime and canUpdate is not among the described fields; waitTime is filled
// in by OnFirstFrame.
void PolyLevel_Car::Describe(platform::Type<PolyLevel_Car>& type) {
  type.Field("winWaitTime", &PolyLevel_Car::winWaitTime)
      .Field("normalWaitTime", &PolyLevel_Car::normalWaitTime)
      .Field("beginSfx", &PolyLevel_Car::beginSfx)
      .Field("endSfx", &PolyLevel_Car::endSfx)
      .Field("doingSfx", &PolyLevel_Car::doingSfx)
      .Field("carType", &PolyLevel_Car::carType)
      .Field("isLevelCompleted", &PolyLevel_Car::isLevelCompleted)
      .Field("isLevelDestroyed", &PolyLevel_Car::isLevelDestroyed)
      .Field("left", &PolyLevel_Car::left)
      .Field("right", &PolyLevel_Car::right)
      .Field("leftWheelRb", &PolyLevel_Car::leftWheelRb)
      .Field("rightWheelRb", &PolyLevel_Car::rightWheelRb)
      .Field("carRb", &PolyLevel_Car::carRb)
      .Field("torque", &PolyLevel_Car::torque)
      .Field("force", &PolyLevel_Car::force)
      .Field("wheel1", &PolyLevel_Car::wheel1)
      .Field("wheel2", &PolyLevel_Car::wheel2);
}

void PolyLevel_Car::OnFirstFrame() {
  platform::Transform* parent = Transform().Parent();
  // The search starts at the parent, so an animation on the car's own object is not considered.
  if (auto* anim = parent ? parent->Owner().GetComponentInParent<PolyLevel_Animation>() : nullptr) {
    waitTime = anim->wait;
  }
  // The car waits a third of the animation's wait: 6 seconds there become 2 here. Until this has
  // run waitTime is 0, and SetCanUpdate would start the car at once.
  waitTime /= 3;
  p2d = platform::Handle<PhysicObject2D>(GetComponent<PhysicObject2D>());
  // Added when absent, so p2d can be dereferenced below without a check.
  if (!p2d) p2d = platform::Handle<PhysicObject2D>(&Owner().AddComponent<PhysicObject2D>());
  p3d = platform::Handle<PhysicObject3D>(Owner().GetComponentInChildren<PhysicObject3D>(true));
  if (auto* world = OptionalMgr<Physic3DWorldMgr>(); world && p3d) world->AddP3D(*p2d, *p3d);
  // The callbacks hold a handle instead of a raw pointer, so a call that comes after the car is
  // gone does nothing.
  platform::Handle<PolyLevel_Car> self(this);
  p2d->onDestro = [self] {
    if (PolyLevel_Car* car = self.Get()) car->OnP2DDestro();
  };
  for (const auto& wheel : {wheel1, wheel2}) {
    if (!wheel) continue;
    // This replaces whatever handler the wheel had, since a wheel holds a single one.
    wheel->onCollisionEnter2D = [self](const platform::Collision& collision) {
      if (PolyLevel_Car* car = self.Get()) car->OnWheelHit(collision);
    };
  }
}

void PolyLevel_Car::SetCanUpdate(bool can) {
  // A start that is still pending is dropped first; otherwise a car switched off during its wait
  // would be released later all the same.
  platform::Routines::Stop(this, "Start");
  if (!can) {
    Apply(false);
    return;
  }
  // With a wait the bodies are left as they are, and the routine releases them at its end.
  if (waitTime > 0) {
    platform::Routines::Start(this, StartAfterWait(), "Start");
    return;
  }
  platform::Routines::Start(this, StartAtOnce(), "Start");
  // Without a wait the car is free immediately, and only the engine sound follows 0.3 seconds
  // later.
  Apply(true);
}

platform::Task<void> PolyLevel_Car::StartAfterWait() {
  if (waitTime > 1) {
    co_await platform::WaitSeconds(waitTime - 1);
    PlaySfx(beginSfx, kSfxSeconds);
    co_await platform::WaitSeconds(1);
  } else {
    PlaySfx(beginSfx, kSfxSeconds);
    co_await platform::WaitSeconds(waitTime);
  }
  StartEngine();
  Apply(true);
}

platform::Task<void> PolyLevel_Car::StartAtOnce() {
  PlaySfx(beginSfx, kSfxSeconds);
  co_await platform::WaitSeconds(0.3f);
  StartEngine();
}

void PolyLevel_Car::StartEngine() {
  if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>(); sfx && !doingSfx.empty()) {
    // The handle kept here is what tells StopEngine that an engine sound is running; with an empty
    // doingSfx it stays unset.
    doingSfxSource = platform::Handle<platform::AudioSource>(sfx->PlaySfx(doingSfx));
  }
}

void PolyLevel_Car::StopEngine(const std::string& replacement) {
  // Without a running engine the replacement is not played either. As the handle is emptied below,
  // a car that was completed and is then disabled does not play its end sound twice.
  if (!doingSfxSource) return;
  if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>()) sfx->BackSfx(doingSfxSource.Get());
  PlaySfx(replacement, kSfxSeconds);
  doingSfxSource = {};
}

void PolyLevel_Car::Apply(bool can) {
  // The camera is pointed at the car when it is frozen as well as when it is released.
  if (auto* camera = OptionalMgr<CameraMgr>()) camera->FollowTran(&Owner());
  canUpdate = can;
  const auto type = can ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kStatic;
  for (const auto& body : {carRb, leftWheelRb, rightWheelRb}) {
    if (body) body->bodyType = type;
  }
  // Restarts the speed measurement from here, so the next frame does not count a distance covered
  // before the switch.
  prePos = Transform().Position();
}

// The flag also makes OnFixedStep brake instead of drive, and makes OnFrame allow winWaitTime
// instead of normalWaitTime.
void PolyLevel_Car::SetLevelCompleted() {
  isLevelCompleted = true;
  StopEngine(endSfx);
}

void PolyLevel_Car::SetLevelDestroyed(const std::string& crashSound) {
  isLevelDestroyed = true;
  StopEngine(crashSound);
}

void PolyLevel_Car::OnFixedStep() {
  if (!canUpdate) return;
  const float dt = platform::Time::FixedDelta();
  // A finished car gets no more torque or push; drag on its bodies lets it roll to a stop while
  // OnFrame goes on timing it.
  if (isLevelCompleted || isLevelDestroyed) {
    for (const auto& body : {carRb, leftWheelRb, rightWheelRb}) {
      if (!body) continue;
      body->drag = kStopDrag;
      body->angularDrag = kStopDrag;
    }
    return;
  }
  if (leftWheelRb) leftWheelRb->GetContacts(leftContacts);
  if (rightWheelRb) rightWheelRb->GetContacts(rightContacts);
  const platform::Vector3 right3 = Transform().Right();
  // Points along the car's own right axis, so it follows a slope. With force 10, mass 2, a step of
  // 0.02 and a level car it is (0.4, 0), given to each wheel that has contact. Without a car body
  // the mass counts as 1.
  const platform::Vector2 push = platform::Vector2{right3.x, right3.y} * force * (carRb ? carRb->mass : 1) * dt;
  for (const auto& [wheel, contacts] :
       {std::pair{leftWheelRb, &leftContacts}, std::pair{rightWheelRb, &rightContacts}}) {
    if (!wheel) continue;
    // Torque is applied in the air too; only the push needs a contact.
    wheel->AddTorque(torque * dt);
    if (!contacts->empty()) wheel->AddForce(push);
  }
}

void PolyLevel_Car::OnFrame() {
  if (!canUpdate) return;
  const float dt = platform::Time::Delta();
  const platform::Vector3 now = Transform().Position();
  // A frame of zero length counts as standing, but adds nothing to the timer.
  const float speed = dt > 0 ? glm::length(now - prePos) / dt : 0;
  // Moving 0.02 units in 0.016 seconds is a speed of 1.25 and counts as standing; 0.05 units is
  // 3.125 and resets the timer.
  if (speed < kStandingSpeed) {
    if (!isNotMoving) {
      isNotMoving = true;
      isNotMovingTimer = 0;
    }
    if (isNotMovingTimer > (isLevelCompleted ? winWaitTime : normalWaitTime)) {
      // The timer is not reset here, so listeners are called again in each further frame in which
      // the car stands past its limit. They must cope with repeated calls.
      onSetNotMoving.Invoke(*this);
    } else {
      isNotMovingTimer += dt;
    }
  } else {
    isNotMoving = false;
    isNotMovingTimer = 0;
  }
  prePos = now;
}

void PolyLevel_Car::OnDisable() {
  // Also reached when Explode deactivates the car. The instance check avoids playing sounds once
  // the host is gone.
  if (doingSfxSource && ZelG::ZelGame::Instance()) StopEngine(endSfx);
}

void PolyLevel_Car::OnCollisionEnter2D(const platform::Collision& collision) { OnWheelHit(collision); }

// Serves the car's own collisions and those its wheels report, so hitting with a wheel destroys
// the car just as hitting with the body does.
void PolyLevel_Car::OnWheelHit(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  if (other && other->Owner().Tag() == "tag1") OnP2DDestro();
}

void PolyLevel_Car::OnP2DDestro() {
  Haptic(HapticType::Warning);
  // The level hears of the crash before the explosion starts, while the car's object has not yet
  // been deactivated by it.
  if (auto* levels = ZelG::ZelGame::GetMgr<PolyLevelMgr>(); levels && levels->curLevel) {
    levels->curLevel->OnCarCollideEnvObj(*this);
  }
  platform::Routines::Start(this, Explode(), "Explode");
}

platform::Task<void> PolyLevel_Car::Explode() {
  // Half a unit forward and half a unit up from the car's origin, read before the wait so that
  // later movement does not shift the effect.
  const platform::Vector3 at = Transform().Position() + 0.5f * Transform().Forward() + 0.5f * Transform().Up();
  if (auto* vfx = ZelG::ZelGame::GetMgr<ZelG::PolyVfxMgr>()) {
    vfx->PlayVfxForAWhile("SpikyExplosionFire", 2, at, platform::Euler({-90, 0, 0}));
  }
  co_await platform::WaitSeconds(0.15f);
  // Comes 0.15 seconds after the effect began, so the car is still visible as the fire appears.
  // Deactivating it runs OnDisable, which ends an engine sound that is still playing.
  Owner().SetActive(false);
}

void PolyLevel_Wheel::OnCollisionEnter2D(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  if (!other || other->Owner().Tag() != "tag1" || !onCollisionEnter2D) return;
  // Called through a copy, so the handler may replace or clear the member while it runs.
  const auto handler = onCollisionEnter2D;
  handler(collision);
}

void PolyLevel_Balloon::Describe(platform::Type<PolyLevel_Balloon>& type) {
  type.Field("rb2d", &PolyLevel_Balloon::rb2d)
      .Field("grid", &PolyLevel_Balloon::grid)
      .Field("gridRb2d", &PolyLevel_Balloon::gridRb2d)
      .Field("canUpdate", &PolyLevel_Balloon::canUpdate)
      .Field("joint", &PolyLevel_Balloon::joint);
}

void PolyLevel_Balloon::SetCanUpdate(bool can) {
  canUpdate = can;
  const auto type = can ? platform::RigidbodyType2D::kDynamic : platform::RigidbodyType2D::kStatic;
  // Done before the checks below, so the balloon itself is switched even when it has no marker or
  // no matching point.
  if (rb2d) rb2d->bodyType = type;
  if (!grid) return;
  // The marker only supplies the cell. The body that gets lifted belongs to the point registered
  // in the grid table under exactly that key, so that point has to be registered before this call.
  const platform::Vector2 at = grid->posInGrid();
  auto* gridMgr = ZelG::ZelGame::GetMgr<GridMgr>();
  GridPoint* live = gridMgr ? gridMgr->allPoints.Get(at) : nullptr;
  if (!live || !live->rb) {
    // The balloon's own body has already been switched by now; the joint and gridRb2d keep their
    // former values.
    platform::Console::Error(platform::Format("no {0}", platform::Format("({0}, {1})", at.x, at.y)));
    return;
  }
  gridRb2d = live->rb;
  // Overrides the type the point chose for itself: even a fixed anchor becomes dynamic in the run,
  // and goes static again when the balloon is stopped.
  live->rb->bodyType = type;
  live->rb->mass = kPointMass;
  if (joint) joint->connectedBody = live->rb;
}

void PolyLevel_Water::Describe(platform::Type<PolyLevel_Water>& type) { type.Field("cube", &PolyLevel_Water::cube); }

// Only the renderer is switched, so the trigger that removes road members does not depend on it.
void PolyLevel_Water::BeginRun() {
  if (cube) cube->enabled = false;
}

void PolyLevel_Water::EndRun() {
  if (cube) cube->enabled = true;
}

void PolyLevel_Water::OnTriggerEnter2D(platform::Component& other) {
  platform::SceneObject& object = other.Owner();
  // Both the tag and the Supports component are required. The member is deactivated, not
  // destroyed, so its object still exists afterwards.
  if (object.Tag() != "Road" || !object.GetComponent<Supports>()) return;
  object.SetActive(false);
}

void PolyLevel_WinLoseCollider::Describe(platform::Type<PolyLevel_WinLoseCollider>& type) {
  type.Field("isWin", &PolyLevel_WinLoseCollider::isWin);
}

void PolyLevel_WinLoseCollider::OnTriggerEnter2D(platform::Component& other) {
  // The engine passes a general component, while the handler expects a 2D collider; anything else
  // is ignored.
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
  // The object is shown even if duration is 0; in that case it just stays where it is.
  Owner().SetActive(true);
  if (duration > 0) platform::Routines::Start(this, Move(), "Move");
}

platform::Task<void> PolyLevel_Animation::Move() {
  co_await platform::WaitSeconds(wait);
  // The component is found by its type name and its sound is read through the described fields, so
  // no compile-time link to that type is needed. A missing component, or a field that is not a
  // string, only means no sound.
  if (platform::Component* plane = FindComponentByName(Owner(), "PolyLevel_AirPlaner")) {
    const platform::FieldInfo* field = plane->GetType().FindField("beginSfx");
    if (field && field->get && field->kind == platform::FieldKind::kString) {
      PlaySfx(field->get(plane).As<std::string>(), kAirPlaneSfxSeconds);
    }
  }
  platform::Handle<platform::SceneObject> object(&Owner());
  // The routine ends once the tween is started and does not wait for it. The callback holds a
  // handle because the object may be gone before the move completes.
  platform::Tweens::MoveZ(Transform(), -move, duration).OnComplete([object] {
    if (object) object->SetActive(false);
  });
}

void ThemeEnvSettings::Describe(platform::Type<ThemeEnvSettings>& type) {
  type.Field("skybox", &ThemeEnvSettings::skybox)
      .Field("cubemap", &ThemeEnvSettings::cubemap)
      .Field("cubemapMode", &ThemeEnvSettings::cubemapMode)
      .Field("envColor", &ThemeEnvSettings::envColor)
      .Field("envMode", &ThemeEnvSettings::envMode)
      .Field("fog", &ThemeEnvSettings::fog)
      .Field("fogMode", &ThemeEnvSettings::fogMode)
      .Field("fogColor", &ThemeEnvSettings::fogColor)
      .Field("fogDensity", &ThemeEnvSettings::fogDensity)
      .Field("fogStartDistance", &ThemeEnvSettings::fogStartDistance)
      .Field("fogEndDistance", &ThemeEnvSettings::fogEndDistance)
      .Field("fixedDtTime", &ThemeEnvSettings::fixedDtTime)
      .Field("shadowDistance", &ThemeEnvSettings::shadowDistance)
      .Field("shadowResolution", &ThemeEnvSettings::shadowResolution)
      .Field("shadowQuality", &ThemeEnvSettings::shadowQuality)
      .Field("antiAliasing", &ThemeEnvSettings::antiAliasing)
      .Field("shadowCascades", &ThemeEnvSettings::shadowCascades);
}

// Enum settings are stored as integers, the form in which they are described. shadowDistance is
// not read and keeps the value it had.
void ThemeEnvSettings::GetFrom() {
  skybox = platform::Handle<platform::Material>(platform::RenderSettings::Skybox());
  cubemap = platform::Handle<platform::Texture>(platform::RenderSettings::CustomReflection());
  cubemapMode = static_cast<int>(platform::RenderSettings::DefaultReflectionMode());
  envColor = platform::RenderSettings::AmbientLight();
  envMode = static_cast<int>(platform::RenderSettings::AmbientMode());
  fogMode = static_cast<int>(platform::RenderSettings::FogMode());
  fog = platform::RenderSettings::Fog();
  fogColor = platform::RenderSettings::FogColor();
  fogDensity = platform::RenderSettings::FogDensity();
  fixedDtTime = platform::Time::FixedDelta();
  shadowResolution = static_cast<int>(platform::QualitySettings::ShadowResolution());
  shadowQuality = static_cast<int>(platform::QualitySettings::Shadows());
  antiAliasing = platform::QualitySettings::AntiAliasing();
  shadowCascades = platform::QualitySettings::ShadowCascades();
  fogStartDistance = platform::RenderSettings::FogStartDistance();
  fogEndDistance = platform::RenderSettings::FogEndDistance();
}

// Unusable numbers are handled in two ways: an unknown mode is skipped, which leaves the current
// one in force, while a shadow level is clamped to the nearest valid one.
void ThemeEnvSettings::SetTo() const {
  platform::RenderSettings::SetSkybox(skybox.Get());
  platform::RenderSettings::SetCustomReflection(cubemap.Get());
  if (cubemapMode == 0 || cubemapMode == 1) {
    platform::RenderSettings::SetDefaultReflectionMode(static_cast<platform::DefaultReflectionMode>(cubemapMode));
  }
  platform::RenderSettings::SetAmbientLight(envColor);
  if (IsAmbientMode(envMode)) platform::RenderSettings::SetAmbientMode(static_cast<platform::AmbientMode>(envMode));
  platform::RenderSettings::SetFog(fog);
  if (fogMode >= 1 && fogMode <= 3) platform::RenderSettings::SetFogMode(static_cast<platform::FogMode>(fogMode));
  platform::RenderSettings::SetFogColor(fogColor);
  platform::RenderSettings::SetFogDensity(fogDensity);
  platform::RenderSettings::SetFogStartDistance(fogStartDistance);
  platform::RenderSettings::SetFogEndDistance(fogEndDistance);
  // A step of zero or less is ignored, as simulation time could not advance with it.
  if (fixedDtTime > 0) platform::Time::SetFixedDelta(fixedDtTime);
  // A stored 7 becomes 3 and -1 becomes 0, so the cast yields a value within the enum's range.
  platform::QualitySettings::SetShadowResolution(
      static_cast<platform::ShadowResolution>(std::clamp(shadowResolution, 0, 3)));
  platform::QualitySettings::SetShadows(static_cast<platform::ShadowQuality>(std::clamp(shadowQuality, 0, 2)));
  platform::QualitySettings::SetAntiAliasing(antiAliasing);
  platform::QualitySettings::SetShadowCascades(shadowCascades);
  // Comes last, after the skybox and ambient values it follows have been set.
  ApplySky();
}

void PolyLevel_ThemeBg::Describe(platform::Type<PolyLevel_ThemeBg>& type) {
  type.Field("tar", &PolyLevel_ThemeBg::tar);
  // Makes SetBg callable by name; arguments are ignored and an empty value is returned.
  type.Method("SetBg", [](PolyLevel_ThemeBg& self, std::span<const platform::Value>) {
    self.SetBg();
    return platform::Value();
  });
}

void PolyLevel_ThemeBg::SetBg() {
  // The host's own environment is what goes back: taken once, before the theme is first put in force.
  if (!pre) {
    pre.emplace();
    pre->GetFrom();
  }
  // Runs on every call, so a changed tar takes effect by calling SetBg again, while the saved
  // environment stays the first one.
  tar.SetTo();
}

void PolyLevel_ThemeBg::SetBgBack() {
  // Does nothing if SetBg never ran. The saved values are kept, so switching to the theme and back
  // can be repeated.
  if (pre) pre->SetTo();
}

void PolyLevel_ThemeBg::OnDestroy() {
  // Restored before the base class tears down, as the environment is global and would otherwise
  // keep the theme after this object is gone.
  SetBgBack();
  ZelG::ZelBehaviour::OnDestroy();
}

// With a width of 1, (2.5, 3.6, 0.7) becomes (2, 4, 0.7). The changed flag is cleared a second
// time after the write, so the snap does not trigger itself on the next call.
void PolyLevel_GridObject::SnapToGrid() {
  platform::Transform& t = Transform();
  if (!t.HasChanged()) return;
  t.SetHasChanged(false);
  const float width = GridMgr::GridWdth();
  const platform::Vector3 p = t.Position();
  const auto snap = [width](float v) { return static_cast<float>(platform::RoundHalfEven(v / width)) * width; };
  t.SetPosition({snap(p.x), snap(p.y), p.z});
  t.SetHasChanged(false);
}

void PolyLevel_Test::OnCollisionEnter2D(const platform::Collision& collision) {
  platform::Component* other = collision.collider.Get();
  // Unlike the water, this asks for no tag: any object with a Supports component is deactivated on
  // contact.
  if (other && other->Owner().GetComponent<Supports>()) other->Owner().SetActive(false);
}

}  // namespace RaruzaDevi::QoVedeRedodu
