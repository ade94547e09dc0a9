/*
 * Gives level pieces their behaviour: walls that answer a ball hit, ramps that switch the ball's
 * state, objects that swing or turn, pooled effects and pointer events. A wall prepares its
 * material copy, feedbacks and collision relays in a delayed routine; from then on a hit goes
 * through OnCollide, which plays the visual reaction first, then corrects the ball's velocity and
 * applies what the wall type adds. Walls reach the effects through the game's manager lookup, and
 * act on the ball through its state, velocity and life count. Movers run from the frame callbacks,
 * with start delays raising flags that the frame code polls.
 */
#include "minigames/arcade/zevo/pieces.h"

#include <cmath>

#include "minigames/arcade/zevo/directions.h"
#include "minigames/arcade/zevo/extension.h"
#include "minigames/arcade/zevo/feedback.h"
#include "minigames/arcade/zevo/hud.h"
#include "minigames/arcade/zevo/level.h"
#include "platform/core/console.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/frame_loop.h"

namespace RaruzaDevi::Zevo {

HRX_REGISTER(ZevoLevel_Wall);
HRX_REGISTER(ZevoLevel_Up);
HRX_REGISTER(ZevoLevel_Hole);
HRX_REGISTER(ZevoLevel_Frag);
HRX_REGISTER(ZevoLevel_SteepHill);
HRX_REGISTER(CGameObjectPingPong);
HRX_REGISTER(CGameObjectRotate);
HRX_REGISTER(ZevoVfxMgr);
HRX_REGISTER(ZevoInputMgr);

namespace {

namespace Func = ZelG::BehaviourFunc;
constexpr float kFlashSeconds = 0.2f;
// The flicker feedback runs for this long too, so death walls and tweened walls fade at the same
// pace.
constexpr float kFadeSeconds = 0.7f;
constexpr const char* kPlayerTag = "Player";

// The tag and the component must sit on the same object; null if either is missing.
ZevoLevel_Ball* TaggedBall(platform::SceneObject& object) {
  return object.Tag() == kPlayerTag ? object.GetComponent<ZevoLevel_Ball>() : nullptr;
}

// A colour tween of one material property, ending with the material.
platform::Tween ColorTo(platform::Material& material, const std::string& property, platform::Color to, float seconds) {
  // The closures hold a handle, not the reference, since the material may be released while the
  // tween still runs. Only red, green and blue are interpolated; the target's alpha is written
  // from the first step on.
  platform::Handle<platform::Material> held(&material);
  return platform::Tweens::To(
      [held, property] {
        const platform::Color c = held ? held->GetColor(property) : platform::Color{0, 0, 0, 0};
        return platform::Vector3(c.r, c.g, c.b);
      },
      [held, property, alpha = to.a](platform::Vector3 rgb) {
        if (held) held->SetColor(property, {rgb.x, rgb.y, rgb.z, alpha});
      },
      {to.r, to.g, to.b}, seconds, held);
}

}  // namespace

// Looks on the rigidbody's object first, as the collider that was hit may belong to a child of the
// ball. A collider without a body is judged by its own object.
ZevoLevel_Ball* BallOfCollision(const platform::Collision& collision) {
  platform::Component* collider = collision.collider.Get();
  if (!collider) return nullptr;
  auto* asCollider = dynamic_cast<platform::Collider*>(collider);
  platform::Rigidbody* body = asCollider ? asCollider->AttachedRigidbody() : nullptr;
  return TaggedBall(body ? body->Owner() : collider->Owner());
}

// Here the collider's own object must carry the player tag, while the ball component may be on it
// or on a parent.
ZevoLevel_Ball* BallOfCollider(platform::Component& other) {
  if (other.Owner().Tag() != kPlayerTag) return nullptr;
  return other.Owner().GetComponentInParent<ZevoLevel_Ball>();
}

// ---- Walls ----

void ZevoLevel_Wall::Describe(platform::Type<ZevoLevel_Wall>& type) {
  type.Field("follow", &ZevoLevel_Wall::follow)
      .Field("wallType", &ZevoLevel_Wall::wallType)
      .Field("meshRenderer", &ZevoLevel_Wall::meshRenderer);
}

std::optional<ZevoLevel_Wall::Colors> ZevoLevel_Wall::ColorsOf(WallType2 type) {
  switch (type) {
    case WallType2::Normal:
      return Colors{{0.88f, 0.88f, 0.88f, 1}, {0.23f, 0.23f, 0.23f, 1}, {0, 0.54f, 0.88f, 1}};
    case WallType2::Bounce:
      return Colors{{0.15f, 0.84f, 0.1f, 1}, {0.12f, 0.4f, 0.16f, 1}, {0.89f, 0.39f, 0, 1}};
    case WallType2::Death:
      return Colors{{0.84f, 0.1f, 0.1f, 1}, {0.53f, 0.07f, 0.07f, 1}, {0.61f, 0, 0.76f, 1}};
  }
  // Reached only by a value outside the enum, for instance from bad level data; callers then leave
  // the wall's colours alone.
  return std::nullopt;
}

void ZevoLevel_Wall::OnFirstFrame() { platform::Routines::Start(this, SetUp(), "SetUp"); }

platform::Material* ZevoLevel_Wall::Material() const {
  platform::Renderer* renderer = meshRenderer.Get();
  return renderer ? renderer->material.Get() : nullptr;
}

// Until this has run there may be no feedback player, and this wall has not yet bound OnCollide to
// its relays.
platform::Task<void> ZevoLevel_Wall::SetUp() {
  for (int i = 0; i < kSetUpFrames; ++i) co_await platform::NextFrame();
  if (!meshRenderer) meshRenderer = GetComponent<platform::Renderer>();
  if (platform::Renderer* renderer = meshRenderer.Get()) {
    platform::Material* shared = renderer->material.Get();
    platform::Material* own = renderer->InstanceMaterial();
    // Recorded only if the renderer really made a copy. A shared material must never land here,
    // because OnDestroy releases whatever is held.
    if (own && own != shared) ownMaterial_ = own;
  }
  auto& player = ZevoExtension::GetOrAddComponent<platform::FeedbackPlayer>(Owner());
  // The feedbacks are to play on a hit, not when the level part appears or is switched on.
  player.playOnStart = false;
  player.playOnEnable = false;
  feedbackPlayer = &player;
  scaleShake = &ZevoExtension::GetOrAddComponent<platform::ScaleShaker>(Owner());
  // A feedback already present on the player keeps its own settings; only a missing one is made
  // and configured.
  if (!player.GetFeedback<platform::FlickerFeedback>()) {
    auto& made = player.AddFeedback<platform::FlickerFeedback>();
    made.propertyName = "_Color";
    made.boundRenderer = meshRenderer;
    made.mode = platform::FlickerFeedback::Mode::kPropertyName;
    made.flickerDuration = kFadeSeconds;
    made.flickerOctave = 0.15f;
  }
  if (!player.GetFeedback<platform::ScaleFeedback>()) {
    auto& made = player.AddFeedback<platform::ScaleFeedback>();
    made.animateScaleTarget = &Transform();
    made.mode = platform::ScaleFeedback::Mode::kAdditive;
    // The curve's 0 adds 0.3 to the scale and its 1 adds nothing. With x and z switched off, the
    // wall moves in height only.
    made.remapCurveZero = 0.3f;
    made.remapCurveOne = 0;
    made.animateX = false;
    made.animateZ = false;
    made.animateScaleY = platform::ScaleFeedback::EaseInCubic();
  }
  for (auto* relay : Owner().GetComponentsInChildren<Func::ZelFunc_OnCollideEnter>(true)) {
    relay->onCollideEnter = platform::Bind(this, &ZevoLevel_Wall::OnCollide);
  }
  if (const auto colors = ColorsOf(wallType)) {
    if (platform::Material* m = Material()) {
      m->SetColor("_Color", colors->color);
      m->SetColor("_EmissionColor", colors->emission);
    }
    if (platform::FlickerFeedback* f = flicker()) f->flickerColor = colors->flicker;
  }
  // Comes last, when both feedbacks exist and the wall has its type's colour; VisualReaction later
  // takes the flicker's initial colour as the one to fade back to.
  player.Initialization();
  setUp = true;
}

// Takes ownership of the mesh and releases the one held before. Handing in the same mesh again
// must do nothing, or the mesh in use would be released.
void ZevoLevel_Wall::OwnGeneratedMesh(platform::Mesh& mesh) {
  if (generatedMesh_.Get() == &mesh) return;
  platform::AssetStore::Release(generatedMesh_.Get());
  generatedMesh_ = &mesh;
}

void ZevoLevel_Wall::OnDestroy() {
  s.Kill();
  s2.Kill();
  platform::AssetStore::Release(generatedMesh_.Get());
  // A renderer elsewhere that outlives this wall keeps drawing with the copy.
  platform::Renderer* renderer = meshRenderer.Get();
  // A renderer on the wall's own object goes away with the wall, so the copy can be released; the
  // same holds if the renderer is unset or already destroyed.
  const bool rendererStays = renderer && &renderer->Owner() != &Owner() && !renderer->IsDestroyed();
  if (!rendererStays) platform::AssetStore::Release(ownMaterial_.Get());
}

// Null before SetUp has provided the player, and again after VisualReaction has removed the
// feedback, so callers must check.
platform::FlickerFeedback* ZevoLevel_Wall::flicker() const {
  return feedbackPlayer ? feedbackPlayer->GetFeedback<platform::FlickerFeedback>() : nullptr;
}

platform::ScaleFeedback* ZevoLevel_Wall::scaleFeedback() const {
  return feedbackPlayer ? feedbackPlayer->GetFeedback<platform::ScaleFeedback>() : nullptr;
}

void ZevoLevel_Wall::VisualReaction() {
  platform::Material* m = Material();
  const auto colors = ColorsOf(wallType);
  // Death walls keep the flicker feedback and leave the colour change to the player. The other
  // types run their own tweens below.
  if (wallType == WallType2::Death) {
    if (s) s.Kill();
    if (feedbackPlayer) feedbackPlayer->PlayFeedbacks();
    return;
  }
  // A hit during an earlier flash must stop the old sequences, or two would write the same
  // colours.
  if (s) s.Kill();
  if (s2) s2.Kill();
  if (!m || !colors) return;
  const platform::Color emission = m->GetColor("_EmissionColor");
  platform::FlickerFeedback* f = flicker();
  // Read before the flicker is removed further down. On later hits there is no flicker left and
  // the type's table colour serves.
  const platform::Color back = f && !f->InitialFlickerColors().empty() ? f->InitialFlickerColors()[0] : colors->color;
  s = platform::Tweens::Sequence();
  s.Append(ColorTo(*m, "_Color", colors->flicker, kFlashSeconds)).Append(ColorTo(*m, "_Color", back, kFadeSeconds));
  s2 = platform::Tweens::Sequence();
  s2.Append(ColorTo(*m, "_EmissionColor", ZevoColorMgr::ColorToEmission(colors->flicker, 0), kFlashSeconds))
      .Append(ColorTo(*m, "_EmissionColor", emission, kFadeSeconds));
  // The flicker also drives _Color and would fight the sequence, so it is dropped for good; the
  // player still runs its scale feedback.
  if (feedbackPlayer && f) feedbackPlayer->RemoveFeedback(*f);
  flickerRemoved = true;
  if (feedbackPlayer) feedbackPlayer->PlayFeedbacks();
}

// Mirrors the last frame's velocity at the contact normal and compares it with the velocity
// physics produced. Last (3,-4,0) at normal (0,1,0) mirrors to (3,4,0). A present velocity of
// (2,1,0) gives a dot product of 10 and is kept; (-3,-4,0) gives -25 and is replaced by (3,4,0),
// the mirrored direction at the present speed of 5. The normal must have unit length, but its sign
// does not matter, as it enters twice.
void ZevoLevel_Wall::ReflectionCheck(ZevoLevel_Ball& ball, platform::Vector3 n) {
  if (!ball.rb) return;
  const platform::Vector3 last = ball.lastFrameVelocity;
  const platform::Vector3 r = last - 2 * glm::dot(last, n) * n;
  const platform::Vector3 now = ball.rb->Velocity();
  if (glm::dot(r, now) >= 0) return;
  ball.rb->SetVelocity(UnitOrZero(r) * glm::length(now));
  platform::Console::Info("wrong collide");
}

void ZevoLevel_Wall::OnCollide(const platform::Collision& collision) {
  platform::Component* other = collision.collider.Get();
  if (!other) return;
  auto* collider = dynamic_cast<platform::Collider*>(other);
  platform::Rigidbody* body = collider ? collider->AttachedRigidbody() : nullptr;
  platform::SceneObject& hit = body ? body->Owner() : other->Owner();
  if (hit.Tag() != kPlayerTag) return;
  // Sounds for any object tagged as the player; everything after this needs the ball component as
  // well.
  PlaySfx("ball_strike", 2, 1);
  ZevoLevel_Ball* ball = hit.GetComponent<ZevoLevel_Ball>();
  if (!ball) return;
  VisualReaction();
  // The first contact is preferred, and the collision's own point and normal stand in when the
  // contact list is empty.
  const platform::Vector3 c = collision.contacts.empty() ? collision.point : collision.contacts[0].point;
  const platform::Vector3 n = collision.contacts.empty() ? collision.normal : collision.contacts[0].normal;
  auto* vfx = ZelG::ZelGame::GetMgr<ZevoVfxMgr>();
  switch (wallType) {
    case WallType2::Normal:
      if (vfx) vfx->PlayVfxForAWhile("MINI_xiaoqiu_pengzhuang", 1, c, {1, 0, 0, 0});
      Haptic(HapticType::LightImpact);
      if (follow) ball->SetState(2);
      ReflectionCheck(*ball, n);
      break;
    case WallType2::Bounce:
      if (vfx) vfx->PlayVfxForAWhile("MINI_xiaoqiu_pengzhuang", 1, c, {1, 0, 0, 0});
      Haptic(HapticType::SoftImpact);
      ReflectionCheck(*ball, n);
      // Must follow the reflection check, since the bounce direction is taken from the corrected
      // velocity. Without a body the direction is zero.
      ball->Bounce(UnitOrZero(ball->rb ? ball->rb->Velocity() : platform::Vector3(0)));
      if (follow) ball->SetState(2);
      break;
    case WallType2::Death:
      if (follow) ball->SetState(2);
      ReflectionCheck(*ball, n);
      // A ball that has failed, passed or has no lives left is still reflected but loses nothing
      // more. With two lives the extra sound plays before FailOnce; with one, only the haptic
      // does.
      if (ball->lifeCount >= 1 && !ball->failed && !ball->passed) {
        Haptic(HapticType::RigidImpact);
        if (ball->lifeCount >= 2) PlaySfx("Wall_Not_Collision", 2, 1);
        ball->FailOnce();
      }
      break;
  }
}

// ---- Ramps and markers ----

void ZevoLevel_Up::Describe(platform::Type<ZevoLevel_Up>& type) {
  type.Field("tri", &ZevoLevel_Up::tri).Field("tri2", &ZevoLevel_Up::tri2);
}

// The two triggers share the work: entering tri puts the ball in state 3, leaving tri2 puts it
// back in state 0. Either may be absent.
void ZevoLevel_Up::OnFirstFrame() {
  if (tri) tri->onTriggerEnter = platform::Bind(this, &ZevoLevel_Up::OnTri);
  if (tri2) tri2->onTriggerExit = platform::Bind(this, &ZevoLevel_Up::OnTriExit);
}

// Tests the collider's own object, unlike BodyBall, which goes through the attached rigidbody and
// finds nothing without one.
void ZevoLevel_Up::Touch(const platform::Collision& collision) {
  platform::Component* other = collision.collider.Get();
  if (!other) return;
  if (ZevoLevel_Ball* ball = TaggedBall(other->Owner())) ball->canUp = true;
}

ZevoLevel_Ball* ZevoLevel_Up::BodyBall(platform::Component& other) {
  auto* collider = dynamic_cast<platform::Collider*>(&other);
  platform::Rigidbody* body = collider ? collider->AttachedRigidbody() : nullptr;
  return body ? TaggedBall(body->Owner()) : nullptr;
}

void ZevoLevel_Up::OnTri(platform::Component& other) {
  if (ZevoLevel_Ball* ball = BodyBall(other)) {
    ball->canUp = true;
    ball->SetState(3);
  }
}

void ZevoLevel_Up::OnTriExit(platform::Component& other) {
  if (ZevoLevel_Ball* ball = BodyBall(other)) {
    ball->canUp = true;
    ball->SetState(0);
  }
}

void ZevoLevel_Hole::Describe(platform::Type<ZevoLevel_Hole>& type) {
  type.Field("holeFallOnTriggerEnter", &ZevoLevel_Hole::holeFallOnTriggerEnter)
      .Field("holeAreaOnTriggerEnter", &ZevoLevel_Hole::holeAreaOnTriggerEnter);
}

// ---- Movers ----

void CGameObjectPingPong::Describe(platform::Type<CGameObjectPingPong>& type) {
  type.Field("time", &CGameObjectPingPong::time)
      .Field("ScaleOnOff", &CGameObjectPingPong::ScaleOnOff)
      .Field("ScaleStartTime", &CGameObjectPingPong::ScaleStartTime)
      .Field("XScaleOnOff", &CGameObjectPingPong::XScaleOnOff)
      .Field("YScaleOnOff", &CGameObjectPingPong::YScaleOnOff)
      .Field("ZScaleOnOff", &CGameObjectPingPong::ZScaleOnOff)
      .Field("PositionOnOff", &CGameObjectPingPong::PositionOnOff)
      .Field("PositionStartTime", &CGameObjectPingPong::PositionStartTime)
      .Field("startPos", &CGameObjectPingPong::startPos)
      .Field("endPos", &CGameObjectPingPong::endPos);
}

// A triangle wave between 0 and length, with period twice the length. For length 2, t = 5 wraps to
// r = 1 and gives 1; t = 3 also gives 1, on the way down. The floor makes negative t wrap too, and
// the clamp catches rounding at the ends. Length must be above zero.
float CGameObjectPingPong::PingPong(float t, float length) {
  const float r = std::clamp(t - 2 * length * std::floor(t / (2 * length)), 0.0f, 2 * length);
  return length - std::abs(r - length);
}

void CGameObjectPingPong::ApplyScale() {
  // Always scaled from the size stored on the first frame, so the factor does not pile up from
  // frame to frame.
  platform::Vector3 scale = startScale;
  if (XScaleOnOff) scale.x *= TimeValue;
  if (YScaleOnOff) scale.y *= TimeValue;
  if (ZScaleOnOff) scale.z *= TimeValue;
  Transform().SetLocalScale(scale);
}

void CGameObjectPingPong::OnFirstFrame() {
  startScale = Transform().LocalScale();
  // Applied before the delay, so the object already waits at the scale given by the initial
  // TimeValue.
  if (ScaleOnOff) ApplyScale();
  platform::Routines::Start(this, StartAfter(ScaleStartTime, true), "ScaleStart");
  platform::Routines::Start(this, StartAfter(PositionStartTime, false), "PositionStart");
  if (time <= 0) platform::Console::Error("请输入正确的渐变时间");
}

// Only raises a flag; OnFrame does the moving once it sees it.
platform::Task<void> CGameObjectPingPong::StartAfter(float seconds, bool scale) {
  co_await platform::WaitSeconds(seconds);
  (scale ? isScaleStart : isPositionStart) = true;
}

void CGameObjectPingPong::OnFrame() {
  // Keeps the divisions below from a zero or negative time. Both motions are switched off for
  // good, so setting a valid time later does not revive them.
  if (time <= 0) {
    ScaleOnOff = false;
    PositionOnOff = false;
    return;
  }
  const auto now = static_cast<float>(platform::Time::SinceStart());
  if (ScaleOnOff && isScaleStart) {
    // The phase comes from the global clock, not from the moment the delay ended, so movers with
    // equal settings stay in step. With time 2, start time 1 and clock 4, PingPong(5, 2) is 1 and
    // TimeValue 0.5.
    TimeValue = PingPong(now + ScaleStartTime, time) / time;
    ApplyScale();
  }
  if (PositionOnOff && isPositionStart && startPos && endPos) {
    // Overwrites the value the scale just used. That is harmless to the scale, which has been
    // applied already and computes its own value again next frame.
    TimeValue = PingPong(now + PositionStartTime, time) / time;
    // Read each frame, so the path follows end points that move themselves.
    const platform::Vector3 a = startPos->Transform().Position();
    const platform::Vector3 b = endPos->Transform().Position();
    Transform().SetPosition(a + (b - a) * std::clamp(TimeValue, 0.0f, 1.0f));
  }
}

void CGameObjectRotate::Describe(platform::Type<CGameObjectRotate>& type) {
  type.Field("m_fXRotateSpeed", &CGameObjectRotate::m_fXRotateSpeed)
      .Field("m_fYRotateSpeed", &CGameObjectRotate::m_fYRotateSpeed)
      .Field("m_fZRotateSpeed", &CGameObjectRotate::m_fZRotateSpeed);
}

void CGameObjectRotate::OnFrame() {
  const float dt = platform::Time::Delta();
  // Multiplying by the frame time makes the fields speeds per second, independent of frame rate.
  Transform().Rotate({m_fXRotateSpeed * dt, m_fYRotateSpeed * dt, m_fZRotateSpeed * dt});
}

// ---- Effects and pointer relay ----

platform::ParticleSystem* ZevoVfxMgr::PlayVfxForAWhile(const std::string& vfxName, float duration,
                                                       platform::Vector3 pos, platform::Quaternion qua,
                                                       std::optional<platform::Vector3> scaler) {
  // Null if the pool yields no scene object. It is also null when the object has no particle
  // system on it, though the effect is then still placed and returned to the pool.
  platform::Object* spawned = ZelG::ZelGame::PoolObject(vfxName, &Transform());
  auto* object = dynamic_cast<platform::SceneObject*>(spawned);
  if (!object) return nullptr;
  object->Transform().SetPosition(pos);
  object->Transform().SetRotation(qua);
  auto* particles = object->GetComponent<platform::ParticleSystem>();
  if (particles) particles->Play();
  // Without a scaler the instance keeps the scale it came with.
  if (scaler) object->Transform().SetLocalScale(*scaler);
  platform::Routines::Start(this, ReturnAfter(platform::Handle<platform::Object>(object), duration), "ReturnVfx");
  return particles;
}

platform::Task<void> ZevoVfxMgr::ReturnAfter(platform::Handle<platform::Object> instance, float duration) {
  co_await platform::WaitSeconds(duration);
  // The handle is checked because the instance may have been destroyed during the wait.
  if (instance) ZelG::ZelGame::ReturnObject(instance.Get(), true);
}

void ZevoInputMgr::OnDrag(platform::PointerEventData& data) {
  // Held first: the listeners draw from the pointer's position in `ped`, which must be this event's.
  ped = data;
  // Listeners get the drag as a fraction of the screen: 108 pixels across a width of 1080 arrive
  // as 0.1.
  onDrag.Invoke({data.delta.x / float(platform::Screen::Width()), data.delta.y / float(platform::Screen::Height())});
}

void ZevoInputMgr::OnPointerDown(platform::PointerEventData& data) {
  ped = data;
  onPointerDown.Invoke();
}

void ZevoInputMgr::OnPointerUp(platform::PointerEventData& data) {
  ped = data;  // the release position, for the handlers
  onPointerUp.Invoke();
  // Cleared only after the listeners have run; from here until the next pointer event, ped is
  // empty.
  ped.reset();
}

}  // namespace RaruzaDevi::Zevo
