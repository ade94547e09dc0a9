/*
 * Turns a pointer pull into a shot the opposite way, then follows the ball until it rests or stays
 * outside the walls too long. The pointer handlers aim and fire; the fixed step updates isInside
 * and grounded and times the rest, and the frame step uses both flags to time the stay outside.
 * Either timeout ends in FailOnce, which takes a life and then calls ResetBall for another shot,
 * or StopBall when no life is left. The state number picks material, drag and constraints, and in
 * state 2 the horizontal speed is kept in v instead of being left to the physics.
 */
#include "minigames/arcade/zevo/ball.h"

#include <cmath>
#include <cstdint>

#include "minigames/arcade/zevo/config_mgr.h"
#include "minigames/arcade/zevo/directions.h"
#include "minigames/arcade/zevo/feedback.h"
#include "minigames/arcade/zevo/hud.h"
#include "minigames/arcade/zevo/level.h"
#include "minigames/arcade/zevo/pieces.h"
#include "minigames/arcade/zevo/progress_mgr.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(ZevoLevel_Ball);

namespace {

constexpr const char* kHeartGroupPath = "Point Light/Canvas/Group";
constexpr platform::Vector3 kStartLift{0, 0.2f, 0};
constexpr platform::Vector3 kProbeLift{0, 0.3f, 0};
constexpr float kProbeRadius = 0.2f;
constexpr float kProbeDistance = 0.45f;
constexpr float kLandingFlight = 0.3f;
constexpr float kRayLength = 100;
constexpr platform::Vector3 kLightLift{0, 0.5f, 0};
constexpr platform::Vector3 kMeshEuler{90, -90, 90};

ConfigMgr* Config() { return ZelG::ZelGame::GetMgr<ConfigMgr>(); }

std::string Text(platform::Vector3 v) {
  return platform::Format("({0}, {1}, {2})", platform::FormatFloat(v.x), platform::FormatFloat(v.y),
                          platform::FormatFloat(v.z));
}
std::string Text(platform::Vector2 v) {
  return platform::Format("({0}, {1})", platform::FormatFloat(v.x), platform::FormatFloat(v.y));
}

}  // namespace

void ZevoLevel_Ball::Describe(platform::Type<ZevoLevel_Ball>& type) {
  type.Field("v", &ZevoLevel_Ball::v)
      .Field("passed", &ZevoLevel_Ball::passed)
      .Field("failed", &ZevoLevel_Ball::failed)
      .Field("fired", &ZevoLevel_Ball::fired)
      .Field("canUp", &ZevoLevel_Ball::canUp)
      .Field("phyMat", &ZevoLevel_Ball::phyMat)
      .Field("phyMat2", &ZevoLevel_Ball::phyMat2)
      .Field("trail", &ZevoLevel_Ball::trail)
      .Field("lifeCount", &ZevoLevel_Ball::lifeCount)
      .Field("bounceForce", &ZevoLevel_Ball::bounceForce)
      .Field("light", &ZevoLevel_Ball::light)
      .Field("rb", &ZevoLevel_Ball::rb)
      .Field("meshRenderer", &ZevoLevel_Ball::meshRenderer)
      .Field("state", &ZevoLevel_Ball::state);
}

platform::SphereCollider* ZevoLevel_Ball::Sphere() const {
  return Owner().GetComponentInChildren<platform::SphereCollider>(true);
}

platform::SceneObject* ZevoLevel_Ball::HeartGroup() const {
  platform::Transform* group = Transform().Find(kHeartGroupPath);
  return group ? &group->Owner() : nullptr;
}

void ZevoLevel_Ball::OnCreate() {
  ZelG::ZelBehaviour::OnCreate();
  feedbackPlayer = FindFeedbackPlayer(Owner());
  lineRenderer = Owner().GetComponentInChildren<platform::LineRenderer>(true);
  rb = GetComponent<platform::Rigidbody>();
  // Whatever needs the input manager and the configured forces waits for this callback. ResetLife
  // below can run earlier because it falls back to 3 lives without a config.
  ZelG::ZelGame::RegisterOnAsyncInited(platform::Bind(this, &ZevoLevel_Ball::SecondStage));
  ResetLife();
  if (lineRenderer) lineRenderer->enabled = false;
  linePositions.assign(2, platform::Vector3(0));
}

void ZevoLevel_Ball::SecondStage() {
  // Pointer positions are divided by the square root of the screen area, so a pull means the same
  // at different resolutions. A 1080 by 1920 screen gives 1440, and a drag of 144 pixels counts as
  // 0.1. The product is taken in 64 bits to avoid overflow.
  const std::int64_t area = std::int64_t(platform::Screen::Width()) * std::int64_t(platform::Screen::Height());
  screenSqrt = static_cast<float>(std::sqrt(static_cast<double>(area)));
  if (auto* input = ZelG::ZelGame::GetMgr<ZevoInputMgr>()) {
    input->onPointerDown.Add(platform::Bind(this, &ZevoLevel_Ball::OnPointerDown));
    input->onPointerUp.Add(platform::Bind(this, &ZevoLevel_Ball::OnPointerUp));
    input->onDrag.Add(platform::Bind(this, &ZevoLevel_Ball::OnDrag));
    subscribed_ = true;
  }
  if (ConfigMgr* config = Config()) {
    fireForce = config->ballFireForce;
    bounceForce = config->ballBounceForce;
  }
  ResetBall();
  ResetLife();
  hearts.clear();
  if (platform::SceneObject* group = HeartGroup()) {
    for (platform::Image* image : group->GetComponentsInChildren<platform::Image>()) hearts.emplace_back(image);
  }
}

void ZevoLevel_Ball::OnDestroy() {
  ZelG::ZelBehaviour::OnDestroy();
  // With no game instance there is no manager to ask for, so unsubscribing is skipped.
  if (!subscribed_ || !ZelG::ZelGame::Instance()) return;
  if (auto* input = ZelG::ZelGame::GetMgr<ZevoInputMgr>()) {
    // Each binding is built anew from the same object and method as in SecondStage; the two lists
    // must stay in step.
    input->onPointerDown.Remove(platform::Bind(this, &ZevoLevel_Ball::OnPointerDown));
    input->onPointerUp.Remove(platform::Bind(this, &ZevoLevel_Ball::OnPointerUp));
    input->onDrag.Remove(platform::Bind(this, &ZevoLevel_Ball::OnDrag));
  }
}

void ZevoLevel_Ball::SetState(int newState) {
  state = newState;
  // A number outside 0 to 3 is recorded but leaves material, drag, constraints and v as they were.
  if (newState < 0 || newState > 3) return;
  ConfigMgr* config = Config();
  if (platform::SphereCollider* sphere = Sphere()) sphere->material = newState == 0 ? phyMat : phyMat2;
  if (!rb) return;
  // State 1 locks rotation about X and Z. The other states clear all constraints, which also lifts
  // the full freeze set by StopBall.
  rb->constraints = newState == 1 ? platform::RigidbodyConstraints::kFreezeRotationX |
                                        platform::RigidbodyConstraints::kFreezeRotationZ
                                  : platform::RigidbodyConstraints::kNone;
  if (config) rb->drag = newState == 1 ? config->ballDrag2 : config->ballDrag1;
  if (newState == 0 || newState == 1) {
    v = 0;
  } else if (newState == 2) {
    // State 2 takes over the present horizontal speed, so entering it causes no jump: a velocity
    // of (3, 1, 4) gives v = 5. State 3 leaves v untouched.
    const platform::Vector3 velocity = rb->Velocity();
    v = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
  }
}

platform::Vector2 ZevoLevel_Ball::ClampPull(platform::Vector2 d, float limit) const {
  const float length = glm::length(d);
  if (length <= limit) return d;
  return length <= kTiny ? platform::Vector2(0) : d * (limit / length);
}

void ZevoLevel_Ball::Fire(platform::Vector2 input) {
  ConfigMgr* config = Config();
  input = ClampPull(input, config ? config->balMaxFire : 0.2f);
  // The minus signs send the ball away from the pull, and screen y becomes world z.
  const platform::Vector3 shot = fireForce * platform::Vector3(-input.x, 0, -input.y);
  if (!rb) return;
  if (state == 2) {
    // Dividing by the mass gives the speed change an impulse would cause. v has to be set as well,
    // because the fixed step rebuilds the horizontal velocity from it and would otherwise discard
    // the shot.
    rb->SetVelocity(shot / rb->mass);
    v = glm::length(shot / rb->mass);
  } else {
    rb->AddForce(shot, platform::ForceMode::kImpulse);
  }
}

void ZevoLevel_Ball::Bounce(platform::Vector3 forceDir) {
  // Further calls during the cooldown are ignored, so one contact reported several times adds
  // force once. OnFrame counts the timer down.
  if (bounceTimer > 0) return;
  bounceTimer = kBounceCooldown;
  if (!rb) return;
  const platform::Vector3 before = rb->Velocity();
  if (state == 2) {
    // Only the speed grows here; the next fixed step applies it along the direction in which the
    // body is then moving, so forceDir has no part in it.
    v += bounceForce / rb->mass;
  } else {
    rb->AddForce(forceDir * bounceForce, platform::ForceMode::kImpulse);
  }
  // Used only in the log line: speeds from 3 to 26 map to 0 to 1, so 14.5 gives 0.5 and a logged
  // factor of 0.525.
  const float s = std::clamp((glm::length(before) - 3) / 23, 0.0f, 1.0f);
  platform::Console::Info(platform::Format("{0} : {1}  -- {2} : {3}", Text(rb->Velocity()), Text(before),
                                           Text(forceDir * bounceForce), bounceForce * (0.05f + 0.95f * s)));
}

void ZevoLevel_Ball::FailOnce() {
  if (passed) return;
  if (!failed) {
    // This latch makes one failure cost one life although two timers can report it. ResetBall
    // clears it for the next shot; after the last life it stays set.
    failed = true;
    auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>();
    // In testing mode the failure still resets the ball but costs no life.
    if (!(progress && progress->isTesting)) --lifeCount;
    platform::Console::Info(platform::Format("failed : {0}", lifeCount));
    if (lifeCount < 1) {
      StopBall();
      if (progress) progress->FireFailRun();
    } else {
      ResetBall();
    }
  }
  SyncHeartUI();
}

void ZevoLevel_Ball::ResetBall() {
  // The trail is off while the ball jumps to the start and comes back in AfterReset, so it draws
  // no streak across the level.
  if (trail) trail->SetActive(false);
  outTimer = 0;
  firedTimer = 0;
  v = 0;
  passed = false;
  failed = false;
  fired = false;
  canUp = false;
  auto* levels = ZelG::ZelGame::GetMgr<ZevoLevelMgr>();
  ZevoZelLevel* level = levels ? levels->curLevel.Get() : nullptr;
  ZevoZelLevelPart* part = level ? level->curPart() : nullptr;
  // The lift is added before the transform, so it follows the part's own axes and scale. Without a
  // current part the ball stays where it is.
  if (part) Transform().SetPosition(part->Transform().TransformPoint(part->posStart + kStartLift));
  Transform().SetRotation({1, 0, 0, 0});
  if (rb) {
    // Moving the transform does not stop the body; without this it would roll on from the start
    // point.
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
  }
  SetState(0);
  platform::Routines::Start(this, AfterReset(), "AfterReset");
}

platform::Task<void> ZevoLevel_Ball::AfterReset() {
  co_await platform::WaitSeconds(0.25);
  Haptic(HapticType::LightImpact);
  if (trail) trail->SetActive(true);
}

void ZevoLevel_Ball::StopBall() {
  if (light) light->SetEnabled(false);
  if (meshRenderer) meshRenderer->enabled = false;
  if (!rb) return;
  rb->SetVelocity({0, 0, 0});
  // Holds the body in place until the next SetState with a number from 0 to 3 replaces the
  // constraints.
  rb->constraints = platform::RigidbodyConstraints::kFreezeAll;
}

void ZevoLevel_Ball::ResetLife() {
  ConfigMgr* config = Config();
  lifeCount = config ? config->heartSize : 3;
  SyncHeartUI();
}

void ZevoLevel_Ball::SyncHeartUI() {
  for (std::size_t i = 0; i < hearts.size(); ++i) {
    // Lives map to the images in order: with 2 lives, images 0 and 1 are shown and the rest
    // hidden.
    if (hearts[i]) hearts[i]->SetEnabled(static_cast<int>(i) < lifeCount);
  }
}

void ZevoLevel_Ball::OpenUI() {
  if (platform::SceneObject* group = HeartGroup()) group->SetActive(true);
}

void ZevoLevel_Ball::CloseUI() {
  if (platform::SceneObject* group = HeartGroup()) group->SetActive(false);
}

bool ZevoLevel_Ball::JudgeInsideOrOutside() {
  // Shifts the whole fan of rays by a few degrees per call, so a gap that falls between two rays
  // in one step can be met in another.
  const int a = platform::Random::Shared().Range(-4, 4);
  const platform::Vector3 origin = rb ? rb->Position() : Transform().Position();
  platform::PhysicsHit hit;
  for (int i = 0; i < kInsideRays; ++i) {
    // +X turned about the vertical axis by a + 4 i degrees.
    const float radians = glm::radians(static_cast<float>(a + 4 * i));
    const platform::Vector3 direction{std::cos(radians), 0, -std::sin(radians)};
    // A single ray that meets no wall within the ray length settles the answer as outside, and the
    // remaining casts are skipped.
    if (!platform::Physics::Raycast({origin, direction}, hit, kRayLength, 1u << kWallLayer)) return false;
  }
  return true;
}

platform::Vector2 ZevoLevel_Ball::PointerPosition() const {
  if (const platform::PointerEventData* event = ped()) return event->position;
  return platform::Input::MousePosition();
}

const platform::PointerEventData* ZevoLevel_Ball::ped() const {
  auto* input = ZelG::ZelGame::GetMgr<ZevoInputMgr>();
  return input && input->ped ? &*input->ped : nullptr;
}

void ZevoLevel_Ball::UpdateLineRenderer() {
  platform::LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  ConfigMgr* config = Config();
  // The same clamp as in Fire, so the line stops growing where the shot stops gaining strength.
  const platform::Vector2 d = ClampPull(PointerPosition() / screenSqrt - donwPos, config ? config->balMaxFire : 0.2f);
  const platform::Vector3 pull{-d.x, 0, -d.y};
  const platform::Vector3 u = UnitOrZero(pull);
  linePositions.resize(2);
  linePositions[0] = u * 0.3f;
  // For a pull of 0.1 the line runs from 0.3 to 0.2 + 0.7 = 0.9 from the centre, and starts 0.25
  // wide.
  linePositions[1] = u * 0.2f + pull * 7.0f;
  // The points are local offsets, so the rotation is cleared to keep the line on the world axes
  // while the ball is turned.
  line->Transform().SetRotation({1, 0, 0, 0});
  line->useWorldSpace = false;
  line->SetPositions(linePositions);
  line->SetWidth(glm::length(d) * 0.5f + 0.2f, 0);
}

void ZevoLevel_Ball::OnPointerDown() {
  if (fired) return;
  donwPos = PointerPosition() / screenSqrt;
  if (lineRenderer) lineRenderer->enabled = true;
  UpdateLineRenderer();
}

void ZevoLevel_Ball::OnDrag(platform::Vector2) {
  if (!fired) UpdateLineRenderer();
}

void ZevoLevel_Ball::OnPointerUp() {
  if (fired) return;
  PlaySfx("ball_shoot", 2, 1);
  if (lineRenderer) lineRenderer->enabled = false;
  const platform::Vector2 input = PointerPosition() / screenSqrt - donwPos;
  // A pull this short counts as a cancelled aim: fired stays false and the player can pull again.
  if (glm::length(input) <= kMinPull) return;
  platform::Console::Info(platform::Format("fire!  {0}", Text(input)));
  Fire(input);
  fired = true;
}

void ZevoLevel_Ball::OnFixedStep() {
  if (!rb) return;
  const float step = platform::Time::FixedDelta();
  // Unless canUp allows it, upward speed is removed at each step, which keeps bumps from lifting
  // the ball.
  if (!canUp) {
    platform::Vector3 velocity = rb->Velocity();
    if (velocity.y > 0) {
      velocity.y = 0;
      rb->SetVelocity(velocity);
    }
  }
  isInside = JudgeInsideOrOutside();
  if (ConfigMgr* config = Config()) rb->AddForce({0, -config->ballGravity, 0});
  const bool wasGrounded = grounded;
  const platform::Vector3 position = rb->Position();
  // The probe starts 0.3 above the centre, sweeps down 0.45 with radius 0.2, and so reaches 0.35
  // below the centre. Starting higher keeps the sphere from beginning inside the ground.
  grounded =
      platform::Physics::SphereCast({position + kProbeLift, {0, -1, 0}}, kProbeRadius, kProbeDistance, kGroundMask)
          .has_value();
  if (!grounded) {
    flyTimer += step;
  } else if (!wasGrounded) {
    // Only a permitted flight longer than 0.3 seconds counts as a landing and returns to state 0;
    // a shorter hop merely clears the flight time.
    if (flyTimer > kLandingFlight && canUp) {
      platform::Console::Info("Land");
      canUp = false;
      SetState(0);
    }
    flyTimer = 0;
  }
  const platform::Vector3 velocity = rb->Velocity();
  if (fired && glm::dot(velocity, velocity) < kRestSpeedSqr) {
    // Slow time in the air sets the timer to zero, so the turning point of a flight isn't taken
    // for rest.
    firedTimer = grounded ? firedTimer + step : 0;
    if (firedTimer > kFailSeconds && !passed) {
      rb->SetVelocity({0, 0, 0});
      FailOnce();
    }
  }
  // Read after the rest check on purpose: a failure there resets state and fired, and the fresh
  // ball must not be given the old speed.
  if (state == 2 && fired) {
    // Applies the drag to v by hand: v = 10 with drag 0.5 and a step of 0.02 becomes 10 / 1.01,
    // about 9.9. The direction still comes from the body, so deflections count, and the vertical
    // speed is left to the physics.
    v = v / (1 + rb->drag * step);
    const platform::Vector3 now = rb->Velocity();
    const platform::Vector3 horizontal = UnitOrZero({now.x, 0, now.z}) * v;
    rb->SetVelocity({horizontal.x, now.y, horizontal.z});
  }
  lastFrameVelocity = rb->Velocity();
}

void ZevoLevel_Ball::OnFrame() {
  const float dt = platform::Time::Delta();
  if (bounceTimer > 0) bounceTimer -= dt;
  if (isInside) {
    outTimer = 0;
    return;
  }
  // Only unbroken time on the ground outside counts; flying over a wall or coming back inside
  // starts it again.
  outTimer = grounded ? outTimer + dt : 0;
  if (outTimer > kFailSeconds && lifeCount > 0 && !failed && !passed) FailOnce();
}

void ZevoLevel_Ball::OnLateFrame() {
  if (light) {
    // Placed from the ball's position with a fixed rotation, so the light stays above the ball
    // instead of swinging round as it rolls.
    light->Transform().SetPosition(Transform().Position() + kLightLift);
    light->Transform().SetRotation({1, 0, 0, 0});
  }
  // Resets the mesh to one fixed orientation each frame, so the body's rolling never shows on it.
  if (meshRenderer) meshRenderer->Transform().SetRotation(platform::Euler(kMeshEuler));
}

}  // namespace RaruzaDevi::Zevo
