/*
 * Turns pointer input into throws, moves the character to the thrown weapon and settles what the
 * weapon hits. PlayerInput sends the press, hold and release of each frame to PlayerController,
 * which broadcasts the start, course and finish of a throw. TouchRotateUI measures the drag from
 * these and, at the finish, broadcasts ShootWeapon with an impulse that drives both the weapon and
 * the character. The next press after a throw teleports the character to the weapon, where it
 * holds on until the next release. The tutorial steps run through flags on the GameManager, which
 * several of these classes set and clear, so their order matters.
 */
#include "minigames/action/teleport/player.h"

#include <cmath>

#include "minigames/action/teleport/audio_manager.h"
#include "minigames/action/teleport/bosses.h"
#include "minigames/action/teleport/camera_hud.h"
#include "minigames/action/teleport/collider_bounds.h"
#include "minigames/action/teleport/enemies.h"
#include "minigames/action/teleport/figure_motions.h"
#include "minigames/action/teleport/props.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/assets/asset.h"
#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"

namespace mq::ZazudoviZidavi {
namespace {

// The tweens are found by these names, so PuppetHolding can stop what PuppetFalling started
// without keeping the tweens.
constexpr const char* kPinTween = "PlayerPinWeight";
constexpr const char* kMuscleTween = "PlayerMuscleWeight";

// The canvas size after its first successful reading; known stays false as long as only the screen
// size could be given.
struct CanvasCache {
  bool known = false;
  platform::Vector2 size{0, 0};
};
platform::RunLocal<CanvasCache> g_canvas;

// The primary pointer: the first touch (the left mouse button is finger 0).
const platform::Touch* Primary() {
  // Finger 0 is preferred wherever it stands in the list. Without it the first touch takes over,
  // and null means that there is no touch at all.
  for (const platform::Touch& touch : platform::Input::Touches()) {
    if (touch.fingerId == 0) return &touch;
  }
  return platform::Input::TouchCount() > 0 ? &platform::Input::GetTouch(0) : nullptr;
}

platform::Vector2 PointerPosition() {
  const platform::Touch* touch = Primary();
  return touch ? touch->position : platform::Input::MousePosition();
}

void PlaySound(const char* clip) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
}

// The signed angle in degrees from `from` to `to`, counter-clockwise positive.
float SignedAngle(platform::Vector2 from, platform::Vector2 to) {
  // This is atan2 of cross and dot product, so the vectors need not be of unit length. From (0, 1)
  // to (1, 0) the cross product is -1 and the dot product 0, which gives -90.
  return std::atan2(from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y) * platform::kRad2Deg;
}

float ZDegrees(const platform::Transform& transform) {
  // The loops below bring the angle into the range above -180 up to 180: 270 becomes -90, and -180
  // becomes 180.
  float z = transform.LocalEulerAngles().z;
  while (z > 180) z -= 360;
  while (z <= -180) z += 360;
  return z;
}

}  // namespace

platform::Vector2 CanvasSize() {
  CanvasCache& cache = *g_canvas;
  if (!cache.known) {
    GameManager* manager = GameManager::Instance();
    platform::SceneObject* canvas = manager ? manager->canvas.Get() : nullptr;
    auto* rect = canvas ? dynamic_cast<platform::UiRect*>(&canvas->Transform()) : nullptr;
    // The screen size stands in while there is no canvas. It is not cached, so a later call can
    // still pick up the real one.
    if (!rect) return {static_cast<float>(platform::Screen::Width()), static_cast<float>(platform::Screen::Height())};
    cache.size = rect->Size();
    cache.known = true;
  }
  return cache.size;
}

// The next CanvasSize call reads the canvas again; without this a changed canvas would keep its
// old size here.
void ForgetCanvasSize() { *g_canvas = CanvasCache{}; }

// Canvas points count from the centre. On a screen 1000 wide with a canvas 500 wide, screen x 750
// gives (750 - 500) / 1000 * 500 = 125. Without a camera the result is the centre itself.
platform::Vector2 WorldToCanvas(platform::Vector3 world) {
  GameManager* manager = GameManager::Instance();
  platform::Camera* camera = manager ? manager->gameCamera.Get() : nullptr;
  if (!camera) return {0, 0};
  const platform::Vector3 screen = camera->WorldToScreenPoint(world);
  const int width = platform::Screen::Width();
  const int height = platform::Screen::Height();
  const platform::Vector2 canvas = CanvasSize();
  const float x = (screen.x - static_cast<float>(width / 2)) / static_cast<float>(width) * canvas.x;
  const float y = (screen.y - static_cast<float>(height / 2)) / static_cast<float>(height) * canvas.y;
  return {x, y};
}

// ---- Input ----

void PlayerInput::OnFirstFrame() {
  // The delayed call holds a handle instead of the bare pointer, so it does nothing if this object
  // has gone by then.
  const platform::Handle<PlayerInput> self(this);
  DelayExtend::NewDelay(*this, kStartDelay, [self] {
    if (PlayerInput* input = self.Get()) input->play = true;
  });
}

void PlayerInput::OnFrame() {
  // The guide gets its press even before play is set, so it works during the start delay.
  if (GuidePanel* guide = CurrentGuide()) guide->TakePress();
  if (!play) return;
  const platform::Touch* touch = Primary();
  const bool pressed = touch && touch->phase == platform::TouchPhase::kBegan;
  // A new touch counts as held too, so in its first frame the down event comes first and the hold
  // event follows. A cancelled touch is neither held nor released and so throws nothing.
  const bool held =
      touch && touch->phase != platform::TouchPhase::kEnded && touch->phase != platform::TouchPhase::kCanceled;
  const bool released = touch && touch->phase == platform::TouchPhase::kEnded;
  // Over the UI the down event is left out altogether, while hold and release still go out.
  // Listeners must therefore check their own state, as PlayerController does with isHoldWeapon.
  if (!platform::EventSystem::IsPointerOverUI(touch ? touch->fingerId : -1)) inputMouseDownEvent.Invoke(pressed);
  inputMouseKeepDownEvent.Invoke(held);
  if (!released) {
    inputMouseUpEvent.Invoke(false);
    return;
  }
  // The guide can refuse the release, and then the up event is not sent at all in this frame.
  if (GuidePanel* guide = CurrentGuide(); guide && !guide->TakeRelease()) return;
  inputMouseUpEvent.Invoke(true);
}

// ---- Aim control ----

void TouchRotateUI::Describe(platform::Type<TouchRotateUI>& type) {
  type.Field("minDis", &TouchRotateUI::minDis).Field("maxDis", &TouchRotateUI::maxDis);
}

void TouchRotateUI::OnCreate() {
  rectTransform = dynamic_cast<platform::UiRect*>(&Transform());
  // The arrow must be the first child of the control, as it is found by position and not by name.
  if (Transform().ChildCount() > 0) childRectTrans = dynamic_cast<platform::UiRect*>(&Transform().GetChild(0));
}

void TouchRotateUI::OnFirstFrame() {
  EventCenter::AddListener(MyEventType::StartThrowWeapon, CallBack(platform::Bind(this, &TouchRotateUI::OnStartThrow)));
  EventCenter::AddListener(MyEventType::DuringThrowWeapon,
                           CallBack(platform::Bind(this, &TouchRotateUI::OnDuringThrow)));
  EventCenter::AddListener(MyEventType::FinishThrowWeapon,
                           CallBack(platform::Bind(this, &TouchRotateUI::OnFinishThrow)));
  EventCenter::AddListener(MyEventType::GameOver, CallBack(platform::Bind(this, &TouchRotateUI::OnGameOver)));
  listening_ = true;
}

void TouchRotateUI::OnDestroy() {
  // Listeners are added in the first frame, so an object destroyed before that has none to remove.
  if (!listening_) return;
  EventCenter::RemoveListener(MyEventType::StartThrowWeapon,
                              CallBack(platform::Bind(this, &TouchRotateUI::OnStartThrow)));
  EventCenter::RemoveListener(MyEventType::DuringThrowWeapon,
                              CallBack(platform::Bind(this, &TouchRotateUI::OnDuringThrow)));
  EventCenter::RemoveListener(MyEventType::FinishThrowWeapon,
                              CallBack(platform::Bind(this, &TouchRotateUI::OnFinishThrow)));
  EventCenter::RemoveListener(MyEventType::GameOver, CallBack(platform::Bind(this, &TouchRotateUI::OnGameOver)));
}

void TouchRotateUI::Show(bool shown) { Owner().SetActive(shown); }

// Limits the drag length that sets the strength of a throw to 60 to 260: 30 gives 60, 150 stays
// 150 and 400 gives 260.
float TouchRotateUI::ClampedDistance(float pixels) {
  if (pixels <= 60) return 60;
  if (pixels > 260) return 260;
  return pixels;
}

// The arrow grows in a straight line between the same two limits: at 160 pixels it has half its
// full height. At 60 or less it has no height, although the throw still has the strength of 60.
float TouchRotateUI::ArrowHeightFor(float pixels) {
  if (pixels <= 60) return 0;
  if (pixels > 260) return kArrowFullHeight;
  return (pixels - 60) * kArrowFullHeight / 200;
}

float TouchRotateUI::ArrowHeight() const {
  const platform::UiRect* arrow = childRectTrans.Get();
  return arrow ? arrow->SizeDelta().y : 0;
}

// The control stays where it is when either it or the weapon is missing.
void TouchRotateUI::PlaceAtWeapon() {
  platform::UiRect* rect = rectTransform.Get();
  const platform::Transform* held = weapon.Get();
  if (!rect || !held) return;
  rect->SetAnchoredPosition(WorldToCanvas(held->Position()));
}

void TouchRotateUI::AimAt(platform::Vector2 pointer) {
  dragPos = pointer;
  direction = pointer - startPos;
  // A drag of no length has no direction, so it counts as straight up. A plain tap therefore
  // throws upward, at the minimum distance of 60.
  if (direction.x == 0 && direction.y == 0) direction = {0, 1};
  if (platform::UiRect* rect = rectTransform.Get()) {
    // The control points up at zero degrees, so a drag to the right turns it to -90.
    rect->SetLocalEulerAngles({0, 0, SignedAngle({0, 1}, direction)});
  }
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (platform::UiRect* arrow = childRectTrans.Get()) {
    arrow->SetSizeDelta({arrow->SizeDelta().x, ArrowHeightFor(length)});
  }
  dis = ClampedDistance(length);
}

// Direction and strength are kept apart: the drag gives only the unit vector, dis the length. That
// lets OnFinishThrow raise dis to the maximum without changing the aim.
platform::Vector2 TouchRotateUI::Impulse() const {
  const platform::Vector2 unit = platform::Normalized(direction);
  return unit * dis * kImpulsePerPixel;
}

bool TouchRotateUI::RectZ() const {
  GameManager* manager = GameManager::Instance();
  GamePanel* panel = manager ? manager->gamePanel.Get() : nullptr;
  const platform::UiRect* arrow = panel ? panel->qzArrow.Get() : nullptr;
  const platform::UiRect* rect = rectTransform.Get();
  if (!arrow || !rect) return false;
  // DeltaAngle takes the short way round, so 179 and -179 degrees are 2 apart and not 358.
  return std::fabs(platform::DeltaAngle(ZDegrees(*rect), ZDegrees(*arrow))) <= kAimToleranceDegrees;
}

// From here OnFrame moves the aim with the guide's finger, until OnStartThrow clears isGuide. In
// this mode startPos is in canvas units, whereas in a real drag it is in pointer pixels, so the
// two must not be mixed.
void TouchRotateUI::EnterGuide(platform::Vector2 canvasPoint) {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->weaponCtrl) weapon = &manager->weaponCtrl->Transform();
  Show(true);
  isGuide = true;
  if (platform::UiRect* rect = rectTransform.Get()) rect->SetAnchoredPosition(canvasPoint);
  // The guide's finger moves in canvas units; the drag it shows starts at the control.
  startPos = canvasPoint;
}

void TouchRotateUI::OnFrame() {
  if (!isGuide) return;
  const platform::UiRect* shown = finger.Get();
  if (!shown) return;
  PlaceAtWeapon();
  AimAt(shown->AnchoredPosition());
}

void TouchRotateUI::OnStartThrow() {
  GameManager* manager = GameManager::Instance();
  if (manager && manager->weaponCtrl) weapon = &manager->weaponCtrl->Transform();
  Show(true);
  PlaceAtWeapon();
  startPos = PointerPosition();
  // Ends the guided mode; otherwise OnFrame would go on aiming by the guide's finger against the
  // real pointer.
  isGuide = false;
  if (childRectTrans) childRectTrans->Owner().SetActive(true);
}

void TouchRotateUI::OnDuringThrow() {
  // Placed again on every call, because the weapon or the camera may have moved since the last
  // one.
  PlaceAtWeapon();
  AimAt(PointerPosition());
}

void TouchRotateUI::OnFinishThrow() {
  Show(false);
  GameManager* manager = GameManager::Instance();
  // The guided throws of level 1 go at full strength whatever the drag's length.
  if (manager && manager->levelNum == 1 && manager->QZToWp) {
    // The flag is used up by this throw, so later throws get their strength from the drag again.
    manager->QZToWp = false;
    dis = maxDis;
  }
  if (manager && manager->levelNum == 1 && manager->QZAttack) {
    manager->QZAttack = false;
    dis = maxDis;
    // The lesson runs with time stopped, so the scale must be restored here for the throw to move.
    platform::Time::SetScale(manager->timeSc);
  }
  // The lesson of level 2 was started by the delayed step of Teleport. QZLEVEL2Over keeps that
  // step from starting it again.
  if (manager && manager->QZLEVEL2) {
    manager->QZLEVEL2 = false;
    manager->QZLEVEL2Over = true;
    platform::Time::SetScale(manager->timeSc);
    if (GuidePanel* guide = CurrentGuide()) guide->HideGuid();
  }
  if (manager) {
    if (GamePanel* panel = manager->gamePanel.Get()) {
      if (panel->qzArrow) panel->qzArrow->Owner().SetActive(false);
      if (panel->mask) panel->mask->Owner().SetActive(false);
    }
  }
  if (GuidePanel* guide = CurrentGuide(); guide && guide->contenttext) guide->contenttext->Owner().SetActive(false);
  // This comes last because Impulse reads dis, which the guided throws above may have replaced.
  EventCenter::Broadcast(MyEventType::ShootWeapon, Impulse());
}

void TouchRotateUI::OnGameOver() { Show(false); }

// ---- Hands ----

void PlayerIKCtrl::Describe(platform::Type<PlayerIKCtrl>& type) {}

void PlayerIKCtrl::StartIK(bool active, platform::Transform* weaponTransform) {
  // The first weapon given is kept; later calls with another one change nothing as long as it
  // exists.
  if (!weapon && weaponTransform) weapon = weaponTransform;
  if (active) {
    activeIK = true;
    weight = 0.5f;
    mult = 3;
  } else {
    // activeIK stays set on purpose of the fade: OnFrame needs it to bring the weight down, so the
    // hands let go gradually.
    mult = -5;
  }
}

void PlayerIKCtrl::OnFrame() {
  if (!activeIK) return;
  // Starting at 0.5 and rising by 3 a second, the weight is full after about 0.17 s. Falling by 5
  // a second, it goes from 1 to 0 in 0.2 s.
  weight = platform::Clamp01(weight + platform::Time::Delta() * static_cast<float>(mult));
}

namespace {
platform::RunLocal<platform::Handle<platform::Avatar>> g_heroAvatar;
}  // namespace

void PlayerIKCtrl::OnFirstFrame() {
  platform::Animator* animator = Owner().GetComponent<platform::Animator>();
  if (!animator) return;
  // The hands' chains: the arm from the shoulder, its elbow and its wrist, below the model.
  platform::Handle<platform::Avatar>& avatar = *g_heroAvatar;
  // The avatar is made once and shared by later characters through the handle; it is made again if
  // it no longer exists.
  if (!avatar) {
    avatar = &platform::AssetStore::Make<platform::Avatar>("zazudovizidavi/motions/heroAvatar");
    avatar->humanBones = {
        {"LeftUpperArm", "Hips/Torso/ArmL"},         {"LeftLowerArm", "Hips/Torso/ArmL/Elbow"},
        {"LeftHand", "Hips/Torso/ArmL/Elbow/Wrist"}, {"RightUpperArm", "Hips/Torso/ArmR"},
        {"RightLowerArm", "Hips/Torso/ArmR/Elbow"},  {"RightHand", "Hips/Torso/ArmR/Elbow/Wrist"},
    };
  }
  // An avatar that the animator already has is kept.
  if (!animator->avatar) animator->avatar = avatar;
  animator->SetLayerIKPass(0, true);
}

// The animator's pass: both hands reach for the weapon by the weight (their rotation weight stays the pass's own).
void PlayerIKCtrl::OnAnimatorIK(int) {
  platform::Animator* animator = Owner().GetComponent<platform::Animator>();
  if (!animator || !activeIK || !weapon) return;
  for (const platform::AvatarIKGoal hand : {platform::AvatarIKGoal::LeftHand, platform::AvatarIKGoal::RightHand}) {
    animator->SetIKPositionWeight(hand, weight);
    animator->SetIKPosition(hand, weapon->Position());
    animator->SetIKRotation(hand, weapon->Rotation());
  }
}

// ---- Character ----

void PlayerController::Describe(platform::Type<PlayerController>& type) {
  type.Field("grayMat", &PlayerController::grayMat)
      .Field("trail", &PlayerController::trail)
      .Field("smoketrail", &PlayerController::smoketrail)
      .Field("flashPrefab", &PlayerController::flashPrefab)
      .Field("hittedEffect", &PlayerController::hittedEffect)
      .Field("offSetY", &PlayerController::offSetY);
}

void PlayerController::OnCreate() {
  parentRig = Owner().GetComponent<platform::Rigidbody>();
  puppet = Owner().GetComponentInChildren<platform::Puppet>(true);
  // The parts must be there before BuildPuppet runs, which InitPlayer and WeaponCtrl::Init both
  // call.
  if (puppet) FigureMotions::FitPuppet(*puppet);
  // The model is expected as the third child, with the skinned mesh on its first child, so the
  // order of the children matters. If no animator is found that way, the one below searches the
  // whole object.
  if (Transform().ChildCount() > 2) {
    platform::Transform& model = Transform().GetChild(2);
    animator = model.Owner().GetComponent<platform::Animator>();
    if (model.ChildCount() > 0)
      skinnedMeshRenderer = model.GetChild(0).Owner().GetComponent<platform::SkinnedMeshRenderer>();
  }
  if (!animator) animator = Owner().GetComponentInChildren<platform::Animator>(true);
  // The figure idles, holds the weapon while "IsHold" is set and falls in "Dead".
  if (platform::Animator* figure = animator.Get()) FigureMotions::Apply(*figure, "player");
  playerIKCtrl = Owner().GetComponentInChildren<PlayerIKCtrl>(true);
}

void PlayerController::OnFirstFrame() {
  if (PlayerInput* input = PlayerInput::Instance()) {
    input->inputMouseDownEvent.Add(platform::Bind(this, &PlayerController::OnPointerDown));
    input->inputMouseKeepDownEvent.Add(platform::Bind(this, &PlayerController::OnPointerKeepDown));
    input->inputMouseUpEvent.Add(platform::Bind(this, &PlayerController::OnPointerUp));
  }
  EventCenter::AddListener(MyEventType::ShootWeapon, CallBackVector2(platform::Bind(this, &PlayerController::OnShoot)));
  EventCenter::AddListener(MyEventType::GameOver, CallBack(platform::Bind(this, &PlayerController::OnGameOver)));
  listening_ = true;
}

void PlayerController::OnDestroy() {
  // The input may already be gone when the character is destroyed, and then there is nothing to
  // detach from.
  if (PlayerInput* input = PlayerInput::Instance()) {
    input->inputMouseDownEvent.Remove(platform::Bind(this, &PlayerController::OnPointerDown));
    input->inputMouseKeepDownEvent.Remove(platform::Bind(this, &PlayerController::OnPointerKeepDown));
    input->inputMouseUpEvent.Remove(platform::Bind(this, &PlayerController::OnPointerUp));
  }
  if (!listening_) return;
  EventCenter::RemoveListener(MyEventType::ShootWeapon,
                              CallBackVector2(platform::Bind(this, &PlayerController::OnShoot)));
  EventCenter::RemoveListener(MyEventType::GameOver, CallBack(platform::Bind(this, &PlayerController::OnGameOver)));
}

// Builds the rag doll and stores its root body, which BodyPosition and the push in PlayerDead use.
// Returns null for a character without a puppet.
platform::Puppet* PlayerController::BuildPuppet() {
  platform::Puppet* rig = puppet.Get();
  if (!rig) return nullptr;
  rig->Build();
  rootRig = rig->RootBody();
  return rig;
}

// Puts the character into the same state as after a teleport: holding the weapon, without gravity
// and kinematic. weaponCtrl has to be set before FollowWeapon, which does nothing without it.
void PlayerController::InitPlayer(platform::Mesh* skin) {
  BuildPuppet();
  if (platform::Rigidbody* body = parentRig.Get()) body->useGravity = false;
  isStartGame = true;
  isHoldWeapon = true;
  playerDie = false;
  if (GameManager* manager = GameManager::Instance()) weaponCtrl = manager->weaponCtrl;
  ChangeSkins(skin);
  PuppetHolding();
  FollowWeapon();
  if (platform::Rigidbody* body = parentRig.Get()) body->SetIsKinematic(true);
}

void PlayerController::ChangeSkins(platform::Mesh* skin) {
  if (skinnedMeshRenderer && skin) skinnedMeshRenderer->sharedMesh = skin;
}

// The root of the rag doll can be away from the character's own transform, so its position is
// preferred once it has been built.
platform::Vector3 PlayerController::BodyPosition() const {
  if (const platform::Rigidbody* root = rootRig.Get()) return root->Transform().Position();
  return Transform().Position();
}

bool PlayerController::Owns(const platform::Component& collider) const {
  return collider.Owner().Transform().IsChildOf(Transform()) || &collider.Owner() == &Owner();
}

void PlayerController::FollowWeapon() {
  const WeaponCtrl* weapon = weaponCtrl.Get();
  if (!weapon) return;
  const platform::Vector3 at = weapon->Transform().Position();
  // Only x and y follow the weapon; z is kept, so the character stays in its own depth.
  Transform().SetPosition({at.x, at.y + offSetY, Transform().Position().z});
}

void PlayerController::OnPointerDown(bool down) {
  if (!down || !isStartGame) return;
  GameManager* manager = GameManager::Instance();
  if (manager && manager->levelNum == 1 && manager->QZMove) return;
  isClick = true;
  // The attack lesson of level 1: it needs stopped time and happens once, as QZOver is set
  // straight away. QZAttack stays set until the release, where OnFinishThrow gives the throw full
  // strength and starts time again.
  if (manager && platform::Time::Scale() == 0 && manager->levelNum == 1 && !manager->QZOver) {
    manager->QZOver = true;
    manager->QZAttack = true;
    if (GamePanel* panel = manager->gamePanel.Get()) {
      manager->FingerTwo = true;
      if (GuidePanel* guide = panel->guidePanel.Get()) guide->StartGuide();
      if (panel->mask && weaponCtrl) {
        const platform::Vector2 at = WorldToCanvas(weaponCtrl->Transform().Position());
        panel->mask->SetAnchoredPosition(at + platform::Vector2(200, 0));
        panel->mask->Owner().SetActive(true);
      }
      if (weaponCtrl) panel->ShowArrowAt(WorldToCanvas(weaponCtrl->Transform().Position()), -96);
      if (GuidePanel* guide = panel->guidePanel.Get()) guide->SetText(GuidePanel::kAttackHint);
    }
  }
  // Sent before the check for a held weapon, since the first throw needs the aim control too,
  // although there is nothing to teleport to yet.
  EventCenter::Broadcast(MyEventType::StartThrowWeapon);
  if (animator) animator->SetBool("IsHold", true);
  if (isHoldWeapon) return;
  Teleport();
}

// Switching on only activates the objects; starting the particles is left to the caller, as
// Teleport does for trail.
void PlayerController::SetTrails(bool on) {
  for (platform::ParticleSystem* effect : {trail.Get(), smoketrail.Get()}) {
    if (!effect) continue;
    effect->Owner().SetActive(on);
    if (!on) effect->Stop();
  }
}

void PlayerController::Teleport() {
  GameManager* manager = GameManager::Instance();
  if (manager) manager->TimeScaleChangeSlow(true);
  // The rag doll is off during the jump, so its bodies are not dragged across the scene. The
  // delayed step below brings it back.
  if (puppet) {
    puppet->Owner().SetActive(false);
    puppet->SetMode(platform::PuppetMode::kDisabled);
  }
  SetTrails(true);
  if (trail) trail->Play();
  // One flash object is made and then used again. It hangs beside the character, not below it, so
  // it stays behind when the character moves.
  if (!flash_ && flashPrefab) {
    flash_ = InstantiateObject(flashPrefab.Get(), Transform().Parent());
  }
  if (platform::SceneObject* flash = flash_.Get()) {
    // Taken before FollowWeapon, so the flash appears where the character leaves from.
    flash->Transform().SetPosition(BodyPosition());
    flash->SetActive(true);
    if (auto* effect = flash->GetComponentInChildren<platform::ParticleSystem>(true)) effect->Play();
  }
  // A weapon near the ground is raised by 1 first, to leave room for the character. FollowWeapon
  // must come after this, or the character would go to the old place.
  if (WeaponCtrl* weapon = weaponCtrl.Get(); weapon && weapon->isGround) {
    weapon->Transform().SetPosition(weapon->Transform().Position() + platform::Vector3(0, 1, 0));
  }
  FollowWeapon();
  isHoldWeapon = true;
  // Kinematic and without gravity, the character hangs at the weapon until OnPointerUp makes it
  // fall.
  if (platform::Rigidbody* body = parentRig.Get()) {
    body->useGravity = false;
    body->SetIsKinematic(true);
  }
  PuppetHolding();
  PlaySound("10xiu");
  const platform::Handle<PlayerController> self(this);
  DelayExtend::NewDelay(*this, kPuppetReturnSeconds, [self] {
    PlayerController* player = self.Get();
    if (!player) return;
    if (player->puppet) {
      player->puppet->Owner().SetActive(true);
      player->puppet->SetMode(platform::PuppetMode::kActive);
    }
    GameManager* game = GameManager::Instance();
    // The rest is the lesson of level 2, which starts only at a height of 18 or more and until it
    // has been done once.
    if (!game || game->levelNum != 2 || game->QZLEVEL2Over) return;
    if (player->Transform().Position().y < 18) return;
    GamePanel* panel = game->gamePanel.Get();
    if (!panel || !game->weaponCtrl) return;
    // Time stands still until OnFinishThrow restores the scale on the guided throw.
    platform::Time::SetScale(0);
    game->QZLEVEL2 = true;
    game->FingerTwo = true;
    const platform::Vector2 w = WorldToCanvas(game->weaponCtrl->Transform().Position());
    // Without the lesson's enemy the mask and the arrow both use the position of the weapon.
    const platform::Vector2 t = game->QZTwoEnamy ? WorldToCanvas(game->QZTwoEnamy->Transform().Position()) : w;
    if (panel->mask) {
      panel->mask->SetAnchoredPosition(t);
      panel->mask->Owner().SetActive(true);
    }
    // atan2 counts from the x axis but the arrow from straight up, hence the 90 degrees taken off:
    // a target directly to the right gives 0 - 90 = -90.
    panel->ShowArrowAt(w, std::atan2(t.y - w.y, t.x - w.x) * platform::kRad2Deg - 90);
    if (GuidePanel* guide = panel->guidePanel.Get()) guide->StartGuide();
  });
}

void PlayerController::OnPointerKeepDown(bool held) {
  // The hold event arrives in every frame of a touch, also after a press that the UI took, so the
  // state decides here whether it counts.
  if (!held || !isStartGame || !isHoldWeapon) return;
  isClick = true;
  EventCenter::Broadcast(MyEventType::DuringThrowWeapon);
  FollowWeapon();
}

void PlayerController::OnPointerUp(bool up) {
  if (!up || !isStartGame || !isHoldWeapon) return;
  GameManager* manager = GameManager::Instance();
  // Asked before FinishThrowWeapon goes out, because OnFinishThrow of the aim control clears
  // QZAttack.
  if (manager && manager->QZAttack) {
    if (GuidePanel* guide = CurrentGuide()) guide->HideGuid();
  }
  isHoldWeapon = false;
  EventCenter::Broadcast(MyEventType::FinishThrowWeapon);
  if (animator) animator->SetBool("IsHold", false);
  if (manager) manager->TimeScaleChangeSlow(false);
  if (platform::Rigidbody* body = parentRig.Get()) {
    body->useGravity = true;
    body->SetIsKinematic(false);
  }
  PuppetFalling();
  if (PlayerIKCtrl* hands = playerIKCtrl.Get()) {
    // The hands reach for the weapon for one second after the throw; the delayed call then lets
    // their weight fade.
    hands->StartIK(true, weaponCtrl ? &weaponCtrl->Transform() : nullptr);
    const platform::Handle<PlayerIKCtrl> handle(hands);
    DelayExtend::NewDelay(*this, 1, [handle] {
      if (PlayerIKCtrl* each = handle.Get()) each->StartIK(false, nullptr);
    });
  }
  isClick = false;
}

void PlayerController::PuppetHolding() {
  // A fall may still be easing the weights down; if its tweens went on, they would overwrite the
  // values set here.
  platform::Tweens::Kill(kPinTween);
  platform::Tweens::Kill(kMuscleTween);
  platform::Puppet* rig = puppet.Get();
  if (!rig) return;
  rig->mappingWeight = 0.8f;
  rig->pinWeight = 1;
  rig->muscleWeight = 0.3f;
}

// After a release the pin weight eases to 0.15 and the muscle weight to 0.1 within 1 s, so the
// body goes limp gradually. From the holding pose that is 1 to 0.15 and 0.3 to 0.1.
void PlayerController::PuppetFalling() {
  platform::Tweens::Kill(kPinTween);
  platform::Tweens::Kill(kMuscleTween);
  platform::Puppet* rig = puppet.Get();
  if (!rig) return;
  rig->mappingWeight = 1;
  const platform::Handle<platform::Puppet> handle(rig);
  // Getter and setter check the handle themselves, as the puppet can disappear while the tween
  // runs.
  platform::Tweens::To([handle] { return handle ? handle->pinWeight : 0.f; },
                       [handle](float v) {
                         if (handle) handle->pinWeight = v;
                       },
                       0.15f, 1, handle)
      .SetEase(platform::Ease::kInOutCubic)
      .SetId(kPinTween);
  platform::Tweens::To([handle] { return handle ? handle->muscleWeight : 0.f; },
                       [handle](float v) {
                         if (handle) handle->muscleWeight = v;
                       },
                       0.1f, 1, handle)
      .SetEase(platform::Ease::kInOutCubic)
      .SetId(kMuscleTween);
}

void PlayerController::OnShoot(platform::Vector2 impulse) {
  platform::Rigidbody* body = parentRig.Get();
  if (!body) return;
  // Kinematic and dynamic again: the body starts the step from rest.
  body->SetIsKinematic(true);
  body->SetIsKinematic(false);
  // The character gets kRecoil times the impulse of the weapon. As a velocity change it does not
  // depend on the body's mass.
  body->AddForce({kRecoil * impulse.x, kRecoil * impulse.y, 0}, platform::ForceMode::kVelocityChange);
}

void PlayerController::OnGameOver() {
  isStartGame = false;
  // Set here too, so a hit after the end of the game no longer goes through PlayerDead.
  playerDie = true;
}

void PlayerController::PlayerDead(platform::Vector3 direction) {
  // Several contacts can report the same death; only the first one counts, so the game fails once.
  if (playerDie) return;
  playerDie = true;
  if (platform::ParticleSystem* effect = hittedEffect.Get()) {
    // The effect leaves the character before the materials change and the body falls, and so stays
    // at the place of the hit.
    effect->Transform().SetParent(Transform().Parent(), true);
    effect->Owner().SetActive(true);
    effect->Play();
  }
  SetAllMaterials(Owner(), grayMat);
  isStartGame = false;
  GameManager* manager = GameManager::Instance();
  if (manager) manager->TimeScaleChangeSlow(false);
  if (animator) animator->CrossFadeInFixedTime("Dead", 0.2f);
  if (platform::Puppet* rig = puppet.Get()) {
    // A hit can come while the rag doll is still off after a teleport, so it is switched on before
    // it is set to dead.
    rig->Owner().SetActive(true);
    rig->SetMode(platform::PuppetMode::kActive);
    rig->SetState(platform::PuppetState::kDead);
    rig->mappingWeight = 1;
  }
  if (platform::Rigidbody* body = parentRig.Get()) {
    body->useGravity = true;
    body->SetIsKinematic(false);
  }
  // A zero direction has no unit vector, so the body then just falls without a push.
  if (direction.x != 0 || direction.y != 0 || direction.z != 0) {
    const platform::Vector3 unit = platform::Normalized(direction);
    // The push goes to the root of the rag doll, or to the character's own body if no rag doll was
    // built.
    platform::Rigidbody* root = rootRig.Get() ? rootRig.Get() : parentRig.Get();
    if (root) root->AddForce({kDeathPush * unit.x, kDeathPush * unit.y, 0}, platform::ForceMode::kVelocityChange);
  }
  SetTrails(false);
  PlaySound("04kill_01");
  if (manager) {
    manager->TimeScaleChangeSlowAndCountDown(true);
    manager->GameFail();
  }
  // Sent at the end, so listeners find the character already dead and the failure reported to the
  // manager.
  EventCenter::Broadcast(MyEventType::PlayerDead);
}

// ---- Weapon ----

void WeaponCtrl::Describe(platform::Type<WeaponCtrl>& type) {
  type.Field("canRotate", &WeaponCtrl::canRotate)
      .Field("rotateForY", &WeaponCtrl::rotateForY)
      .Field("hitEffectPrefab", &WeaponCtrl::hitEffectPrefab)
      .Field("hitGEffectPrefab", &WeaponCtrl::hitGEffectPrefab);
}

void WeaponCtrl::OnCreate() {
  _collider = Owner().GetComponentInChildren<platform::Collider>(true);
  rig = Owner().GetComponent<platform::Rigidbody>();
  groundLayer = GameLayers::Mask(GameLayers::kSubgrade);
}

void WeaponCtrl::OnFirstFrame() {
  EventCenter::AddListener(MyEventType::ShootWeapon, CallBackVector2(platform::Bind(this, &WeaponCtrl::Shoot)));
  listening_ = true;
}

void WeaponCtrl::OnDestroy() {
  if (listening_) {
    EventCenter::RemoveListener(MyEventType::ShootWeapon, CallBackVector2(platform::Bind(this, &WeaponCtrl::Shoot)));
  }
}

void WeaponCtrl::Init(PlayerController* player) {
  playerController = player;
  timer.Reset();
  // The weapon passes through its thrower: the character's own collider and its rag doll's.
  platform::Collider* own = _collider.Get();
  if (!own || !player) return;
  // The rag doll is built first, so that its colliders are there to be listed. The search includes
  // inactive objects, since a puppet that is switched off comes back later.
  player->BuildPuppet();
  for (platform::Collider* each : player->Owner().GetComponentsInChildren<platform::Collider>(true)) {
    platform::Physics::IgnoreCollision(*own, *each);
  }
}

void WeaponCtrl::OnFixedStep() {
  const platform::Vector3 at = Transform().Position();
  // Looks straight down in each physics step. Teleport uses the result to decide whether to raise
  // the weapon.
  isGround = platform::Physics::Raycast(platform::Ray{at, {0, -1, 0}}, kGroundProbe, groundLayer).has_value();
}

void WeaponCtrl::Shoot(platform::Vector2 impulse) {
  platform::Rigidbody* body = rig.Get();
  if (!body) return;
  // Kinematic and dynamic again: the body starts the step from rest.
  body->SetIsKinematic(true);
  body->SetIsKinematic(false);
  body->useGravity = true;
  const platform::Vector3 up{impulse.x, impulse.y, 0};
  // The weapon's up axis is turned along the throw, with its forward axis along -z. Without an
  // impulse it keeps its rotation, as there is no direction to turn to.
  if (up.x != 0 || up.y != 0) Transform().SetRotation(platform::LookRotation({0, 0, -1}, platform::Normalized(up)));
  body->AddForce(up, platform::ForceMode::kVelocityChange);
  if (canRotate) {
    // Two ways to spin: the first child turns about its own y axis by a tween, or the whole body
    // spins about z by physics. The second also serves a weapon without a child.
    if (rotateForY && Transform().ChildCount() > 0) {
      platform::Transform& blade = Transform().GetChild(0);
      platform::Tweens::Kill(blade);
      const platform::Handle<platform::Transform> handle(&blade);
      // The tween delivers total degrees, but Rotate adds to the rotation, so the last total is
      // remembered: going from 90 to 120 turns the blade by 30. In all it makes 720 degrees, two
      // turns, in 2 s.
      auto turned = std::make_shared<float>(0);
      platform::Tweens::To([turned] { return *turned; },
                           [handle, turned](float degrees) {
                             if (!handle) return;
                             handle->Rotate({0, degrees - *turned, 0}, false);
                             *turned = degrees;
                           },
                           720, 2, handle);
    } else {
      body->AddTorque({0, 0, kSpin}, platform::ForceMode::kVelocityChange);
    }
  }
  PlaySound("01attack");
}

void WeaponCtrl::PlayEffect(platform::Handle<platform::SceneObject>& made,
                            const platform::Handle<platform::Object>& prefab, platform::Vector3 at) {
  // The effect is made on first use and kept in the caller's handle, so a new hit moves and
  // replays the same object. It hangs beside the weapon and does not fly along with it.
  if (!made && prefab) made = InstantiateObject(prefab.Get(), Transform().Parent());
  platform::SceneObject* effect = made.Get();
  if (!effect) return;
  effect->Transform().SetPosition(at);
  effect->SetActive(true);
  if (auto* particles = effect->GetComponentInChildren<platform::ParticleSystem>(true)) particles->Play();
}

namespace {

// The enemy or boss a part belongs to; null for anything else.
const platform::Behaviour* FighterOf(const platform::SceneObject& part) {
  if (const EnemyBase* enemy = part.GetComponentInParent<EnemyBase>()) return enemy;
  return part.GetComponentInParent<EnemyBossStateMachine>();
}

}  // namespace

bool WeaponCtrl::TouchesShieldOf(const platform::SceneObject& part) const {
  const platform::Collider* own = _collider.Get();
  const platform::Behaviour* fighter = FighterOf(part);
  if (!own || !fighter) return false;
  const std::uint32_t fighters = GameLayers::Mask(GameLayers::kDomain);
  // The margin also finds a shield that is close but has not reported its contact yet.
  for (const auto& each : TouchingColliders(*own, kShieldMargin, fighters)) {
    const platform::Collider* other = each.Get();
    // The shield must belong to the same fighter; a neighbour's shield does not protect this one.
    if (other && other->enabled && other->Owner().Tag() == "Enemy" && FighterOf(other->Owner()) == fighter) {
      return true;
    }
  }
  return false;
}

void WeaponCtrl::OnCollisionEnter(const platform::Collision& collision) {
  const platform::Component* other = collision.collider.Get();
  if (!other) return;
  platform::SceneObject& object = other->Owner();
  GameManager* manager = GameManager::Instance();
  if (GameLayers::On(object, GameLayers::kDomain)) {
    // On this layer the tag "Enemy" marks a shield, as in TouchesShieldOf: the weapon is blocked
    // and nobody is hurt.
    if (object.Tag() == "Enemy") {
      PlaySound("03block");
      return;
    }
    // One physics step may begin the contacts with a shield and with a limb of its bearer together, in an order the
    // engine chooses. Taken one by one, a throw the shield stops would still kill whenever the limb came first, so a
    // limb whose bearer's shield the weapon also touches counts as blocked.
    if (TouchesShieldOf(object)) return;
    const platform::Vector3 point = collision.point;
    const platform::Vector3 direction = point - Transform().Position();
    // An enemy that is already dead is skipped, so touching several of its limbs kills it only
    // once.
    if (EnemyBase* enemy = object.GetComponentInParent<EnemyBase>(); enemy && !enemy->isDead) {
      if (manager) manager->TimeScaleChangeSlowAndCountDown(true);
      enemy->EnemyDead(direction, point, 0);
      PlayEffect(hitEffect_, hitEffectPrefab, point);
    }
    // A boss takes the hit only while canHurt is set; otherwise the contact has no effect, sound
    // or slow motion here.
    if (auto* boss = object.GetComponentInParent<EnemyBossStateMachine>(); boss && !boss->isDead && boss->canHurt) {
      if (manager) manager->TimeScaleChangeSlowAndCountDown(true);
      boss->GetHurt(direction, point, kBossForce);
      PlayEffect(hitEffect_, hitEffectPrefab, point);
    }
  }
  if (GameLayers::On(object, GameLayers::kSubgrade)) {
    // The timer keeps a weapon that bounces or scrapes along from repeating the effect and sound
    // at each new contact.
    if (timer.AtLeast(kGroundEffectSeconds)) {
      timer.Reset();
      PlayEffect(groundEffect_, hitGEffectPrefab, collision.point);
      PlaySound("11hitwall");
    }
    // Outside the timer check, so a prop reacts to each new contact even while the sound is held
    // back. Only a prop on the touched object itself is found, not one on its parents.
    if (PropBase* prop = object.GetComponent<PropBase>()) prop->TakeEffect();
  }
}

HRX_REGISTER(PlayerInput);
HRX_REGISTER(TouchRotateUI);
HRX_REGISTER(PlayerIKCtrl);
HRX_REGISTER(PlayerController);
HRX_REGISTER(WeaponCtrl);

}  // namespace mq::ZazudoviZidavi
