/*
 * Moves the camera after a target, counts down enemies or boss segments on the display, and shows
 * the player how to swipe with a moving hand. GameManager is the meeting point: GamePanel
 * registers itself there, and the camera and guide read the weapon, the player and the level
 * number from it. InitCamFollow and Init must be called to start the camera and the display; Init
 * then starts the guide after a short delay. Broadcast events move the counters and trigger the
 * final pull-back, while TakePress, TakeRelease and OnFrame share the guide's step and the
 * manager's QZ flags.
 */
#include "minigames/action/teleport/camera_hud.h"

#include "platform/ui/filled_image.h"

#include <cmath>

#include "framework/localization/localization_mgr.h"
#include "minigames/action/teleport/collider_bounds.h"
#include "minigames/action/teleport/player.h"
#include "minigames/action/teleport/props.h"
#include "minigames/action/teleport/zazudovizidavi_enter.h"
#include "platform/input/input.h"
#include "platform/scene/frame_loop.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace mq::ZazudoviZidavi {
namespace {

// Gap added to an item's own width to get the distance between neighbours.
constexpr float kRowSpacing = 8;

// Lays the row's children side by side, centred on the row.
void LayOutRow(platform::Transform& row) {
  // Positions are counted from the middle of the row: three items 40 wide have a step of 48 and
  // land at x = -48, 0 and 48. The step comes from the item's own width, so the spacing is even
  // only when the items are equally wide, as clones of one template are.
  const std::size_t count = row.ChildCount();
  for (std::size_t i = 0; i < count; ++i) {
    auto* item = dynamic_cast<platform::UiRect*>(&row.GetChild(i));
    // A child that is no UiRect is not moved, but it still counts in the index and leaves its slot
    // empty.
    if (!item) continue;
    const float step = item->SizeDelta().x + kRowSpacing;
    const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * step;
    item->SetAnchoredPosition({x, item->AnchoredPosition().y});
  }
}

// Id carried by the finger's leg tweens, by which StopFinger kills them without holding the
// current one.
constexpr const char* kGuideTween = "Guide";

platform::RunLocal<platform::Handle<GuidePanel>> g_guide;

GameManager* Manager() { return GameManager::Instance(); }

// True only in the frame in which finger 0 goes down; further fingers are ignored, and no touch
// gives false.
bool PointerPressed() {
  for (const platform::Touch& touch : platform::Input::Touches()) {
    if (touch.fingerId == 0) return touch.phase == platform::TouchPhase::kBegan;
  }
  return false;
}

bool PointerReleased() {
  for (const platform::Touch& touch : platform::Input::Touches()) {
    if (touch.fingerId == 0) return touch.phase == platform::TouchPhase::kEnded;
  }
  return false;
}

platform::Transform* ChildPath(platform::Transform& from, std::string_view path) { return from.Find(path); }

}  // namespace

GuidePanel* CurrentGuide() { return g_guide->Get(); }

// ---- Camera ----

void CamFollow::OnCreate() { mainCam = Owner().GetComponent<platform::Camera>(); }

// Remembers that the listener was added, so that a camera destroyed before its first frame does
// not remove one that was not there.
void CamFollow::OnFirstFrame() {
  EventCenter::AddListener(MyEventType::GameOver, CallBack(platform::Bind(this, &CamFollow::OnGameOver)));
  listening_ = true;
}

void CamFollow::OnDestroy() {
  if (listening_)
    EventCenter::RemoveListener(MyEventType::GameOver, CallBack(platform::Bind(this, &CamFollow::OnGameOver)));
}

// Looks for the ColliderTag below the camera's parent and keeps the collider found beside it. A
// failed search is not remembered, so the next call looks again.
platform::Collider* CamFollow::Bounds() {
  if (colliderSize) return colliderSize.Get();
  platform::Transform* parent = Transform().Parent();
  if (!parent) return nullptr;
  if (ColliderTag* tag = parent->Owner().GetComponentInChildren<ColliderTag>(true)) {
    colliderSize = tag->Owner().GetComponent<platform::Collider>();
  }
  return colliderSize.Get();
}

// Half the view's height at distance d is d * tan(fov / 2). With d = 10, a field of view of 60 and
// an aspect of 0.5, h is about 5.77, so cameraWidth is 2.89 - 0.8 = 2.09 and cameraHeight 2.77.
// Bounds centred on 0 and 20 wide then allow x from -7.91 to 7.91.
void CamFollow::CaculateFov() {
  platform::Camera* camera = mainCam.Get();
  const platform::Collider* collider = Bounds();
  const std::optional<WorldBox> box = collider ? WorldBoundsOf(*collider) : std::nullopt;
  // The earlier limits stay in force here. Before a first success they are all 0, so a clamp would
  // hold the camera at x = 0, y = 0.
  if (!camera || !box) return;
  const platform::Transform& bounds = collider->Transform();
  const float d = std::fabs(Transform().Position().z - bounds.Position().z);
  const float h = d * std::tan(camera->fieldOfView * 0.5f * platform::kDeg2Rad);
  // The margins make the view count as smaller than it is, which lets its edge pass the bounds by
  // 0.8 at the sides and by 3 at the top and bottom.
  cameraWidth = h * camera->Aspect() - kSideMargin;
  cameraHeight = h - kTopMargin;
  const platform::Vector3 centre = box->centre;
  const float hx = box->half.x;
  const float hy = box->half.y;
  xmin = centre.x - hx + cameraWidth;
  xmax = centre.x + hx - cameraWidth;
  ymin = centre.y - hy + cameraHeight;
  ymax = centre.y + hy - cameraHeight;
  // std::clamp needs its low end not above its high end. Bounds 4 wide around 0 with a cameraWidth
  // of 3 give xmin = 1 and xmax = -1, which become -1 and 1.
  if (xmin >= xmax) std::swap(xmin, xmax);
  if (ymin >= ymax) std::swap(ymin, ymax);
}

// Depth is left alone, since z belongs to the scene's set-up and to the pull-back.
void CamFollow::ClampToLimits() {
  platform::Vector3 at = Transform().Position();
  at.x = std::clamp(at.x, xmin, xmax);
  at.y = std::clamp(at.y, ymin, ymax);
  Transform().SetPosition(at);
}

// The limits are worked out before the camera is placed, because the clamp at the end uses them.
// Without a manager or a weapon the earlier target is kept, and isStart is set in either case.
void CamFollow::InitCamFollow() {
  smooth = 3;
  CaculateFov();
  isStart = true;
  GameManager* manager = Manager();
  if (manager) {
    playerController = manager->playerController;
    if (manager->weaponCtrl) target = &manager->weaponCtrl->Transform();
  }
  if (const platform::Transform* followed = target.Get()) {
    const platform::Vector3 at = followed->Position();
    // The camera jumps to the target at the start; gliding begins with the fixed steps.
    Transform().SetPosition({at.x, at.y, Transform().Position().z});
  }
  ClampToLimits();
}

// Covers a fixed share of the remaining way per step: with a step of 0.02 s and smooth at 3 the
// share is 0.06, so the camera slows as it closes in. The share is capped at 1, so it cannot
// overshoot.
void CamFollow::OnFixedStep() {
  if (!isStart || !target) return;
  const platform::Vector3 at = target->Position();
  // The camera's own z goes into the goal, so following does not undo the pull-back that is
  // changing it.
  targetPos = {at.x, at.y, Transform().Position().z};
  const float share = platform::Clamp01(platform::Time::FixedDelta() * smooth);
  Transform().SetPosition(platform::Lerp(Transform().Position(), targetPos, share));
  ClampToLimits();
}

// Turns the camera from the weapon to the player, to the body of the rig if there is one, and
// follows faster: at a step of 0.02 s the share rises from 0.06 to 0.16.
void CamFollow::OnGameOver() {
  if (PlayerController* player = playerController.Get()) {
    target = player->rootRig ? &player->rootRig->Transform() : &player->Transform();
  }
  smooth = 8;
  // Each end pulls back by its own distance: one that comes while the last is still running goes on from where
  // that one was heading, so two ends pull back twice as far.
  const bool pulling = pullBack_.IsActive();
  // From a depth of -20 the first end heads for -12; a second one during that run heads for -4,
  // wherever the camera is at that moment.
  pullTarget_ = (pulling ? pullTarget_ : Transform().Position().z) + kPullBack;
  if (pulling) pullBack_.Kill();
  const platform::Handle<CamFollow> self(this);
  pullBack_ = platform::Tweens::To([self] { return self ? self->Transform().Position().z : 0.f; },
                                   [self](float z) {
                                     if (!self) return;
                                     // The position is read afresh and only z replaced, so the x
                                     // and y that OnFixedStep sets meanwhile are kept.
                                     platform::Vector3 at = self->Transform().Position();
                                     self->Transform().SetPosition({at.x, at.y, z});
                                     // The limits depend on the depth, so they are renewed with
                                     // each change of z; otherwise the clamp would go on using the
                                     // view size of the old depth.
                                     self->CaculateFov();
                                   },
                                   pullTarget_, kPullSeconds, self)
                  .SetEase(platform::Ease::kLinear);
}

// ---- Head-up display ----

void GamePanel::Describe(platform::Type<GamePanel>& type) { type.Field("lvText", &GamePanel::lvText); }

// Parts are found by their names in the hierarchy, so renaming an object there breaks the link. A
// part that is not found leaves its handle empty, and the methods here skip it.
void GamePanel::OnCreate() {
  platform::Transform& self = Transform();
  if (platform::Transform* row = ChildPath(self, "NormalLevel"); row && row->ChildCount() > 0)
    normalLevelBg = &row->GetChild(0);
  if (platform::Transform* row = ChildPath(self, "BossLevel"); row && row->ChildCount() > 0)
    bossLevelBg = &row->GetChild(0);
  guidePanel = Owner().GetComponentInChildren<GuidePanel>(true);
  if (platform::Transform* arrow = ChildPath(self, "QzArrow")) qzArrow = dynamic_cast<platform::UiRect*>(arrow);
  if (platform::Transform* ding = ChildPath(self, "QzArrow/arrowPa/arrows/ding"))
    qzDing = dynamic_cast<platform::UiRect*>(ding);
  if (platform::Transform* highlight = ChildPath(self, "mask")) mask = dynamic_cast<platform::UiRect*>(highlight);
  if (GameManager* manager = Manager()) manager->gamePanel = this;
}

// The arrow and the mask start visible on level 1 alone; without a manager both are hidden. The
// mask is put 200 canvas units above the player before it is shown.
void GamePanel::OnFirstFrame() {
  GameManager* manager = Manager();
  const bool first = manager && manager->levelNum == 1;
  if (first && mask && manager->playerController) {
    mask->SetAnchoredPosition(WorldToCanvas(manager->playerController->Transform().Position()) +
                              platform::Vector2(0, 200));
  }
  if (qzArrow) qzArrow->Owner().SetActive(first);
  if (mask) mask->Owner().SetActive(first);
  EventCenter::AddListener(MyEventType::OneEnenmyDead, CallBack(platform::Bind(this, &GamePanel::OnEnemyDead)));
  EventCenter::AddListener(MyEventType::BossHurt, CallBack(platform::Bind(this, &GamePanel::OnBossHurt)));
  listening_ = true;
}

void GamePanel::OnDestroy() {
  // Stands before the early return, so it also runs for a panel that goes before its first frame.
  ForgetCanvasSize();
  if (!listening_) return;
  EventCenter::RemoveListener(MyEventType::OneEnenmyDead, CallBack(platform::Bind(this, &GamePanel::OnEnemyDead)));
  EventCenter::RemoveListener(MyEventType::BossHurt, CallBack(platform::Bind(this, &GamePanel::OnBossHurt)));
}

// Sets up one of two counters. With a single template segment, a boss on level 10 gets two clones,
// three segments in all, and currentNum starts at 2 to count down. A normal level with five
// enemies gets four clones, and currentNum starts at 0 to count up to 5. The boss flag has no
// effect on level 1.
void GamePanel::Init(std::int32_t level, bool bossLevel, std::int32_t enemyCount) {
  if (lvText) lvText->text = std::to_string(level);
  platform::Transform* markers = normalLevelBg.Get();
  platform::Transform* segments = bossLevelBg.Get();
  if (level >= 2 && bossLevel) {
    // The whole row is switched off through the parent, not just the holder of the markers.
    if (markers && markers->Parent()) markers->Parent()->Owner().SetActive(false);
    const int copies = level <= 24 ? 2 : 4;
    if (segments && segments->ChildCount() > 0) {
      platform::SceneObject& first = segments->GetChild(0).Owner();
      for (int i = 0; i < copies; ++i) platform::SceneObject::Clone(first, segments);
      LayOutRow(*segments);
    }
    // With one template in the row this is the index of the last segment, the first that
    // OnBossHurt drains.
    currentNum = copies;
    maxNum = copies + 1;
  } else {
    if (segments && segments->Parent()) segments->Parent()->Owner().SetActive(false);
    if (markers && markers->ChildCount() > 0) {
      platform::SceneObject& first = markers->GetChild(0).Owner();
      // Starts at 1 because the template itself stands for the first enemy.
      for (int i = 1; i < enemyCount; ++i) platform::SceneObject::Clone(first, markers);
      LayOutRow(*markers);
    }
    currentNum = 0;
    maxNum = enemyCount;
  }
  const platform::Handle<GamePanel> self(this);
  DelayExtend::NewDelay(*this, kGuideDelay, [self] {
    GamePanel* panel = self.Get();
    if (!panel || !panel->guidePanel) return;
    // The panel is made active first, so that the finger its OnCreate finds is there for
    // StartGuide.
    panel->guidePanel->Owner().SetActive(true);
    panel->guidePanel->StartGuide();
  });
}

void GamePanel::ShowArrowAt(platform::Vector2 canvasPoint, float degrees) {
  platform::UiRect* arrow = qzArrow.Get();
  if (!arrow) return;
  arrow->SetAnchoredPosition(canvasPoint);
  arrow->SetLocalEulerAngles({0, 0, degrees});
  arrow->Owner().SetActive(true);
}

// currentNum is the index of the next marker to tick off: it is dimmed to half opacity and its
// first child switched on. The count goes on even where the row has no marker for it, and stops at
// maxNum.
void GamePanel::OnEnemyDead() {
  platform::Transform* markers = normalLevelBg.Get();
  if (!markers || currentNum >= maxNum) return;
  if (static_cast<std::size_t>(currentNum) < markers->ChildCount()) {
    platform::Transform& marker = markers->GetChild(static_cast<std::size_t>(currentNum));
    if (auto* image = marker.Owner().GetComponent<platform::Graphic>()) image->color = platform::Color(1, 1, 1, 0.5f);
    if (marker.ChildCount() > 0) marker.GetChild(0).Owner().SetActive(true);
  }
  ++currentNum;
}

// The segment's fill drains: the filled image of its first child runs down to nothing.
void GamePanel::OnBossHurt() {
  platform::Transform* segments = bossLevelBg.Get();
  // Below 0 every segment has been used up; the check also keeps a negative number from turning
  // into a huge index in the cast below.
  if (currentNum < 0) return;
  if (segments && static_cast<std::size_t>(currentNum) < segments->ChildCount()) {
    platform::Transform& segment = segments->GetChild(static_cast<std::size_t>(currentNum));
    auto* fill = segment.ChildCount() > 0 ? segment.GetChild(0).Owner().GetComponent<platform::FilledImage>() : nullptr;
    if (fill) {
      const platform::Handle<platform::FilledImage> handle(fill);
      platform::Tweens::To([handle] { return handle ? handle->fillAmount : 0.0f; },
                           [handle](float amount) {
                             if (platform::FilledImage* image = handle.Get()) image->fillAmount = amount;
                           },
                           0.0f, kFillSeconds, handle.As<platform::Object>());
    }
  }
  // Counts at once and not at the end of the drain, so a second hit within that second empties the
  // next segment instead of the same one.
  --currentNum;
}

// ---- Guide ----

void GuidePanel::Describe(platform::Type<GuidePanel>& type) { type.Field("touchRotateUI", &GuidePanel::touchRotateUI); }

// The panel created last becomes the one CurrentGuide returns.
void GuidePanel::OnCreate() {
  *g_guide = this;
  if (platform::Transform* hand = Transform().Find("Finger")) finger = dynamic_cast<platform::UiRect*>(hand);
  contenttext = Owner().GetComponentInChildren<platform::Text>(true);
}

void GuidePanel::OnFirstFrame() {
  step = 0;
  if (platform::Text* text = contenttext.Get()) {
    platform::Transform& shown = text->Transform();
    const platform::Handle<platform::Transform> handle(&shown);
    // The pulse calls itself through a weak reference, since a function holding its own shared
    // pointer would never be freed. One full beat lasts 1.6 s: 0.8 s up to 1.1 and 0.8 s back.
    auto pulse = std::make_shared<std::function<void(bool)>>();
    *pulse = [handle, weak = std::weak_ptr<std::function<void(bool)>>(pulse)](bool grow) {
      if (!handle) return;
      auto next = weak.lock();
      platform::Tweens::Scale(*handle, grow ? platform::Vector3(1.1f, 1.1f, 1) : platform::Vector3(1, 1, 1), 0.8f)
          .SetEase(platform::Ease::kLinear)
          .OnComplete([next, grow] {
            if (next) (*next)(!grow);
          });
    };
    pulseLoop_ = pulse;
    (*pulse)(true);
  }
  SetText(kSwipeHint);
}

void GuidePanel::OnDestroy() {
  // Cleared only if it still points here, so a newer panel's entry survives the end of an older
  // one.
  if (g_guide->Get() == this) g_guide->Reset();
  // Dropping pulseLoop_ alone would not end the pulse, because the running tween's callback holds
  // a strong reference to it; the tween is killed as well.
  if (contenttext) platform::Tweens::Kill(contenttext->Transform());
  StopFinger();
  pulseLoop_.reset();
}

void GuidePanel::SetText(const char* key) {
  if (platform::Text* text = contenttext.Get()) text->text = HRX::Localization::LocalizationMgr::Get(key, {}, true);
}

// Hides the parts but does not end the finger's movement; that is left to StopFinger.
void GuidePanel::HideGuid() {
  if (contenttext) contenttext->Owner().SetActive(false);
  if (finger) finger->Owner().SetActive(false);
}

// Runs one leg and starts the next when it completes, for as long as the panel exists. With two
// points, leg 1 has no end point, so the index goes back to 0 and the hand jumps to the start. A
// leg from (0, 0) to (-165, 220) is 275 long and takes 1.375 s.
void GuidePanel::FingerLeg(std::size_t index) {
  platform::UiRect* hand = finger.Get();
  if (!hand || legs_.size() < 2) return;
  if (index + 1 >= legs_.size()) index = 0;
  const platform::Vector2 from = legs_[index];
  const platform::Vector2 to = legs_[index + 1];
  hand->SetAnchoredPosition(from);
  const platform::Handle<GuidePanel> self(this);
  const platform::Handle<platform::UiRect> handle(hand);
  const float seconds = platform::Distance(from, to) * kSecondsPerUnit;
  fingerSq = platform::Tweens::To(
                 [handle] { return handle ? platform::Vector3(handle->AnchoredPosition(), 0) : platform::Vector3(0); },
                 [handle](platform::Vector3 v) {
                   if (handle) handle->SetAnchoredPosition({v.x, v.y});
                 },
                 platform::Vector3(to, 0), seconds, handle)
                 .SetId(kGuideTween)
                 .SetEase(platform::Ease::kLinear)
                 .SetUpdate(legsUnscaled_)
                 .OnComplete([self, index] {
                   if (GuidePanel* guide = self.Get()) guide->FingerLeg(index + 1);
                 });
}

// Both ways of moving the hand are ended together, since a leg and the run to the tip would write
// the same position.
void GuidePanel::StopFinger() {
  platform::Tweens::Kill(kGuideTween);
  tipRun_ = false;
}

std::optional<platform::Vector2> GuidePanel::TipOnCanvas() const {
  const GameManager* manager = Manager();
  const GamePanel* panel = manager ? manager->gamePanel.Get() : nullptr;
  if (!panel || !panel->qzArrow || !panel->qzDing) return std::nullopt;
  const platform::UiRect& arrow = *panel->qzArrow;
  const platform::Transform* canvas = arrow.Parent();
  if (!canvas) return std::nullopt;
  // The anchored position is measured from the anchor, not from the parent's origin, so only the
  // difference between tip and arrow is taken in the parent's space. An arrow anchored at (50,
  // 100) whose tip lies (0, 150) away gives (50, 250).
  const platform::Vector3 offset =
      canvas->InverseTransformPoint(panel->qzDing->Position()) - canvas->InverseTransformPoint(arrow.Position());
  return arrow.AnchoredPosition() + platform::Vector2(offset.x, offset.y);
}

void GuidePanel::FingerLoop(std::vector<platform::Vector2> points, bool unscaled) {
  // Must come before legs_ is replaced: an old leg left running would move the same hand and then
  // carry on through the new points.
  StopFinger();
  legs_ = std::move(points);
  legsUnscaled_ = unscaled;
  FingerLeg(0);
}

// Shows the hand at the weapon and picks its path by level and FingerTwo. It runs after the delay
// in Init and again from TakeRelease after a level-1 throw that was off the arrow, so it has to
// cope with a guide already in motion.
void GuidePanel::StartGuide() {
  GameManager* manager = Manager();
  if (!manager || !manager->weaponCtrl) return;
  const platform::Vector2 s = WorldToCanvas(manager->weaponCtrl->Transform().Position());
  platform::UiRect* hand = finger.Get();
  if (hand) {
    hand->SetAnchoredPosition(s);
    hand->Owner().SetActive(true);
  }
  GamePanel* panel = manager->gamePanel.Get();
  const int level = manager->levelNum;
  if (level == 2 && manager->FingerTwo && panel && panel->qzDing && panel->qzArrow) {
    // One leg of a second to the arrow's tip, started again from the weapon each time, in real time.
    StopFinger();
    tipRun_ = true;
    tipFrom_ = s;
    tipClock_ = 0;
  } else if (level > 1) {
    // The path ends where it began, so the return to the first leg shows no jump.
    FingerLoop({s, s + platform::Vector2(-165, 220), s + platform::Vector2(0, 275), s + platform::Vector2(165, 220), s},
               false);
  } else if (!manager->FingerTwo) {
    FingerLoop({s, s + platform::Vector2(-165, 220)}, false);
  } else {
    // Unscaled, so the hand keeps moving while OnFrame holds the time scale at 0.
    FingerLoop({s, s + platform::Vector2(200, -30)}, true);
  }
  if (TouchRotateUI* aim = touchRotateUI.Get()) {
    aim->finger = hand;
    aim->EnterGuide(s);
  }
  // The arrow is moved after the run to its tip was set up; OnFrame works the tip out again and so
  // picks up the new place.
  if (panel && panel->qzArrow) panel->qzArrow->SetAnchoredPosition(s);
}

// Carries the guide's step on: TakePress takes it from 0 to 1, a release from 1 to 2 and the next
// press from 2 to 3. It also moves the hand towards the tip and freezes the level-1 throw at its
// height.
void GuidePanel::OnFrame() {
  GameManager* manager = Manager();
  if (!manager) return;
  if (tipRun_) {
    tipClock_ += platform::Time::UnscaledDelta();
    if (tipClock_ >= kHintLegSeconds) tipClock_ = 0;
    const std::optional<platform::Vector2> tip = TipOnCanvas();
    if (platform::UiRect* hand = finger.Get(); hand && tip) {
      hand->SetAnchoredPosition(tipFrom_ + (*tip - tipFrom_) * (tipClock_ / kHintLegSeconds));
    }
  }
  const bool first = manager->levelNum == 1;
  const bool pressed = PointerPressed();
  // A press at the first step is judged by TakePress, before the press turns the aim.
  if (PointerReleased() && step == 1) {
    // The text is changed while it is being hidden; on level 1 the freeze below brings it back
    // with this hint.
    SetText(kFreezeHint);
    if (contenttext) contenttext->Owner().SetActive(false);
    step = 2;
  } else if (pressed && step == 2) {
    // While the level-1 weapon is still on its way the press does not count, so the attack hint
    // waits until the freeze has cleared QZMove.
    if (!(manager->QZMove && first)) {
      SetText(kAttackHint);
      step = 3;
    }
  }
  if (first && manager->QZMove && !manager->QZTimePuase) {
    timeNum += platform::Time::Delta();
    if (timeNum >= kHeightCheck) {
      timeNum = 0;
      if (manager->weaponCtrl && manager->weaponCtrl->Transform().LocalPosition().y >= kFreezeHeight) {
        // Either flag closes the condition above, so the freeze is not repeated while they stay as
        // set here.
        manager->QZTimePuase = true;
        manager->QZMove = false;
        platform::Time::SetScale(0);
        if (contenttext) contenttext->Owner().SetActive(true);
      }
    }
  }
}

// The hand goes away on a press at step 0 even if the step does not move on. In that case step
// stays 0, and the release that TakeRelease swallows brings the hand back through StartGuide.
void GuidePanel::TakePress() {
  GameManager* manager = Manager();
  if (!manager || !IsActiveAndEnabled() || !PointerPressed() || step != 0) return;
  if (finger) finger->Owner().SetActive(false);
  StopFinger();
  const TouchRotateUI* aim = touchRotateUI.Get();
  const bool aimed = aim && aim->RectZ();
  if (!(manager->QZGuid && manager->levelNum == 1 && !aimed)) {
    GamePanel* panel = manager->gamePanel.Get();
    if (panel && panel->qzArrow) panel->qzArrow->Owner().SetActive(false);
    step = 1;
  }
}

bool GuidePanel::TakeRelease() {
  GameManager* manager = Manager();
  if (!manager || manager->levelNum != 1) return true;
  TouchRotateUI* aim = touchRotateUI.Get();
  const bool aimed = aim && aim->RectZ();
  GamePanel* panel = manager->gamePanel.Get();
  // The first throw: off the arrow, the demonstration starts over and step 0 lets TakePress judge
  // the next press. On the arrow, the flags hand over to the flight: QZMove starts the height
  // check in OnFrame, and FingerTwo makes StartGuide choose its second level-1 path.
  if (manager->QZGuid) {
    if (!aimed) {
      StartGuide();
      step = 0;
      return false;
    }
    manager->FingerTwo = true;
    manager->QZGuid = false;
    manager->QZMove = true;
    manager->QZToWp = true;
    if (panel && panel->qzArrow) panel->qzArrow->Owner().SetActive(false);
    if (panel && panel->mask) panel->mask->Owner().SetActive(false);
    HideGuid();
    return true;
  }
  // The throw after the freeze: a release off the arrow is swallowed and the aim switched off, one
  // on the arrow clears the guide and goes through.
  if (manager->QZAttack) {
    if (!aimed) {
      if (aim) aim->Owner().SetActive(false);
      return false;
    }
    HideGuid();
    return true;
  }
  return true;
}

HRX_REGISTER(CamFollow);
HRX_REGISTER(GamePanel);
HRX_REGISTER(GuidePanel);

}  // namespace mq::ZazudoviZidavi
