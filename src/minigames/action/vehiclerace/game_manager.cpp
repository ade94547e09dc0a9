/*
 * Builds a race from three asynchronous loads, starts it on a tap and takes it to its end or back
 * to the beginning. OnInit asks for the loads, each callback reports to Count, and the third one
 * hands the runners to the level. A serial number ties callbacks to the OnInit that asked for
 * them, and the load count together with the state decides whether a tap may start the race. The
 * end of a race goes out over the event bus, where the end views pick it up.
 */
#include "minigames/action/vehiclerace/game_manager.h"

#include "minigames/action/vehiclerace/entry.h"
#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/race_camera.h"
#include "minigames/action/vehiclerace/track.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(GameManager);

namespace {
platform::RunLocal<platform::Handle<GameManager>> g_game;
}  // namespace

GameManager* GameManager::Instance() { return g_game->Get(); }

Player* GameManager::RunnerPlayer() const {
  const platform::SceneObject* runner = runner_.Get();
  return runner ? runner->GetComponent<Player>() : nullptr;
}

Player* GameManager::AiPlayerRunner() const {
  const platform::SceneObject* runner = aiRunner_.Get();
  return runner ? runner->GetComponent<Player>() : nullptr;
}

void GameManager::OnCreate() {
  platform::SceneObject::MarkPersistent(Owner());
  *g_game = this;
  state_ = GameState::Idle;
  for (platform::Transform* child : Transform().Children()) {
    if (auto* camera = child->Owner().GetComponentInChildren<platform::Camera>(true)) {
      camera_ = camera;
      break;
    }
  }
  uiRoot_ = Transform().Find("UI");
  if (platform::Transform* ui = uiRoot_.Get()) hud_ = ui->Owner().GetComponentInChildren<LevelView>(true);
  loadCount_ = 0;
}

void GameManager::OnDestroy() {
  BaseEntity::OnDestroy();
  // Another manager may have registered itself by now, so only this one's own registration is
  // cleared.
  if (g_game->Get() == this) g_game->Reset();
}

void GameManager::OnInit() {
  const std::int32_t level = VuvozIvarIrezovoEnter::Instance().Level();
  try {
    levelRow_ = StaticPool::LevelRow(level);
  } catch (const platform::Error& error) {
    platform::Console::Error("VuvozIvarIrezovo: level " + std::to_string(level) +
                             " has no level table: " + error.what());
    // Without this the row of an earlier level would stay in place and LoadLevel would go on with
    // it. Both failures return before any load is asked for, so the count cannot reach three.
    levelRow_ = nullptr;
    return;
  }
  if (!levelRow_) {
    platform::Console::Error("VuvozIvarIrezovo: the level table has no row for level " + std::to_string(level));
    return;
  }
  if (platform::Camera* camera = camera_.Get())
    camera->backgroundColor = ParseHtmlColor("#" + levelRow_->m_cameraColor);
  platform::RenderSettings::SetFogColor(ParseHtmlColor("#" + levelRow_->m_fogColor));

  // Example: a runner asked for under serial 1 arrives after a reset has moved the serial to 2.
  // Its callback returns before Instantiate and Count, so it neither leaves a stray object nor
  // adds to the new count. The handle covers the other case, a manager destroyed while the load
  // was under way.
  const std::uint64_t serial = ++loadSerial_;
  const platform::Handle<GameManager> self(this);
  const auto runnerLoaded = [self, serial](bool ai) {
    return [self, serial, ai](platform::Object* asset) {
      GameManager* game = self.Get();
      if (!game || game->loadSerial_ != serial) return;
      platform::SceneObject* made = Instantiate(asset);
      if (!made) platform::Console::Error("VuvozIvarIrezovo: no runner template");
      // The runner is switched off as soon as it is built, since the level and the other runner
      // may still be loading.
      if (made) made->SetActive(false);
      (ai ? game->aiRunner_ : game->runner_) = made;
      // A missing runner is counted too, so that the third load still reaches the check in Count.
      // There a missing player runner stops the start, while a missing AI runner is passed on as
      // null.
      game->Count();
    };
  };
  ResMgr::Instance().LoadAsync<platform::Object>(RacePaths::Element("airunner"), runnerLoaded(true));
  ResMgr::Instance().LoadAsync<platform::Object>(RacePaths::Element("runner"), runnerLoaded(false));
  LoadLevel();
}

void GameManager::LoadLevel() {
  if (!levelRow_) return;
  // The serial is read and not advanced, which keeps the level in the same batch as the runners
  // asked for just before.
  const std::uint64_t serial = loadSerial_;
  const std::string path = RacePaths::Level(levelRow_->m_lv);
  const platform::Handle<GameManager> self(this);
  ResMgr::Instance().LoadAsync<platform::Object>(path, [self, serial, path](platform::Object* asset) {
    GameManager* game = self.Get();
    if (!game || game->loadSerial_ != serial) return;
    platform::SceneObject* made = Instantiate(asset, &game->Transform());
    if (!made || !made->GetComponent<Level>()) {
      // Without its level the race cannot start: the entry stays LOADING.
      platform::Console::Error("VuvozIvarIrezovo: no level template at " + path);
      // An object without a Level component is of no use to the race and would otherwise stay
      // under the game root.
      if (made) platform::SceneObject::Destroy(made);
      return;
    }
    game->levelObject_ = made;
    game->curLevel_ = made->GetComponent<Level>();
    game->Count();
  });
}

void GameManager::Count() {
  ++loadCount_;
  // The loads may arrive in any order; the start runs once, on the third.
  if (loadCount_ != kLoads) return;
  platform::SceneObject* runner = runner_.Get();
  Level* level = curLevel_.Get();
  if (!runner || !level) {
    platform::Console::Error("VuvozIvarIrezovo: the race cannot start without its runner and level");
    return;
  }
  VuvozIvarIrezovoEnter::Instance().AllResourceLoadComplete();
  level->InitPlayer(*runner, aiRunner_.Get());
}

bool GameManager::GuideShown() const {
  const platform::Transform* ui = uiRoot_.Get();
  const platform::Transform* guide = ui ? ui->Find("guide") : nullptr;
  return guide && guide->Owner().ActiveInHierarchy();
}

void GameManager::OnFrame() {
  // Taps before the third load are ignored, as there is no complete race to start yet.
  if (loadCount_ != kLoads || state_ != GameState::Idle) return;
  if (!PrimaryPointer::Down() || !GuideShown()) return;
  StartGame();
}

// The state is left as it is. What keeps a second tap from starting the intro again is the hidden
// guide, which OnFrame asks for before it calls this.
void GameManager::StartGame() {
  if (state_ == GameState::End) return;
  if (platform::Camera* camera = camera_.Get()) {
    if (auto* intro = camera->GetComponent<CameraAnimatorController>()) intro->OnStartGame();
  }
  DestroyGuide();
}

void GameManager::ShowGuide() {
  const platform::Transform* ui = uiRoot_.Get();
  if (platform::Transform* guide = ui ? ui->Find("guide") : nullptr) guide->Owner().SetActive(true);
}

void GameManager::DestroyGuide() {
  const platform::Transform* ui = uiRoot_.Get();
  // The guide is only deactivated, so ShowGuide can bring it back after a reset.
  if (platform::Transform* guide = ui ? ui->Find("guide") : nullptr) guide->Owner().SetActive(false);
}

void GameManager::CheckProgress(platform::Transform& runner) {
  Level* level = curLevel_.Get();
  LevelView* hud = hud_.Get();
  if (!level || !hud) return;
  const float total = level->TotalDistance();
  // A track without length has nothing to show progress along.
  hud->UpdateProgress(total > 0 ? level->CalculateCurDistance(runner) / total : 0.0f);
}

float GameManager::GetCurDistance(platform::Transform& runner) const {
  const Level* level = curLevel_.Get();
  return level ? level->CalculateCurDistance(runner) : 0.0f;
}

bool GameManager::CheckIsAiLevel() const {
  const Level* level = curLevel_.Get();
  return level && level->IsAiLevel();
}

void GameManager::OnUpdateSpeed(float oldSpeed, float newSpeed, bool up) {
  if (LevelView* hud = hud_.Get()) hud->OnUpdateSpeed(oldSpeed, newSpeed, up);
}

void GameManager::OnReset() {
  ShowGuide();
  platform::Camera* camera = camera_.Get();
  if (camera) {
    if (auto* intro = camera->GetComponent<CameraAnimatorController>()) intro->OnReset();
  }
  // In Idle the level and the runners, loaded or still loading, are kept for the coming start, so
  // only the guide and the camera intro are put back. After that the race is torn down and loaded
  // again.
  if (state_ == GameState::Idle) return;
  if (camera) {
    if (auto* follow = camera->GetComponent<FollowCamera>()) follow->OnReset();
  }
  if (LevelView* hud = hud_.Get()) hud->OnReset();
  if (platform::Transform* ui = uiRoot_.Get()) {
    for (GameEndView* view : ui->Owner().GetComponentsInChildren<GameEndView>(true)) view->OnReset();
  }
  // The runners lie under the level and go with it.
  platform::SceneObject::Destroy(levelObject_.Get());
  levelObject_.Reset();
  curLevel_.Reset();
  runner_.Reset();
  aiRunner_.Reset();
  // The count must be back at zero before OnInit asks for new loads, or Count would not meet three
  // at the right moment.
  loadCount_ = 0;
  OnInit();
  state_ = GameState::Idle;
}

void GameManager::Success() {
  // The state changes before the broadcast, so a listener that asks for it already sees End.
  state_ = GameState::End;
  EventManager::Instance().Broadcast(RaceEvent::kWon);
}

void GameManager::Fail() {
  state_ = GameState::End;
  EventManager::Instance().Broadcast(RaceEvent::kLost);
}

void GameManager::Close() {
  if (!Owner().IsDestroyed() && !IsDestroyedEntity()) platform::SceneObject::Destroy(&Owner());
}

void GameManager::OnClickReset() {
  if (state_ == GameState::End) return;
  // The reset goes through the entry and not straight to OnReset, because the entry also puts back
  // a time scale that its Pause had set to 0.
  VuvozIvarIrezovoEnter::Instance().Reset();
}

// Leaving counts as a loss: Fail broadcasts kLost. The check on End makes a second tap, or one
// after the finish, do nothing.
void GameManager::OnClickGoBack() {
  if (state_ == GameState::End) return;
  state_ = GameState::End;
  Fail();
}

}  // namespace mq::VuvozIvarIrezovo
