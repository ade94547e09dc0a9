/*
 * Turns a finger's drag into steps of the hole, and scales the camera rig when the player toggles
 * the zoom or grows. Each frame Rocker reads the first touch, maps it onto the joystick's plane
 * and passes it through HoleSpeed, which takes one step per deflected axis and ends in MoveHole.
 * The zoom toggle and PlayerMove's growth step scale the same rig, so they agree through
 * CameraChange's bchangesmall, nstartlevel and nmaxlevel and the player's fcamerasize. Components
 * find each other through GameManager and check the handles before use.
 */
#include "minigames/arcade/zizizurozo/rocker.h"

#include <cmath>
#include <string>

#include "minigames/arcade/zizizurozo/black_hole.h"
#include "minigames/arcade/zizizurozo/hud.h"
#include "minigames/arcade/zizizurozo/level_data.h"
#include "minigames/arcade/zizizurozo/weapons.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/input/multi_touch.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"

namespace mq::ZizizuRozo {

HRX_REGISTER(Rocker);
HRX_REGISTER(CameraChange);
HRX_REGISTER(ScailingBtn);

namespace {

platform::RunLocal<bool> g_finished;

constexpr float kMoveStep = 0.0024f;   // world units a frame at speed 1
constexpr float kScrollStep = 0.012f;  // texture units a frame at speed 1
constexpr float kZoomSeconds = 1;

// The primary pointer of this frame: the first touch (the mouse's left button counts as one).
const platform::Touch* PrimaryPointer() {
  // Null on a frame without touches, so callers must test it before reading the phase or position.
  return platform::Input::TouchCount() > 0 ? &platform::Input::GetTouch(0) : nullptr;
}

// A canceled touch counts as a release, so an interrupted drag also lets go of the stick.
bool Ended(const platform::Touch& touch) {
  return touch.phase == platform::TouchPhase::kEnded || touch.phase == platform::TouchPhase::kCanceled;
}

// Whether a press lands on one of the HUD's controls (anything the UI would take).
bool OverControl(const platform::Touch& touch) { return !platform::EventSystem::RaycastAll(touch.position).empty(); }

}  // namespace

// ---- Rocker ----

bool& Rocker::bfinish() { return *g_finished; }

void Rocker::Describe(platform::Type<Rocker>& type) {
  type.Field("UI_camera", &Rocker::UI_camera)
      .Field("fradius", &Rocker::fradius)
      .Field("StartPos", &Rocker::StartPos)
      .Field("vecPos", &Rocker::vecPos)
      .Field("OnClick", &Rocker::OnClick)
      .Field("bOnMove", &Rocker::bOnMove)
      .StaticProperty("bfinish", [] { return platform::Value(Rocker::bfinish()); });
}

void Rocker::OnFirstFrame() {
  // The flag outlives the component, so it is cleared here; left set from an earlier level, it
  // would make OnFrame refuse every press.
  bfinish() = false;
  if (Transform().ChildCount() > 0) rocker = &Transform().GetChild(0);
  StartPos = {0, 0, 0};
  RBimage = GetComponent<platform::Image>();
  if (platform::Transform* knob = rocker.Get()) RCimage = knob->GetComponent<platform::Image>();
  if (Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get()) {
    // Runs before the corner markers are read, because it lays the HUD out and their positions set
    // the radius below.
    hud->MeasureScreen();
    leftDown = hud->Leftdown;
    rightUp = hud->Rightup;
  }
  if (leftDown && rightUp) {
    const platform::Vector3 low = leftDown->Position();
    const platform::Vector3 high = rightUp->Position();
    const float across = std::abs(low.x) + std::abs(high.x);
    const float up = std::abs(low.y) + std::abs(high.y);
    // The reach follows the aspect ratio: markers at (0, 0) and (1920, 1080) give 1920 / 1080 *
    // 20, about 35.6. With no height between the markers the earlier radius stays, which avoids a
    // division by zero.
    if (up > 0) fradius = across / up * 20;
  }
  // A process-wide input setting that stays after the game.
  platform::MultiTouch::SetEnabled(false);
  OnClick = false;
  bOnMove = false;
  rect = Transform().IsUiRect() ? static_cast<platform::UiRect*>(&Transform()) : nullptr;
  if (BlackHole* hole = GameManager::Getinstance().blackHole.Get()) {
    // Called before DiscMaterial so that the handle and the starting texture offset are taken
    // after the change.
    hole->ChangeMaterial();
    if (platform::Material* disc = hole->DiscMaterial()) {
      holematerial = disc;
      vecoffset = TextureOffset(*disc);
    }
    transHole = &hole->Transform();
  }
  ShowImages(false);
}

void Rocker::ShowImages(bool shown) {
  if (platform::Image* image = RBimage.Get()) image->SetEnabled(shown);
  if (platform::Image* image = RCimage.Get()) image->SetEnabled(shown);
}

platform::Vector3 Rocker::PointerOnPlane(platform::Vector2 screen) const {
  const float depth = Transform().Position().z;
  if (const platform::Camera* camera = UI_camera.Get()) {
    // ScreenToWorldPoint needs a depth, so the joystick's own depth in the camera's view is used;
    // this puts the finger's point on the joystick's plane.
    const platform::Vector3 planeInView = camera->WorldToScreenPoint(Transform().Position());
    return camera->ScreenToWorldPoint({screen.x, screen.y, planeInView.z});
  }
  // An overlay HUD stands in screen pixels.
  return {screen.x, screen.y, depth};
}

void Rocker::OnFrame() {
  const Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get();
  if (hud && hud->GuideActive()) return;
  const CountDown* timer = GameManager::Getinstance().countDown.Get();
  // Once the countdown is at zero the knob is held on the base and steering stops. Without a
  // CountDown this stop does not apply.
  if (timer && timer->fcountime <= 0) {
    if (platform::Transform* knob = rocker.Get()) platform::Tweens::PlaceWorld(*knob, Transform().Position());
    return;
  }
  const platform::Touch* pointer = PrimaryPointer();
  // A press on a HUD control is not a start. OnClick then stays false, so dragging on from that
  // control does not steer.
  const bool began = pointer && pointer->phase == platform::TouchPhase::kBegan && !OverControl(*pointer);
  // bOnMove latches on the first accepted press and is not cleared on release; from then on
  // OnClick alone tells whether a drag is under way.
  if (!bOnMove) {
    if (!began) return;
    bOnMove = true;
  }
  if (!pointer) return;
  vecPos = PointerOnPlane(pointer->position);
  if (began) {
    // Returning before OnClick is set also keeps the later frames of this press from steering.
    if (bfinish()) return;
    platform::Console::Info("鼠标按下,生成摇杆");
    StartPos = vecPos;
    platform::Tweens::PlaceWorld(Transform(), StartPos);
    if (platform::Transform* knob = rocker.Get()) platform::Tweens::PlaceWorld(*knob, StartPos);
    OnClick = true;
    ShowImages(true);
    // Only the press that finds the player not yet moving raises StartMove; later presses leave
    // both flags alone.
    if (PlayerMove* player = GameManager::Getinstance().playerMove.Get(); player && !player->bOnmove) {
      player->bOnmove = true;
      player->StartMove = true;
    }
  }
  if (!Ended(*pointer) && OnClick) {
    if (platform::Transform* knob = rocker.Get()) {
      const float d = glm::length(vecPos - StartPos);
      platform::Vector3 at = vecPos;
      // Beyond the reach the knob is drawn on the circle's edge in the finger's direction. With a
      // radius of 20 and a finger 50 to the right, the knob stands 20 to the right. The knob keeps
      // its own z there.
      if (d > fradius) {
        const platform::Vector3 reach = StartPos + (vecPos - StartPos) * (fradius / d);
        at = {reach.x, reach.y, knob->Position().z};
      }
      platform::Tweens::PlaceWorld(*knob, at);
    }
    // The real finger position is passed, not the limited knob position, so HoleSpeed can tell
    // when the finger has left the reach.
    HoleSpeed(vecPos.x, vecPos.y, vecPos.z);
  }
  if (Ended(*pointer)) {
    OnClick = false;
    ShowImages(false);
    if (platform::Transform* knob = rocker.Get()) platform::Tweens::PlaceWorld(*knob, StartPos);
  }
}

void Rocker::HoleSpeed(float x, float y, float z) {
  // The axes are judged separately, so a diagonal drag takes a full step on both. Deflection only
  // has to pass a dead zone of a twentieth of the radius: with a radius of 20, an offset of 1 does
  // nothing, while 2 and 19 move the hole equally fast.
  const float h = std::abs(x - StartPos.x);
  if (h > fradius / 20) {
    HoleMoveCW(x, y, z, kHoleSpeed);
    if (h > fradius) {
      platform::Vector3 base = Transform().Position();
      // Past the radius the base creeps toward the finger by kBaseFollow per frame. StartPos has
      // to follow it, since the direction, the dead zone and the knob's limit are all measured
      // from there.
      base.x += vecPos.x > StartPos.x ? kBaseFollow : (vecPos.x < StartPos.x ? -kBaseFollow : 0);
      platform::Tweens::PlaceWorld(Transform(), base);
      StartPos = Transform().Position();
    }
  }
  const float v = std::abs(y - StartPos.y);
  if (v > fradius / 20) {
    HoleMoveLW(x, y, z, kHoleSpeed);
    if (v > fradius) {
      platform::Vector3 base = Transform().Position();
      base.y += vecPos.y > StartPos.y ? kBaseFollow : (vecPos.y < StartPos.y ? -kBaseFollow : 0);
      platform::Tweens::PlaceWorld(Transform(), base);
      StartPos = Transform().Position();
    }
  }
}

void Rocker::MoveHole(platform::Vector3 delta, platform::Vector2 scroll) {
  BlackHole* hole = GameManager::Getinstance().blackHole.Get();
  platform::Transform* moved = transHole.Get();
  if (hole) hole->CreateMesh();
  if (!moved) return;
  moved->SetPosition(moved->Position() + delta);
  // The offset is accumulated here and written whole, so scrolling continues from the value read
  // in OnFirstFrame.
  vecoffset += scroll;
  if (platform::Material* disc = holematerial.Get()) SetTextureOffset(*disc, vecoffset);
  if (hole) hole->CreateMesh();
}

void Rocker::HoleMoveCW(float x, float, float, float fspeed) {
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  const float mult = player ? player->fmultspeed : 1;
  // HoleSpeed's dead zone keeps a zero offset from getting here; a direct call with one only
  // places the rim again.
  if (x == StartPos.x) {
    if (BlackHole* hole = GameManager::Getinstance().blackHole.Get()) hole->CreateMesh();
    return;
  }
  const float sign = x > StartPos.x ? 1.0f : -1.0f;
  // At kHoleSpeed and a multiplier of 1, a frame moves the hole 1.2 * 0.0024 = 0.00288 units and
  // scrolls the texture 0.0144. Both share sign and multiplier, so the scroll stays in proportion
  // to the distance.
  MoveHole({sign * fspeed * kMoveStep * mult, 0, 0}, {sign * fspeed * kScrollStep * mult, 0});
}

void Rocker::HoleMoveLW(float, float y, float, float fspeed) {
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  const float mult = player ? player->fmultspeed : 1;
  if (y == StartPos.y) {
    if (BlackHole* hole = GameManager::Getinstance().blackHole.Get()) hole->CreateMesh();
    return;
  }
  const float sign = y > StartPos.y ? 1.0f : -1.0f;
  // The screen's vertical axis drives world z, because the hole travels on the ground plane; the
  // texture scrolls along its second coordinate.
  MoveHole({0, 0, sign * fspeed * kMoveStep * mult}, {0, sign * fspeed * kScrollStep * mult});
}

// ---- CameraChange ----

void CameraChange::Describe(platform::Type<CameraChange>& type) {
  type.Field("_camera", &CameraChange::_camera)
      .Field("bchangecameraview", &CameraChange::bchangecameraview)
      .Field("bchangesmall", &CameraChange::bchangesmall)
      .Field("fmult", &CameraChange::fmult)
      .Field("nstartlevel", &CameraChange::nstartlevel)
      .Field("nmaxlevel", &CameraChange::nmaxlevel)
      .Method("ChangeCameraView", Calls(&CameraChange::ChangeCameraView))
      .Method("ChangeCameraBattle", Calls(&CameraChange::ChangeCameraBattle))
      .Method("ChangeCameraFailed", Calls(&CameraChange::ChangeCameraFailed));
}

void CameraChange::OnCreate() {
  GameManager::Getinstance().cameraChange = this;
  // A camera that is already set is kept; otherwise the one on this object is used.
  if (!_camera) _camera = GetComponent<platform::Camera>();
}

void CameraChange::OnFirstFrame() {
  const Levels& level = LevelData::GetData();
  bchangecameraview = false;
  bchangesmall = true;
  nstartlevel = level.nLevelSize;
  nmaxlevel = 0;
  ntime = 0;
  nlevel = 2 * level.nWeaponMaxlevel;
  battlechange = false;
}

void CameraChange::ZoomRig(float to) {
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  platform::Transform* rig = player ? player->CameraRig() : nullptr;
  if (!rig) {
    // No tween will run to clear the flag, so it is cleared here; otherwise ChangeCameraView would
    // refuse every later toggle.
    bchangecameraview = false;
    return;
  }
  // The tween may finish after this component is gone, so the callback holds a handle and checks
  // it.
  const platform::Handle<CameraChange> self(this);
  platform::Tweens::Scale(*rig, platform::Vector3(to), kZoomSeconds).OnComplete([self] {
    if (CameraChange* camera = self.Get()) camera->bchangecameraview = false;
  });
}

void CameraChange::ChangeCameraView() {
  // A toggle during a running zoom is dropped, so two toggles never compete for the rig's scale.
  if (bchangecameraview) return;
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  if (!player) return;
  const auto n = static_cast<int>(std::trunc(player->fSizeLevel));
  const int capBase = player->nLevelmax;
  // Must be set before ZoomRig, which clears it at once when there is no rig.
  bchangecameraview = true;
  nstartlevel = n;
  if (bchangesmall) {
    bchangesmall = false;
    platform::Console::Info(std::to_string(nstartlevel));
    nmaxlevel = 2 * capBase + 2;
    // Far setting: with size level 3 and nLevelmax 5, 5 < 12 gives k = 4 and, at fmult 0.2, a
    // scale of 1.8. From level 10 on, k is fixed at 13 and the scale at 3.6.
    const int k = n + 2 < 2 * capBase + 2 ? n + 1 : 2 * capBase + 3;
    ZoomRig(1 + fmult * static_cast<float>(k));
  } else {
    bchangesmall = true;
    // Near setting, tested against the nmaxlevel stored by the preceding switch to far: level 3
    // gives 1 + 2 * 0.2 = 1.4. Close to the cap the player's running fcamerasize is used instead.
    const float target = n + 2 < nmaxlevel ? 1 + static_cast<float>(n - 1) * 0.2f : player->fcamerasize;
    ZoomRig(target);
  }
}

void CameraChange::ChangeCameraBattle() {
  platform::Camera* camera = _camera.Get();
  if (!camera) return;
  platform::Transform& view = camera->Transform();
  platform::Tweens::Rotate(view, {5, 0, 0}, 1);
  platform::Tweens::LocalMoveZ(view, view.LocalPosition().z - 0.2f, 1);
  // All three tweens last 1, so the boss is brought in as the view settles. The boss is looked up
  // at that moment, not when the tween starts.
  platform::Tweens::LocalMoveY(view, view.LocalPosition().y - 0.3f, 1).OnComplete([] {
    if (Monster* boss = GameManager::Getinstance().monster.Get()) boss->StageChange();
  });
}

void CameraChange::ChangeCameraFailed() {
  platform::Camera* camera = _camera.Get();
  if (!camera) return;
  platform::Transform& view = camera->Transform();
  platform::Tweens::LocalMoveY(view, view.LocalPosition().y - 0.05f, 1);
  // Keeps the tilt of 5 from the battle view and adds the roll to -70, which takes twice as long
  // as the drop.
  platform::Tweens::Rotate(view, {5, 0, -70}, 2).SetEase(platform::Ease::kOutElastic);
}

// ---- PlayerMove's automatic camera step ----

void PlayerMove::CameraChange() {
  // The namespace is needed because inside PlayerMove the plain name means this method.
  const ZizizuRozo::CameraChange* camera = GameManager::Getinstance().cameraChange.Get();
  platform::Transform* rig = CameraRig();
  // Without a camera component the near setting is assumed, which also guarantees that the far
  // branch below has a camera to read.
  const bool nearSetting = !camera || camera->bchangesmall;
  const auto zoom = [rig](float to) {
    if (rig) platform::Tweens::Scale(*rig, platform::Vector3(to), kZoomSeconds);
  };
  if (bsizemax) {
    // At maximum size only odd whole levels below 4 * nLevelmax take a step; with nLevelmax 3 the
    // last one is 11. The zoom uses fcamerasize before it grows, and in the far setting the value
    // still grows, ready for a switch back to near.
    const bool odd = std::fmod(fSizeLevel, 2.0f) == 1.0f;
    if (odd && fSizeLevel < 4 * static_cast<float>(nLevelmax)) {
      if (nearSetting) zoom(fcamerasize);
      fcamerasize += 0.1f;
    }
    return;
  }
  // Half a unit of scale per size step: a flastsize of 3 gives 2.
  const float s = 1 + (flastsize - 1) * 0.5f;
  if (nearSetting) {
    zoom(s);
  } else {
    const auto maxLevel = static_cast<float>(camera->nmaxlevel);
    // With nstartlevel 3 and nmaxlevel 12, growth zooms to s + 0.4 while fSizeLevel is below 14.
    // At exactly 14 it goes to 1 + 13 * 0.2 = 3.6, the same scale ChangeCameraView reaches at its
    // cap with fmult 0.2. In other cases the rig keeps its scale.
    if (static_cast<float>(camera->nstartlevel) + 2 < maxLevel && fSizeLevel - 2 < maxLevel) {
      zoom(s + 0.4f);
    } else if (fSizeLevel - 2 == maxLevel) {
      zoom(1 + (maxLevel + 1) * 0.2f);
    }
  }
  fcamerasize += 0.2f;
}

// ---- ScailingBtn ----

void ScailingBtn::Describe(platform::Type<ScailingBtn>& type) {
  type.Field("amplification", &ScailingBtn::amplification)
      .Field("reduce", &ScailingBtn::reduce)
      .Method("ChangeImg", Calls(&ScailingBtn::ChangeImg));
}

void ScailingBtn::OnFirstFrame() { BtnImg = GetComponent<platform::Image>(); }

void ScailingBtn::ChangeImg() {
  platform::Image* image = BtnImg.Get();
  if (!image) return;
  const ZizizuRozo::CameraChange* camera = GameManager::Getinstance().cameraChange.Get();
  // Reads the setting as it is at the call, so the icon matches a toggle only when this runs after
  // ChangeCameraView has flipped bchangesmall.
  const bool nearSetting = !camera || camera->bchangesmall;
  image->sprite = nearSetting ? amplification : reduce;
}

}  // namespace mq::ZizizuRozo
