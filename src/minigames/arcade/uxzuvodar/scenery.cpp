/*
 * Runs what surrounds the cars: obstacles that wobble when hit, barriers that open and close, the
 * ground and roads fitted to the level's size, the camera and the props that react to taps.
 * Positions and framing come from Rules, while motion runs in tweens and named routines, so most
 * calls that start a movement return before it has ended. The camera's opening leads to the
 * environment's start panel; the first tap fades that panel and blends the ground out of its clear
 * look. Parts are reached through handles that may be empty, and an empty one usually just skips
 * its step.
 */
#include "minigames/arcade/uxzuvodar/scenery.h"

#include <cmath>

#include "minigames/arcade/uxzuvodar/game_controller.h"
#include "minigames/arcade/uxzuvodar/interface.h"
#include "minigames/arcade/uxzuvodar/level_controller.h"
#include "minigames/arcade/uxzuvodar/rules.h"
#include "minigames/arcade/uxzuvodar/services/easing.h"
#include "minigames/arcade/uxzuvodar/services/named_pools.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

namespace UxZuvoDar {

HRX_REGISTER(ObstacleCollisionAnimation);
HRX_REGISTER(ObstacleCollisionParticle);
HRX_REGISTER(ObstacleController);
HRX_REGISTER(EnvironmentController);
HRX_REGISTER(CameraController);
HRX_REGISTER(ArrowSign);
HRX_REGISTER(BuildingSign);
HRX_REGISTER(TrafficLight);

namespace {

using platform::Vector3;
using Services::EaseFunction;

// Shared by the environment's tweens and the camera's moves, so that ground and view arrive
// together.
constexpr float kMoveSeconds = 0.5f;
constexpr float kBarrierRetest = 0.1f;
constexpr float kGameYaw = -15;
constexpr float kOpeningSeconds = 1.5f;
// Vertical field of view in degrees, from and to, while the opening runs.
constexpr float kOpeningFrom = 45;
constexpr float kOpeningTo = 50;

// Compares squared length, so vectors closer than 0.00001 count as equal; directions that went
// through a rotation are rarely exact.
bool Same(Vector3 a, Vector3 b) {
  const Vector3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

float Random01() { return platform::Random::Shared().Value(); }
double SecondsSinceStart() { return platform::Time::SinceStart(); }

struct CameraState {
  platform::Handle<CameraController> instance;
  // In radians. The 1 stands only until a camera with a Camera component is created.
  float hfov = 1;
};
platform::RunLocal<CameraState> g_camera;

}  // namespace

// ---- obstacles ----

const std::int32_t ObstacleCollisionAnimation::collidedId = platform::Animator::StringToHash("Collided Trigger");
const std::int32_t ObstacleCollisionAnimation::collided90DegreesId =
    platform::Animator::StringToHash("Collided 90 Degrees Trigger");
const std::int32_t ObstacleCollisionAnimation::collided180DegreesId =
    platform::Animator::StringToHash("Collided 180 Degrees Trigger");
const std::int32_t ObstacleCollisionAnimation::collided270DegreesId =
    platform::Animator::StringToHash("Collided 270 Degrees Trigger");
const int EnvironmentController::TILING_ID = platform::Shader::PropertyToID("_Tiling");
const int EnvironmentController::BLEND_ID = platform::Shader::PropertyToID("_BlendCoef");

void ObstacleCollisionAnimation::OnCreate() { animator = GetComponent<platform::Animator>(); }

// Only the four axis directions have a trigger; a slanted or zero direction gives an empty string,
// which Collide takes as nothing to play.
const char* ObstacleCollisionAnimation::TriggerFor(Vector3 direction) {
  if (Same(direction, {0, 0, -1})) return "Collided 180 Degrees Trigger";
  if (Same(direction, {0, 0, 1})) return "Collided Trigger";
  if (Same(direction, {-1, 0, 0})) return "Collided 90 Degrees Trigger";
  if (Same(direction, {1, 0, 0})) return "Collided 270 Degrees Trigger";
  return "";
}

void ObstacleCollisionAnimation::Collide(Vector3 direction) {
  if (!animator) return;
  const char* trigger = TriggerFor(direction);
  if (*trigger) animator->SetTrigger(trigger);
}

void ObstacleCollisionParticle::Describe(platform::Type<ObstacleCollisionParticle>& type) {
  type.Field("particle", &ObstacleCollisionParticle::particle)
      .Field("changeRotation", &ObstacleCollisionParticle::changeRotation);
}

void ObstacleCollisionParticle::OnCreate() {
  // Read once at creation, before any hit has turned the particle, so Collide adds to this fixed
  // base and repeated hits do not add up.
  if (particle) initialRotation = particle->Transform().LocalEulerAngles();
}

void ObstacleCollisionParticle::Collide(Vector3 worldEuler) {
  if (!particle) return;
  if (changeRotation) particle->Transform().SetRotation(platform::Euler(worldEuler + initialRotation));
  particle->Play(true);
}

void ObstacleController::Describe(platform::Type<ObstacleController>& type) {
  type.Field("collidablePart", &ObstacleController::collidablePart)
      .Field("collisionAnimation", &ObstacleController::collisionAnimation)
      .Field("collisionParticle", &ObstacleController::collisionParticle)
      .Field("isMoving", &ObstacleController::isMoving)
      .Field("movablePart", &ObstacleController::movablePart)
      .Field("blockingCollider", &ObstacleController::blockingCollider);
}

// Places the obstacle for the current level, so that level has to be set first; without one the
// height counts as 0. Data without an obstacle kind is placed as a 1 by 1 thing.
void ObstacleController::Init(const ObstacleData& data) {
  Data = data;
  const Level* level = LevelController::CurrentLevel();
  const int height = level ? level->size[1] : 0;
  const Int2 size = data.obstacle ? data.obstacle->size : Int2{1, 1};
  Transform().SetRotation(platform::Euler({0, static_cast<float>(data.angle), 0}));
  offset = Rules::PlacementOffset(size, data.angle);
  Transform().SetPosition(Rules::PlacementPosition(size, data.position, data.angle, height));
  if (isMoving && !movementData.empty()) {
    // The running cycle is stopped before a new one starts, so an obstacle that is initialised
    // again does not have two cycles moving one barrier.
    platform::Routines::Stop(this, "Barrier");
    platform::Routines::Start(this, BarrierCycle(), "Barrier");
  }
  IsTilting = false;
}

// Looks for colliders on the car layer only, so other obstacles do not hold a barrier open.
// Without a blocking collider the answer is no, and the barrier does not wait.
bool ObstacleController::CarInTheWay() const {
  const platform::BoxCollider* box = blockingCollider.Get();
  if (!box) return false;
  const Vector3 centre = Position() + box->center;
  // OverlapBox takes half extents, hence the halved size.
  return !platform::Physics::OverlapBox(centre, box->size * 0.5f, Transform().Rotation(),
                                        1u << MovableController::kLayer)
              .empty();
}

// Steps through movementData over and over, moving the barrier's part and switching its collider.
// Whether the component is still active is tested only between full passes of the list.
platform::Task<void> ObstacleController::BarrierCycle() {
  while (IsActiveAndEnabled()) {
    for (std::size_t i = 0; i < movementData.size(); ++i) {
      // Copied, since the routine is suspended several times while it still needs the entry.
      const MovementData entry = movementData[i];
      platform::BoxCollider* box = blockingCollider.Get();
      // Only the change from open to blocking has to wait for cars. The test comes before both the
      // move and the collider switch, because otherwise the barrier would close on a car standing
      // under it.
      if (box && !box->enabled && entry.isInteractable) {
        while (true) {
          ++carTests;
          if (!CarInTheWay()) break;
          co_await platform::WaitSeconds(kBarrierRetest);
        }
      }
      if (platform::Transform* part = movablePart.Get()) {
        Services::LocalMoveTo(*part, entry.position, entry.duration, entry.easeFunction);
      }
      // The collider switches as the move begins, not when the part arrives, so a closing barrier
      // blocks for its whole way down and an opening one lets cars through at once.
      if (platform::BoxCollider* collider = blockingCollider.Get()) collider->enabled = entry.isInteractable;
      co_await platform::WaitSeconds(entry.duration);
      // Gives up a frame even after an entry of zero duration, so a list of such entries cannot
      // loop without end inside one frame.
      co_await platform::NextFrame();
    }
  }
}

// Plays the hit in three ways at once: animation, particle and wobble. The direction d is expected
// to be a unit vector along x or z.
void ObstacleController::Collide(Vector3 d) {
  IsTilting = true;
  const float yaw = Rules::NormalizedYaw(EulerAngles().y);
  const bool side = platform::Approximately(yaw, 90) || platform::Approximately(yaw, 270);
  const bool lengthwise =
      platform::Approximately(yaw, 180) || platform::Approximately(yaw, 0) || platform::Approximately(yaw, 360);
  // The world heading of d: +x gives 90, -x gives 270, +z gives 0 and everything else 180.
  float h = 0;
  if (platform::Approximately(d.x, 1)) {
    h = 90;
  } else if (platform::Approximately(d.x, -1)) {
    h = 270;
  } else {
    h = platform::Approximately(d.z, 1) ? 0.0f : 180.0f;
  }
  if (ObstacleCollisionAnimation* animation = collisionAnimation.Get()) {
    // Brings the hit into the obstacle's own frame, since the triggers are meant relative to it. A
    // hit along +x on an obstacle at yaw 0 gives (-1, 0, 0), the 90 degrees trigger; at yaw 90 it
    // gives (0, 0, -1), the 180 degrees one.
    const Vector3 local = platform::Rotate(platform::Euler(Vector3{0, h, 0} - EulerAngles()), Vector3{0, 0, -1});
    animation->Collide(local);
  }
  if (ObstacleCollisionParticle* particle = collisionParticle.Get()) particle->Collide({0, h, 0});
  // The signs work together with the half turn that Wobble adds. For d = +x at yaw 0, (0, 0, 1)
  // turns into a tilt of -1 about local z; at yaw 90, (0, 0, -1) turns into +1 about local x.
  platform::Routines::Start(this, Wobble(d.z * (side ? 1.0f : -1.0f), d.x * (lengthwise ? 1.0f : -1.0f)), "Wobble");
}

// Tilts the part through the configured collision stages, each aiming at the same axis scaled by
// its own offset, then puts the starting angles back. IsTilting, set by Collide, is cleared only
// at the end.
platform::Task<void> ObstacleController::Wobble(float xRot, float zRot) {
  platform::Transform* part = collidablePart.Get();
  const Vector3 saved = part ? part->LocalEulerAngles() : Vector3{0, 0, 0};
  Vector3 from = saved;
  const platform::Quaternion turn = platform::Euler({0, EulerAngles().y + 180, 0});
  for (const CollisionData& c : GameController::GetGameConfigurations().collisionData) {
    const Vector3 to = platform::Rotate(turn, Vector3{xRot, 0, zRot}) * c.offset;
    float t = 0;
    Vector3 reached = from;
    while (t < c.duration) {
      co_await platform::NextFrame();
      t += platform::Time::Delta();
      reached = from + (to - from) * Services::Ease(c.easeFunction, t / c.duration);
      // Fetched again after each wait, because the part may have been destroyed in the meantime.
      if (platform::Transform* p = collidablePart.Get()) p->SetLocalEulerAngles(reached);
    }
    // The next stage starts from the angle really reached, so there is no jump between stages. A
    // stage of zero duration is passed over and leaves the angle as it was.
    from = reached;
  }
  // Restores the saved angles exactly, whatever offset the last stage ended on.
  if (platform::Transform* p = collidablePart.Get()) p->SetLocalEulerAngles(saved);
  IsTilting = false;
}

void ObstacleController::Disable() { Owner().SetActive(false); }

// movementData is not among the fields listed in Describe, so it is carried over by hand here; a
// source of another type is ignored.
void ObstacleController::CopyFrom(const platform::Component& source) {
  if (const auto* from = dynamic_cast<const ObstacleController*>(&source)) movementData = from->movementData;
}

// ---- environment ----

void EnvironmentController::Describe(platform::Type<EnvironmentController>& type) {
  type.Field("topEnvironment", &EnvironmentController::topEnvironment)
      .Field("rightEnvironment", &EnvironmentController::rightEnvironment)
      .Field("bottomEnvironment", &EnvironmentController::bottomEnvironment)
      .Field("leftEnvironment", &EnvironmentController::leftEnvironment)
      .Field("leftBorder", &EnvironmentController::leftBorder)
      .Field("topBorder", &EnvironmentController::topBorder)
      .Field("rightBorder", &EnvironmentController::rightBorder)
      .Field("bottomBorder", &EnvironmentController::bottomBorder)
      .Field("topRoad", &EnvironmentController::topRoad)
      .Field("rightRoad", &EnvironmentController::rightRoad)
      .Field("bottomRoad", &EnvironmentController::bottomRoad)
      .Field("leftOutRoadEndPoint", &EnvironmentController::leftOutRoadEndPoint)
      .Field("bottomRoadEndPoint", &EnvironmentController::bottomRoadEndPoint)
      .Field("rightRoadEndPoint", &EnvironmentController::rightRoadEndPoint)
      .Field("topRoadEndPoint", &EnvironmentController::topRoadEndPoint)
      .Field("bottomParking", &EnvironmentController::bottomParking)
      .Field("middleParking", &EnvironmentController::middleParking)
      .Field("topParking", &EnvironmentController::topParking)
      .Field("topFreeParking", &EnvironmentController::topFreeParking)
      .Field("bottomFreeParking", &EnvironmentController::bottomFreeParking)
      .Field("parkingPatternMaterial", &EnvironmentController::parkingPatternMaterial)
      .Field("blendDuration", &EnvironmentController::blendDuration)
      .Field("coinsGatherTrigger", &EnvironmentController::coinsGatherTrigger);
}

void EnvironmentController::OnCreate() {
  winPanel = GetComponent<EnvironmentWinPanel>();
  startPanel = GetComponent<EnvironmentStartPanel>();
}

// 1 is the clear look shown with the start panel, 0 the look during play.
void EnvironmentController::SetBlend(float value) {
  if (platform::Material* material = parkingPatternMaterial.Get())
    material->SetFloat(platform::Shader::PropertyName(BLEND_ID), value);
}

float EnvironmentController::BlendCoef() const {
  const platform::Material* material = parkingPatternMaterial.Get();
  return material ? material->GetFloat("_BlendCoef") : 0.0f;
}

platform::Vector4 EnvironmentController::Tiling() const {
  const platform::Material* material = parkingPatternMaterial.Get();
  return material ? material->GetVector("_Tiling") : platform::Vector4{0, 0, 0, 0};
}

// Fits the surroundings to the level's size. The three helpers below either jump to the target or
// tween to it over kMoveSeconds, so starting a level and moving on to a new one share a single set
// of measures.
void EnvironmentController::Layout(const Level& level, bool transition) {
  const float w = static_cast<float>(level.size[0]);
  const float h = static_cast<float>(level.size[1]);
  auto world = [transition](const platform::Handle<platform::Transform>& t, Vector3 to) {
    if (!t) return;
    if (transition) {
      Services::MoveTo(*t, to, kMoveSeconds, EaseFunction::SineInOut);
    } else {
      t->SetPosition(to);
    }
  };
  auto local = [transition](const platform::Handle<platform::Transform>& t, Vector3 to) {
    if (!t) return;
    if (transition) {
      Services::LocalMoveTo(*t, to, kMoveSeconds, EaseFunction::SineInOut);
    } else {
      t->SetLocalPosition(to);
    }
  };
  auto scale = [transition](const platform::Handle<platform::Transform>& t, Vector3 to) {
    if (!t) return;
    if (transition) {
      Services::ScaleTo(*t, to, kMoveSeconds, EaseFunction::SineInOut);
    } else {
      t->SetLocalScale(to);
    }
  };
  // Borders keep one local coordinate from where they stand now, so the distance set in the scene
  // survives each new size. The 0 for a missing border is not used, as the move is skipped then.
  auto keepX = [](const platform::Handle<platform::Transform>& t) { return t ? t->LocalPosition().x : 0.0f; };
  auto keepZ = [](const platform::Handle<platform::Transform>& t) { return t ? t->LocalPosition().z : 0.0f; };
  world(topEnvironment, {0, 0, h + 5});
  world(rightEnvironment, {w + 5, 0, h});
  world(bottomEnvironment, {w, 0, -5});
  local(leftBorder, {keepX(leftBorder), 0, h / 2});
  local(topBorder, {w / 2, 0, keepZ(topBorder)});
  local(rightBorder, {keepX(rightBorder), 0, h / 2});
  local(bottomBorder, {keepX(bottomBorder), 0, w / 2});
  scale(leftBorder, {h - 1.5f, 1, 1});
  scale(rightBorder, {h - 1.5f, 1, 1});
  scale(topBorder, {w - 1.5f, 1, 1});
  scale(bottomBorder, {w - 1.5f, 1, 1});
  world(topRoad, {-0.25f, 0, h + 0.25f});
  world(rightRoad, {w + 0.25f, 0, h + 0.25f});
  world(bottomRoad, {w + 0.25f, 0, -0.25f});
  world(bottomParking, {w + 0.25f, 0, 4.75f});
  scale(bottomParking, {w + 0.5f, 1, 5});
  // Reaches slightly under its neighbours to leave no gap. At height 15 without transition the
  // depth is 5.54, so 4.73 + 5.54 = 10.27 passes the 10.25 at which the top strip is placed. The
  // extra 0.01 in y keeps the overlapping faces out of one plane.
  world(middleParking, {-0.25f, 0.01f, 4.73f});
  scale(middleParking, {w + 0.5f, 1, Rules::MiddleParkingDepth(level.size[1], transition)});
  world(topParking, {-0.25f, 0, (h - 5) + 0.25f});
  scale(topParking, {w + 0.5f, 1, 5});
  if (platform::Material* material = parkingPatternMaterial.Get()) {
    // Divides in whole numbers, so the pattern repeats a whole number of times: width 15 gives 5,
    // and width 14 gives 4.
    material->SetVector("_Tiling", {static_cast<float>(level.size[0] / 3), 1, 0, 0});
  }
}

// Places everything at once, with no tween. With clear set, the start panel is prepared for this
// level and the ground starts clear; otherwise the ground starts in its look for play.
void EnvironmentController::Init(const Level& level, bool clear) {
  Layout(level, false);
  if (clear) {
    if (EnvironmentStartPanel* panel = startPanel.Get()) panel->Init(level);
    SetBlend(1);
  } else {
    SetBlend(0);
  }
}

// Takes over another environment's state as it stands at this moment, without needing the level.
// Scale is copied only for borders and parking strips, the parts that Layout scales. A part
// missing on either side is left alone.
void EnvironmentController::Init(const EnvironmentController& o) {
  auto copyLocal = [](const platform::Handle<platform::Transform>& to,
                      const platform::Handle<platform::Transform>& from) {
    if (!to || !from) return;
    to->SetLocalPosition(from->LocalPosition());
    to->SetLocalScale(from->LocalScale());
  };
  auto copyWorld = [](const platform::Handle<platform::Transform>& to,
                      const platform::Handle<platform::Transform>& from, bool withScale) {
    if (!to || !from) return;
    to->SetPosition(from->Position());
    if (withScale) to->SetLocalScale(from->LocalScale());
  };
  copyLocal(leftBorder, o.leftBorder);
  copyLocal(topBorder, o.topBorder);
  copyLocal(rightBorder, o.rightBorder);
  copyLocal(bottomBorder, o.bottomBorder);
  copyWorld(bottomParking, o.bottomParking, true);
  copyWorld(middleParking, o.middleParking, true);
  copyWorld(topParking, o.topParking, true);
  if (platform::Material* material = parkingPatternMaterial.Get()) {
    material->SetVector("_Tiling", o.Tiling());
    material->SetFloat("_BlendCoef", o.BlendCoef());
  }
  copyWorld(topEnvironment, o.topEnvironment, false);
  copyWorld(rightEnvironment, o.rightEnvironment, false);
  copyWorld(bottomEnvironment, o.bottomEnvironment, false);
  copyWorld(topRoad, o.topRoad, false);
  copyWorld(rightRoad, o.rightRoad, false);
  copyWorld(bottomRoad, o.bottomRoad, false);
  winAmountOfCoins = o.winAmountOfCoins;
  if (startPanel && o.startPanel) startPanel->Init(*o.startPanel);
  if (winPanel && o.winPanel) winPanel->Init(*o.winPanel);
}

// Moves the parts in kMoveSeconds but blends over blendDuration, so the two can end at different
// times. The blend starts from 1, which expects the ground to be clear before the call.
void EnvironmentController::NewLevelTransition(const Level& level) {
  Layout(level, true);
  platform::Routines::Start(this, BlendCoroutine(1, 0), "Blend");
}

platform::Task<void> EnvironmentController::BlendCoroutine(float from, float to) {
  float t = 0;
  while (true) {
    t += platform::Time::Delta();
    // Tested before the division, so a blendDuration of 0 goes straight to the end value.
    if (t >= blendDuration) break;
    SetBlend(from + (t / blendDuration) * (to - from));
    co_await platform::NextFrame();
  }
  // Sets the exact end value, which the loop itself stops short of.
  SetBlend(to);
}

void EnvironmentController::FirstTap() {
  // The fade gets the blend's duration, so panel and clear look go together.
  if (EnvironmentStartPanel* panel = startPanel.Get()) panel->FadeOut(blendDuration);
  platform::Routines::Start(this, BlendCoroutine(1, 0), "Blend");
}

void EnvironmentController::BlendToClear() { platform::Routines::Start(this, BlendCoroutine(0, 1), "Blend"); }

// Compares by identity with the three known roads. Any other road, and null as well, leads to the
// left exit; an end point that is not set gives the world origin.
Vector3 EnvironmentController::GetFinishPosition(const platform::Transform* road) const {
  auto at = [](const platform::Handle<platform::Transform>& t) { return t ? t->Position() : Vector3{0, 0, 0}; };
  if (road && road == bottomRoad.Get()) return at(bottomRoadEndPoint);
  if (road && road == rightRoad.Get()) return at(rightRoadEndPoint);
  if (road && road == topRoad.Get()) return at(topRoadEndPoint);
  return at(leftOutRoadEndPoint);
}

void EnvironmentController::ShowStartPanel() {
  if (EnvironmentStartPanel* panel = startPanel.Get()) panel->Show();
}

void EnvironmentController::DisableTop() {
  if (topEnvironment) topEnvironment->Owner().SetActive(false);
}
void EnvironmentController::EnableTop() {
  if (topEnvironment) topEnvironment->Owner().SetActive(true);
}
void EnvironmentController::DisableAll() {
  for (auto* t : {&topEnvironment, &bottomEnvironment, &leftEnvironment, &rightEnvironment}) {
    if (*t) (*t)->Owner().SetActive(false);
  }
}
// Leaves the top off after DisableAll; EnableTop brings that one back.
void EnvironmentController::EnableBottomLeftAndRight() {
  for (auto* t : {&bottomEnvironment, &leftEnvironment, &rightEnvironment}) {
    if (*t) (*t)->Owner().SetActive(true);
  }
}

// ---- camera ----

CameraController* CameraController::instance() { return g_camera->instance.Get(); }
platform::Camera* CameraController::MainCamera() {
  CameraController* controller = instance();
  return controller ? controller->GetComponent<platform::Camera>() : nullptr;
}
float& CameraController::hfov() { return g_camera->hfov; }

void CameraController::OnCreate() {
  g_camera->instance = this;
  if (platform::Camera* camera = GetComponent<platform::Camera>()) {
    // Worked out before the field of view drops to its opening value. The other way round, all
    // later framing would be computed for the narrow 45 degrees.
    hfov() = Rules::HorizontalFov(camera->fieldOfView * platform::kDeg2Rad, camera->Aspect());
    camera->fieldOfView = kOpeningFrom;
  }
}

void CameraController::OnFirstFrame() { platform::Routines::Start(this, Opening(), "Opening"); }

// Widens the view over kOpeningSeconds and then shows the start panel. Without a Camera component
// it ends at once, and the panel is not shown from here.
platform::Task<void> CameraController::Opening() {
  platform::Camera* camera = GetComponent<platform::Camera>();
  if (!camera) co_return;
  // The camera may be destroyed during a wait, so it is tested through a handle on every frame.
  const platform::Handle<platform::Camera> handle(camera);
  float t = 0;
  while (t < kOpeningSeconds) {
    co_await platform::NextFrame();
    t += platform::Time::Delta();
    if (handle) {
      // BackOut overshoots, so the view goes a little past 50 before it settles; the assignment
      // after the loop lands on 50 exactly.
      handle->fieldOfView =
          kOpeningFrom + (kOpeningTo - kOpeningFrom) * Services::Ease(EaseFunction::BackOut, t / kOpeningSeconds);
    }
  }
  if (handle) handle->fieldOfView = kOpeningTo;
  if (EnvironmentController* environment = LevelController::Environment()) environment->ShowStartPanel();
}

Vector3 CameraController::GetCameraPosition(Vector3 centre, float width, Vector3 forward) {
  return Rules::CameraPosition(centre, width, forward, hfov());
}

// Jumps to the menu framing: yaw 0, pitch and roll kept, and the level's width plus 5 across the
// screen. The position is computed from the new forward, not from the one the camera still has.
void CameraController::Init(const Level& level) {
  CameraController* controller = instance();
  if (!controller) return;
  platform::Transform& t = controller->Transform();
  const Vector3 euler = t.EulerAnglesWorld();
  const Vector3 centre{level.size[0] / 2.0f, 0, level.size[1] / 2.0f};
  const Vector3 forward = platform::Rotate(platform::Euler({euler.x, 0, euler.z}), platform::vec::kForward);
  t.SetPosition(GetCameraPosition(centre, static_cast<float>(level.size[0]) + 5, forward));
  t.SetRotation(platform::Euler({euler.x, 0, euler.z}));
}

void CameraController::TurnTo(const Level& level, float width, float yaw) {
  CameraController* controller = instance();
  if (!controller) return;
  platform::Transform& t = controller->Transform();
  const Vector3 euler = t.EulerAnglesWorld();
  const Vector3 centre{level.size[0] / 2.0f, 0, level.size[1] / 2.0f};
  const Vector3 target{euler.x, yaw, euler.z};
  // Uses the forward of the final rotation, so that the position fits once the turn is over. Move
  // and turn share duration and easing to stay in step.
  const Vector3 forward = platform::Rotate(platform::Euler(target), platform::vec::kForward);
  Services::MoveTo(t, GetCameraPosition(centre, width, forward), kMoveSeconds, EaseFunction::SineInOut);
  DoRotate(target, kMoveSeconds, EaseFunction::SineInOut);
}

void CameraController::ChangeAngleToGamePosition(const Level& level) {
  const float w = static_cast<float>(level.size[0]);
  const float h = static_cast<float>(level.size[1]);
  // Frames the diagonal, because the turned view no longer runs square to the level's sides: 15 by
  // 15 gives about 21.2, so 22.2 with the margin.
  TurnTo(level, std::sqrt(w * w + h * h) + 1, kGameYaw);
}

void CameraController::ChangeAngleToMenuPosition(const Level& level) {
  TurnTo(level, static_cast<float>(level.size[0]) + 5, 0);
}

// Frames a level of another size from the angle the camera has now. The forward is read once at
// the call, so a turn still running would leave the framing computed for a passing angle.
void CameraController::Move(const Level& level) {
  CameraController* controller = instance();
  if (!controller) return;
  platform::Transform& t = controller->Transform();
  const float w = static_cast<float>(level.size[0]);
  const float h = static_cast<float>(level.size[1]);
  const Vector3 centre{w / 2, 0, h / 2};
  Services::MoveTo(t, GetCameraPosition(centre, std::sqrt(w * w + h * h) + 1, t.Forward()), kMoveSeconds,
                   EaseFunction::SineInOut);
}

void CameraController::DoRotate(Vector3 angles, float duration, EaseFunction easing) {
  CameraController* controller = instance();
  if (!controller) return;
  // Ends the turn in progress first, so that two routines do not set the rotation in turn.
  platform::Routines::Stop(controller, "Rotate");
  platform::Routines::Start(controller, controller->Rotating(angles, duration, easing), "Rotate");
}

platform::Task<void> CameraController::Rotating(Vector3 target, float duration, EaseFunction easing) {
  Vector3 start = Transform().EulerAnglesWorld();
  // World yaw can read as 345 where -15 was set. Brought below 180, a turn from there to 0 covers
  // 15 degrees instead of nearly a full circle.
  if (start.y > 180) start.y -= 360;
  float t = 0;
  while (t < duration) {
    co_await platform::NextFrame();
    t += platform::Time::Delta();
    // Leaves before easing with a share of 1 or more; the exact target is set after the loop.
    if (t >= duration) break;
    Transform().SetRotation(platform::Euler(start + (target - start) * Services::Ease(easing, t / duration)));
  }
  Transform().SetRotation(platform::Euler(target));
}

void CameraController::DoShadowDistance(float, float duration, EaseFunction easing) {
  // Steps nothing the game reads; kept for the interface's sake.
  (void)duration;
  (void)easing;
}

// ---- props ----

void ArrowSign::OnCreate() {
  animator = GetComponent<platform::Animator>();
  arrowState = 0;
  // Both timers start at creation, so neither a tap nor the idle arrows react right away.
  lastTime = lastTimeBottomArrows = SecondsSinceStart();
}

void ArrowSign::OnFrame() {
  const double now = SecondsSinceStart();
  if (now - lastTimeBottomArrows < 30) return;
  // Restarted before the draw, so a draw that fails costs another full 30 seconds. Each arrow thus
  // plays in about a quarter of the rounds.
  lastTimeBottomArrows = now;
  if (Random01() > 0.5f || !animator) return;
  animator->SetTrigger(Random01() <= 0.5f ? "Middle Arrow Trigger" : "Bottom Arrow Trigger");
}

// Walks through the four top arrow triggers in turn. The wait depends on the step about to play: 2
// seconds before the first and fourth, 1 second before the second and third. Taps that come too
// early are dropped and do not lengthen the wait.
void ArrowSign::Tap() {
  static constexpr const char* kTriggers[] = {"Top Arrow First Trigger", "Top Arrow Second Trigger",
                                              "Top Arrow Third Trigger", "Top Arrow Fourth Trigger"};
  const double now = SecondsSinceStart();
  const double wait = (arrowState == 1 || arrowState == 2) ? 1 : 2;
  if (now - lastTime < wait) return;
  lastTime = now;
  if (animator) animator->SetTrigger(kTriggers[arrowState]);
  arrowState = (arrowState + 1) % 4;
}

void BuildingSign::OnCreate() {
  animator = GetComponent<platform::Animator>();
  hasFallen = false;
}

// Falls once per creation; later taps do nothing.
void BuildingSign::Tap() {
  if (hasFallen) return;
  hasFallen = true;
  if (animator) animator->SetTrigger("Has Fallen Trigger");
}

void TrafficLight::Describe(platform::Type<TrafficLight>& type) {
  type.Field("topColoredLight", &TrafficLight::topColoredLight)
      .Field("middleColoredLight", &TrafficLight::middleColoredLight)
      .Field("bottomColoredLight", &TrafficLight::bottomColoredLight)
      .Field("topGrayLight", &TrafficLight::topGrayLight)
      .Field("middleGrayLight", &TrafficLight::middleGrayLight)
      .Field("bottomGrayLight", &TrafficLight::bottomGrayLight);
}

void TrafficLight::OnCreate() {
  animator = GetComponent<platform::Animator>();
  // Counts creation as a tap, so for the first 2 seconds taps are ignored.
  lastTimeLightFlicked = lastTimeSlightRotation = lastTimeTap = SecondsSinceStart();
  tapStage = 0;
}

void TrafficLight::OnFrame() {
  const double now = SecondsSinceStart();
  if (now - lastTimeLightFlicked >= 5) {
    lastTimeLightFlicked = now;
    if (Random01() <= 0.5f) {
      platform::Handle<platform::SceneObject> coloured = middleColoredLight;
      platform::Handle<platform::SceneObject> grey = middleGrayLight;
      // Two separate draws: the top light is picked in about 34% of flickers, the bottom one in
      // 0.66 * 0.33, about 22%, and the middle one in the remaining 44%.
      if (Random01() > 0.66f) {
        coloured = topColoredLight;
        grey = topGrayLight;
      } else if (Random01() <= 0.33f) {
        coloured = bottomColoredLight;
        grey = bottomGrayLight;
      }
      if (coloured) coloured->SetActive(false);
      if (grey) grey->SetActive(true);
      // Swaps the lights back after 1 second, well before the next flicker can come at 5. The
      // handles are captured by value, so the same pair is restored and tested again at that time.
      lightsFlickers = platform::Tweens::DelayedCall(1.0f, [coloured, grey] {
        if (coloured) coloured->SetActive(true);
        if (grey) grey->SetActive(false);
      });
      lightsFlickers.SetTarget(platform::Handle<platform::Object>(this));
    }
  }
  // The timer restarts only when both conditions hold, so a recent tap delays the idle turn
  // instead of using it up, and the two rotations do not start on top of each other.
  if (now - lastTimeSlightRotation >= 10 && now - lastTimeTap >= 2) {
    lastTimeSlightRotation = now;
    if (Random01() <= 0.5f && animator) animator->SetTrigger("Slight Rotation Trigger");
  }
}

void TrafficLight::Tap() {
  const double now = SecondsSinceStart();
  // A dropped tap leaves lastTimeTap alone, so quick tapping still gets one rotation every 2
  // seconds.
  if (now - lastTimeTap < 2) return;
  lastTimeTap = now;
  if (animator) animator->SetTrigger("Tap Rotation Trigger");
}

}  // namespace UxZuvoDar
