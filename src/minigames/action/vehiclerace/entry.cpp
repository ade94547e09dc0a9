/*
 * Connects the host's calls to the race: it loads the prefabs, starts the game manager and passes
 * on success, failure, reset and close. Open makes four requests, and the answer for the game
 * template creates the root object and initialises its manager. Two process-wide settings are
 * borrowed along the way, the physics contact offset and the time scale, and Close gives both
 * back. Calls that need the manager skip it while none exists.
 */
#include "minigames/action/vehiclerace/entry.h"

#include "minigames/action/vehiclerace/game_manager.h"
#include "minigames/action/vehiclerace/race_physics.h"
#include "platform/core/console.h"
#include "platform/scene/frame_loop.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(VuvozIvarIrezovoEnter);

void VuvozIvarIrezovoEnter::Describe(platform::Type<VuvozIvarIrezovoEnter>& type) {
  MiniGameCommon::DescribeInstance(type);
}

// Measured on the real-time clock, so setting the time scale to 0 does not stop it.
double VuvozIvarIrezovoEnter::Elapsed() const { return platform::Time::RealSinceStartup() - openTime_; }

void VuvozIvarIrezovoEnter::Open(int level, Loader newLoader, Messager newMessager) {
  // Runs only if SetupNetAPI came before Open; the answer is ignored.
  if (netGetter_) netGetter_(std::string(kGameType), [](const std::string&) {});
  // A second Open without Close keeps the host's value: the offset in force now is the race's own.
  if (!savedContactOffset_) savedContactOffset_ = RacePhysics::DefaultContactOffset();
  RacePhysics::SetDefaultContactOffset(kContactOffset);
  BeginOpen(level, newLoader, std::move(newMessager));
  // The loader, the start time and the counter are set before the first request, because a loader
  // may answer at once and the callbacks would then run inside Open.
  ResMgr::Instance().SetLoadFun(newLoader);
  openTime_ = platform::Time::RealSinceStartup();
  loadCounter_ = 0;

  // An answer can arrive after this entry is destroyed; the handle then yields null and the answer
  // is ignored.
  const platform::Handle<VuvozIvarIrezovoEnter> self(this);
  // The label is captured as a bare pointer, so it must outlive the load; string literals do.
  const auto preload = [self](const char* what) {
    return [self, what](platform::Object*) {
      if (auto* entry = self.Get()) entry->OnPreloaded(what);
    };
  };
  Request(RacePaths::Element("airunner"), preload("airunnerLoadTime:"));
  Request(RacePaths::Element("runner"), preload("runnerLoadTime:"));
  // Level 3 asks for ".../levels/level3.prefab".
  Request(RacePaths::Level("level" + std::to_string(level)), preload("levelLoadTime:"));
  Request(RacePaths::Element("game"), [self](platform::Object* asset) {
    if (auto* entry = self.Get()) entry->OnGameTemplate(asset);
  });
}

void VuvozIvarIrezovoEnter::OnPreloaded(const char* what) {
  platform::Console::Info(what + TimeSpanText(Elapsed()));
  // The total time is logged by whichever of the four answers comes last, three preloads and the
  // game template. Failed loads count as well.
  if (++loadCounter_ == 4) platform::Console::Info("loadTIme2:" + TimeSpanText(Elapsed()));
}

void VuvozIvarIrezovoEnter::OnGameTemplate(platform::Object* asset) {
  // Removes the root of an earlier Open, so that two games do not run side by side.
  if (platform::SceneObject* previous = gameRoot_.Get()) platform::SceneObject::Destroy(previous);
  gameRoot_.Reset();
  platform::SceneObject* root = Instantiate(asset);
  if (!root) {
    platform::Console::Error("VuvozIvarIrezovo: no game template at " + RacePaths::Element("game"));
  } else {
    // Stored before OnInit, so the root is already known here while the manager initialises.
    gameRoot_ = root;
    if (GameManager* game = root->GetComponent<GameManager>()) {
      game->OnInit();
    } else {
      platform::Console::Error("VuvozIvarIrezovo: the game template has no game manager");
    }
  }
  if (++loadCounter_ == 4) platform::Console::Info("loadTIme2:" + TimeSpanText(Elapsed()));
}

void VuvozIvarIrezovoEnter::AllResourceLoadComplete() { state = GAME_STATE::PLAYING; }

void VuvozIvarIrezovoEnter::Success() {
  MiniGameCommon::LogCall("Success");
  // The result is reported before the manager's Success runs; Fail does it the other way round.
  FinishWith(true, false);
  if (GameManager* game = GameManager::Instance()) game->Success();
}

void VuvozIvarIrezovoEnter::Fail() {
  if (GameManager* game = GameManager::Instance()) game->Fail();
  MiniGameCommon::LogCall("Fail");
  FinishWith(false, false);
}

void VuvozIvarIrezovoEnter::Reset() {
  MiniGameCommon::LogCall("Reset");
  // A reset out of a pause must undo the zero time scale, or the new run would stand still.
  RestorePausedTimeScale();
  state = GAME_STATE::PLAYING;
  if (GameManager* game = GameManager::Instance()) game->OnReset();
}

void VuvozIvarIrezovoEnter::Pause() {
  MiniGameCommon::LogCall("Pause");
  state = GAME_STATE::PAUSE;
  // A second Pause finds the scale at 0 and skips this, so the saved value survives: 0.5 stays 0.5
  // instead of being overwritten by 0.
  if (platform::Time::Scale() > 0) {
    savedTimeScale_ = platform::Time::Scale();
    platform::Time::SetScale(0);
    pausedTimeScale_ = true;
  }
}

void VuvozIvarIrezovoEnter::Resume() {
  MiniGameCommon::LogCall("Resume");
  state = GAME_STATE::PLAYING;
  if (savedTimeScale_ > 0) platform::Time::SetScale(savedTimeScale_);
  pausedTimeScale_ = false;
}

void VuvozIvarIrezovoEnter::RestorePausedTimeScale() {
  // Only a time scale that this entry's Pause set to 0 and that nobody changed since.
  if (pausedTimeScale_ && platform::Time::Scale() == 0 && savedTimeScale_ > 0) platform::Time::SetScale(savedTimeScale_);
  pausedTimeScale_ = false;
}

void VuvozIvarIrezovoEnter::Close() {
  MiniGameCommon::LogCall("Close");
  CloseWith();
  RestorePausedTimeScale();
  // The manager is closed while the root handle is still set; the handle is dropped only
  // afterwards.
  if (GameManager* game = GameManager::Instance()) game->Close();
  gameRoot_.Reset();
  if (savedContactOffset_) RacePhysics::SetDefaultContactOffset(*savedContactOffset_);
  // Emptied so that the next Open saves the host's offset afresh.
  savedContactOffset_.reset();
}

void VuvozIvarIrezovoEnter::SetupNetAPI(IFTinyNet::Setter setter, IFTinyNet::Getter getter) {
  netSetter_ = std::move(setter);
  netGetter_ = std::move(getter);
}

}  // namespace mq::VuvozIvarIrezovo
