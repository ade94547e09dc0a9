/*
 * Runs a timed tapping round as a state machine: the manager owns the flow, and a target only
 * passes its button's click to Hit. Set-up collects the spots and fires the first trigger; from
 * there a pause, the countdown in OnFrame and the hit count drive the states. Spawning, hitting
 * and the end states share the list of targets that are out, which tells what spots are taken,
 * what taps count and what must go back to the pool.
 */
#include "sample/logic/qo_targets.h"

#include <algorithm>

#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace Game {

HRX_REGISTER(QoTargetsMgr);
HRX_REGISTER(QoTarget);

void QoTargetsMgr::Describe(platform::Type<QoTargetsMgr>& type) {
  type.Field("hitsToWin", &QoTargetsMgr::hitsToWin)
      .Field("seconds", &QoTargetsMgr::seconds)
      .Field("targetsAtOnce", &QoTargetsMgr::targetsAtOnce)
      .Field("readySeconds", &QoTargetsMgr::readySeconds)
      .Field("targetPool", &QoTargetsMgr::targetPool)
      .Field("effectName", &QoTargetsMgr::effectName)
      .Field("soundName", &QoTargetsMgr::soundName);
}

void QoTargetsMgr::OnCreate() {
  SingletonBase::OnCreate();
  fsm_ = std::make_unique<Zel::Fsm::NFsm<std::string, std::string>>("enter");
  // The callbacks hold this handle instead of a bare pointer and test it first, so one that runs
  // after the manager is gone does nothing.
  const platform::Handle<QoTargetsMgr> self(this);
  fsm_->Configure("enter").Permit("tLoaded", "ready");
  fsm_->Configure("ready").Permit("tBeginRun", "running").OnEntry([self] {
    if (self) platform::Routines::Start(self.Get(), self->BeginAfterPause(), "BeginAfterPause");
  });
  // The win trigger is refused until the hits suffice: with 6 to win, the fifth hit leaves the
  // state alone and the sixth moves it to "won".
  fsm_->Configure("running")
      .PermitIf("tWin", "won", [self] { return self && self->hits_ >= self->hitsToWin; })
      .Permit("tTimeUp", "lost")
      .OnEntry([self] {
        if (!self) return;
        self->remaining_ = self->seconds;
        for (int i = 0; i < self->targetsAtOnce; ++i) self->SpawnTarget();
      });
  for (const char* end : {"won", "lost"}) {
    fsm_->Configure(end).OnEntry([self, won = std::string(end) == "won"] {
      if (!self) return;
      for (auto& target : self->out_) {
        if (target) Zel::ZelGame::ReturnObject(&target->Owner(), true);
      }
      self->out_.clear();
      auto* root = Zel::ZelGame::Instance();
      const zel::Action& result = root ? (won ? root->onWin : root->onFail) : zel::Action();
      if (result) result();
    });
  }
  fsm_->OnTransitioned([self](const auto& t) {
    if (!self) return;
    platform::Console::Info("Target pop: " + t.Source + " -> " + t.Destination + " (" + t.Trigger + ")");
    self->ShowTexts();
  });
}

void QoTargetsMgr::OnFirstFrame() {
  if (started_) return;
  started_ = true;
  platform::Routines::Start(this, ReportReadyLate(), "ReportReadyLate");
  const platform::Handle<QoTargetsMgr> self(this);
  Zel::ZelGame::RegisterOnAsyncInited([self] {
    if (self) self->SetUp();
  });
}

platform::Task<void> QoTargetsMgr::ReportReadyLate() {
  for (int i = 0; i < kReadyAfterFrames; ++i) co_await platform::NextFrame();
  SetAysncInitBool(true);
}

platform::Task<void> QoTargetsMgr::BeginAfterPause() {
  co_await platform::WaitSeconds(readySeconds);
  fsm_->TryFire("tBeginRun");
}

platform::Text* QoTargetsMgr::Label(const char* path) const {
  auto* root = Zel::ZelGame::Instance();
  platform::Transform* found = root ? root->Transform().Find(path) : nullptr;
  return found ? found->Owner().GetComponent<platform::Text>() : nullptr;
}

void QoTargetsMgr::SetUp() {
  RestoreSpots();
  fsm_->TryFire("tLoaded");
}

// The level keeps its spots as records; the restore pass makes one spot for each and places it.
void QoTargetsMgr::RestoreSpots() {
  auto* root = Zel::ZelGame::Instance();
  auto found = zel::detail::FindAllInScene(platform::TypeOf<Zel::Level::ZelLevel>(), false);
  // SetUp still fires its trigger after this return; with no spots, no target comes out and the
  // countdown ends the round as lost.
  if (!root || found.empty()) {
    platform::Console::Error("Target pop: no level to restore");
    return;
  }
  auto* level = static_cast<Zel::Level::ZelLevel*>(found.front());
  level_ = level;
  level->NewGuid();
  const platform::Handle<QoTargetsMgr> self(this);
  const platform::Handle<Zel::Level::ZelLevel> where(level);
  level->onFromData.Add([self, where] {
    if (!self || !where || !where->LevelObjects) return;
    for (const auto& record : *where->LevelObjects) {
      if (!record.refer) continue;
      // The callback takes its own copy of the record, so it does not depend on the loop variable
      // if it runs later, and it tests the level again for the same reason.
      record.refer->InitReferAndGen(nullptr, [where, record](platform::SceneObject& made) {
        auto* object = made.GetComponent<Zel::Level::ZelLevelObject>();
        if (!object || !where) return;
        object->FromData(*where, record);
      });
    }
  });
  level->FromData();
  level->ScanLevelObjectsRuntime();
  spots_.clear();
  for (const auto& [name, objects] : level->allLevelObject) {
    for (const auto& object : objects) {
      if (object) spots_.emplace_back(&object->Transform());
    }
  }
  platform::Console::Info(platform::Format("Target pop: level {0} with {1} spots", level->levelGuid,
                                           static_cast<int>(spots_.size())));
}

void QoTargetsMgr::SpawnTarget() {
  std::vector<platform::Transform*> free;
  for (const auto& spot : spots_) {
    if (!spot) continue;
    const bool taken = std::any_of(out_.begin(), out_.end(), [&spot](const auto& t) { return t && t->spot == spot; });
    if (!taken) free.push_back(spot.Get());
  }
  // There may be fewer spots than targets wanted: with one spot and two targets at once, the
  // second call finds the spot taken and leaves here.
  if (free.empty()) return;
  platform::Transform* spot = free[static_cast<std::size_t>(platform::Random::Shared().Range(0, static_cast<int>(free.size())))];
  auto* target = Zel::ZelGame::PoolObject<QoTarget>(targetPool, spot->Position(), spot->Rotation(), spot);
  if (!target) return;
  // Taken spots are recognised by this field, so it must be set before the next spawn looks for a
  // free one.
  target->spot = spot;
  out_.emplace_back(target);
}

void QoTargetsMgr::Hit(QoTarget& target) {
  if (!fsm_ || fsm_->State() != "running") return;
  const auto it = std::find(out_.begin(), out_.end(), platform::Handle<QoTarget>(&target));
  // A target that was already hit has left the list, so a second tap on it adds nothing.
  if (it == out_.end()) return;
  // Leaving the list frees the spot, so the replacement spawned below may land on it again.
  out_.erase(it);
  ++hits_;
  const platform::Vector3 at = target.Transform().Position();
  if (auto* sfx = Zel::ZelGame::GetMgr<Zel::PolySfxMgr>()) sfx->PlaySfxForAWhile(soundName, 0.4f);
  if (auto* vfx = Zel::ZelGame::GetMgr<Zel::PolyVfxMgr>()) vfx->PlayVfxForAWhile(effectName, 0.8f, at, {1, 0, 0, 0});
  Zel::ZelGame::ReturnObject(&target.Owner(), true);
  // A refused trigger means the round goes on, so a new target replaces the hit one; on a win the
  // end state returns those still out.
  if (!fsm_->TryFire("tWin")) SpawnTarget();
  ShowTexts();
}

void QoTargetsMgr::OnFrame() {
  if (!fsm_ || fsm_->State() != "running") return;
  // The clamp keeps the clock from showing a negative time: with 0.02 s left and a frame of 0.05 s
  // it gives 0, and the round is lost in this same frame.
  remaining_ = std::max(0.0f, remaining_ - static_cast<float>(platform::Time::Delta()));
  if (remaining_ <= 0) fsm_->TryFire("tTimeUp");
  ShowTexts();
}

void QoTargetsMgr::ShowTexts() {
  const std::string state = fsm_->State();
  if (auto* score = Label("Board/Hud/Score")) score->SetText(platform::Format("Hits {0} / {1}", hits_, hitsToWin));
  if (auto* clock = Label("Board/Hud/Clock")) {
    // Until the round starts remaining_ is still 0, so the full time is shown instead.
    const bool before = state == "enter" || state == "ready";
    clock->SetText(platform::Format("{0:F1} s", static_cast<double>(before ? seconds : remaining_)));
  }
  if (auto* banner = Label("Board/Banner")) {
    if (state == "ready") banner->SetText("Tap the targets!");
    else if (state == "won") banner->SetText("Well done!");
    else if (state == "lost") banner->SetText("Time is up");
    else banner->SetText("");
  }
}

void QoTarget::OnCreate() {
  if (auto* button = GetComponent<platform::Button>()) button->onClick.Add(platform::Bind(this, &QoTarget::OnTap));
}

void QoTarget::OnDestroy() {
  // Must name the same object and method as the Add in OnCreate, or the button would keep the
  // binding.
  if (auto* button = GetComponent<platform::Button>()) button->onClick.Remove(platform::Bind(this, &QoTarget::OnTap));
}

void QoTarget::OnTap() {
  if (auto* manager = Zel::ZelGame::GetMgr<QoTargetsMgr>()) manager->Hit(*this);
}

}  // namespace Game
