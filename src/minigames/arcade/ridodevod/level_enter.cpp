/*
 * Runs one level from its setup to its single result. Init reads the ring masks, puts up the guide
 * or the start tip and then raises the Init event. Guide steps and the hold page stop play by
 * setting the time scale to 0 and release it with 1. Whichever of GameFail and DelaySuccess comes
 * first clears gameFlag, which shuts out the other, and the result leaves through the action
 * table.
 */
#include "minigames/arcade/ridodevod/level_enter.h"

#include "minigames/arcade/ridodevod/event_mgr.h"
#include "minigames/arcade/ridodevod/level_file.h"
#include "platform/assets/asset.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::RidoDevod {
namespace {

constexpr int kPlayFrameRate = 60;
constexpr float kSuccessDelay = 1.0f;
constexpr int kFirstGuideLevel = 1;
constexpr int kSecondGuideLevel = 2;
constexpr std::size_t kHoldPage = 2;
constexpr std::size_t kFirePage = 3;

platform::RunLocal<platform::Handle<RidoDevodLevelEnter>> g_ins;

void Show(const platform::Handle<platform::Transform>& transform, bool shown) {
  if (platform::Transform* t = transform.Get()) t->Owner().SetActive(shown);
}

}  // namespace

HRX_REGISTER(RidoDevodLevelEnter);

void RidoDevodLevelEnter::Describe(platform::Type<RidoDevodLevelEnter>& type) {
  type.Field("levelTitle", &RidoDevodLevelEnter::levelTitle)
      .Field("levelParent", &RidoDevodLevelEnter::levelParent)
      .Field("tempCamera", &RidoDevodLevelEnter::tempCamera)
      .Field("tempMainCamera", &RidoDevodLevelEnter::tempMainCamera)
      .Field("tempCanvas", &RidoDevodLevelEnter::tempCanvas)
      .Field("startTip", &RidoDevodLevelEnter::startTip)
      .Field("guideTrans", &RidoDevodLevelEnter::guideTrans)
      .Field("guideAnimator", &RidoDevodLevelEnter::guideAnimator)
      .Field("levelId", &RidoDevodLevelEnter::levelId)
      .Field("pauseFlag", &RidoDevodLevelEnter::pauseFlag)
      .Field("guideIndex", &RidoDevodLevelEnter::guideIndex)
      .Field("gameFlag", &RidoDevodLevelEnter::gameFlag);
}

RidoDevodLevelEnter* RidoDevodLevelEnter::Ins() { return g_ins->Get(); }

void RidoDevodLevelEnter::OnCreate() {
  // The first live entry keeps the slot; a later one takes it only once that entry is gone.
  if (!g_ins->IsAlive()) *g_ins = platform::Handle<RidoDevodLevelEnter>(this);
  originFrameRate = platform::FrameLoop::TargetFrameRate();
  platform::FrameLoop::SetTargetFrameRate(kPlayFrameRate);
}

void RidoDevodLevelEnter::OnDestroy() {
  // A hint may have left the clock at 0. The scale is global, so it would stay frozen for whatever
  // runs next.
  platform::Time::SetScale(1);
  // The delayed win and the delayed removals carry this object as their target, so they end with
  // it.
  platform::Tweens::Kill(*this);
  platform::FrameLoop::SetTargetFrameRate(originFrameRate);
  EventMgr::DelEventAll();
}

void RidoDevodLevelEnter::Init(int level, MiniGameCommon::ActionTable controls, platform::Object* textAsset) {
  btnNames = std::move(controls);
  levelId = level;
  // A null or non-text asset skips the reading, and the level starts with the masks and shape it
  // already has.
  if (auto* text = dynamic_cast<platform::TextAsset*>(textAsset)) {
    LevelFile file = ParseLevelFile(text->Text());
    // Masks are appended to those already in the list, whereas a shape name that is already set
    // wins over the file's.
    for (auto& mask : file.brickList) brickList.push_back(std::move(mask));
    if (shapeName.empty()) shapeName = std::move(file.shapeName);
  }
  if (platform::Text* title = levelTitle.Get()) title->SetText(platform::FormatInt(levelId));
  if (levelId == kSecondGuideLevel) {
    // Level 2 gets only the overlay here; its pages are raised later by SetGuide and
    // ShowGuideStop.
    Show(guideTrans, true);
  } else if (levelId == kFirstGuideLevel) {
    SetAnimator();
    Show(guideTrans, true);
    ShowPage(0, true);
  } else {
    Show(startTip, true);
  }
  // Raised last, so the level number, masks and shape are in place for whoever handles it.
  EventMgr::ExecuteEvent(std::string(EventName(EventEnum::Init)), nullptr);
}

void RidoDevodLevelEnter::SetAnimator() {
  platform::Animator* animator = guideAnimator.Get();
  if (animator == nullptr) return;
  // The guide holds the game clock at 0, and an animation on scaled time would freeze with it.
  animator->updateMode = platform::AnimatorUpdateMode::UnscaledTime;
  animator->Play("guide1", 0);
}

void RidoDevodLevelEnter::HideTip() { Show(startTip, false); }

void RidoDevodLevelEnter::ShowPage(std::size_t page, bool shown) {
  platform::Transform* guide = guideTrans.Get();
  if (guide != nullptr && page < guide->ChildCount()) guide->GetChild(page).Owner().SetActive(shown);
}

bool RidoDevodLevelEnter::PageShown(std::size_t page) const {
  const platform::Transform* guide = guideTrans.Get();
  return guide != nullptr && page < guide->ChildCount() && guide->GetChild(page).Owner().ActiveSelf();
}

// Level 1, counting from guideIndex 1: the first call hides page 0, the second shows page 1 and
// stops the clock, the third restarts it and closes the overlay, so later calls return early.
// Level 2: the first call shows the fire page and stops the clock, the second undoes both. Its
// overlay stays active because the hold page sits under it, and further calls only count up.
void RidoDevodLevelEnter::SetGuide() {
  platform::Transform* guide = guideTrans.Get();
  if (guide == nullptr || !guide->Owner().ActiveSelf()) return;
  if (levelId == kFirstGuideLevel) {
    if (guideIndex == 1) {
      ShowPage(0, false);
    } else if (guideIndex == 2) {
      ShowPage(1, true);
      platform::Time::SetScale(0);
    } else {
      platform::Time::SetScale(1);
      ShowPage(1, false);
      guide->Owner().SetActive(false);
    }
  } else if (levelId == kSecondGuideLevel) {
    if (guideIndex == 1) {
      ShowPage(kFirePage, true);
      platform::Time::SetScale(0);
    } else if (guideIndex == 2) {
      ShowPage(kFirePage, false);
      platform::Time::SetScale(1);
    }
  }
  ++guideIndex;
}

void RidoDevodLevelEnter::ShowGuideStop(bool flag) {
  if (flag) {
    // No hold once the level has its result, nor while the clock is already stopped: releasing the
    // hold would otherwise restart the clock under another hint.
    if (gameFlag && platform::Time::Scale() != 0 && !PageShown(kHoldPage)) {
      ShowPage(kHoldPage, true);
      platform::Time::SetScale(0);
    }
    return;
  }
  // Restarts the clock only if the hold page is up, so a press leaves other hints' stops alone.
  if (PageShown(kHoldPage)) {
    ShowPage(kHoldPage, false);
    platform::Time::SetScale(1);
  }
}

void RidoDevodLevelEnter::RunControl(const std::string& name) {
  // A name that is absent or has an empty action is silently ignored.
  if (const auto* control = btnNames.Find(name); control != nullptr && *control) (*control)();
}

void RidoDevodLevelEnter::GameFail() {
  if (!gameFlag) return;
  gameFlag = false;
  RunControl("Fail");
  platform::Console::Info("游戏失败***");
}

void RidoDevodLevelEnter::DelaySuccess() {
  if (!gameFlag) return;
  // Cleared now rather than after the delay, so a crash during that second cannot turn the win
  // into a failure.
  gameFlag = false;
  const platform::Handle<RidoDevodLevelEnter> self(this);
  platform::Tweens::DelayedCall(kSuccessDelay, [self] {
    if (RidoDevodLevelEnter* entry = self.Get()) entry->GameSuccess();
  }).SetTarget(platform::Handle<platform::Object>(*this));
}

void RidoDevodLevelEnter::GameSuccess() { RunControl("Finish"); }

void RidoDevodLevelEnter::DelayRemove(float delay, platform::SceneObject* obj) {
  const platform::Handle<platform::SceneObject> target(obj);
  // The tween changes nothing and serves as a timer. The handle lets the object disappear earlier
  // by other means.
  platform::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, delay, platform::Handle<platform::Object>(*this))
      .OnComplete([target] {
        if (platform::SceneObject* dead = target.Get()) platform::SceneObject::Destroy(dead);
      });
}

}  // namespace mq::RidoDevod
