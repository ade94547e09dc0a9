/*
 * Carries a game from the host's Open through level play to the result message. The entry object
 * asks the host's loader for shaders and template, copies the template and hands the controller
 * inside the copy a result sink. On its first frame that controller picks the saved skins and
 * starts the level whose index the entry stored beforehand. Its functions are static and share one
 * run-local state, so only the result message needs a live controller. A finished level flows back
 * through the sink to the entry, which reports to the host.
 */
#include "minigames/arcade/uxzuvodar/game_controller.h"

#include <algorithm>

#include "minigames/arcade/uxzuvodar/interface.h"
#include "minigames/arcade/uxzuvodar/level_controller.h"
#include "minigames/arcade/uxzuvodar/rules.h"
#include "minigames/arcade/uxzuvodar/scenery.h"
#include "minigames/arcade/uxzuvodar/services/audio_service.h"
#include "minigames/arcade/uxzuvodar/services/named_pools.h"
#include "minigames/arcade/uxzuvodar/services/skin_store.h"
#include "minigames/arcade/uxzuvodar/services/typed_preferences.h"
#include "platform/assets/asset.h"
#include "platform/assets/template.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/render/quality_settings.h"
#include "platform/render/shader.h"
#include "platform/scene/frame_loop.h"

namespace UxZuvoDar {

HRX_REGISTER(UxZuvoDarEnter);
HRX_REGISTER(GameController);

namespace {

// Changing one of these keys would make the game read another entry, so coins or skin choices
// saved under the old key would no longer be found.
constexpr Services::TypedPreference<std::int32_t> kCoins("CoinsCountID");
constexpr Services::TypedPreference<std::int32_t> kCarSkin("CarSkinID");
constexpr Services::TypedPreference<std::int32_t> kEnvironmentSkin("EnvironmentSkinID");

// Shared by the static functions of GameController. actualLevelId is an index into the level
// database, while currentLevelId is the running count, which may pass the end of the database:
// with 10 levels the count can stand at 12 while index 4 is played.
struct ControllerState {
  std::shared_ptr<GameAssets> assets;
  platform::Handle<GameController> instance;
  int currentLevelId = 0;
  int actualLevelId = 0;
  CarSkinProduct* characterSkinProduct = nullptr;
  EnvironmentSkinProduct* environmentSkinProduct = nullptr;
  bool startStage = false;
  bool winStage = false;
};
platform::RunLocal<ControllerState> g_controller;

// Falls back to an empty set when nothing is installed, so callers get a level count of 0 instead
// of a null. References into the installed set last only as long as that set is kept alive.
const GameAssets& Assets() {
  static const GameAssets kNone;
  return g_controller->assets ? *g_controller->assets : kNone;
}

// Accepts either a template or a plain scene object. Null, or an object of another type, fails
// both casts and gives null, which the caller has to check.
platform::SceneObject* Instantiate(platform::Object* loaded) {
  if (const auto* made = dynamic_cast<const platform::Template*>(loaded)) return &made->Instantiate();
  if (const auto* object = dynamic_cast<const platform::SceneObject*>(loaded)) {
    return &platform::SceneObject::Clone(*object, nullptr, object->Name() + "(Clone)");
  }
  return nullptr;
}

// A random level index other than `previous`; the only index when there is one level.
int DrawOtherLevel(int count, int previous) {
  // With a single level there is no other index to draw, so the loop below could spin forever. A
  // count of 0 also ends here, and StartLevel then returns on the empty database.
  if (count <= 1) return 0;
  int drawn = previous;
  while (drawn == previous) drawn = platform::Random::Shared().Range(0, count);
  return drawn;
}

// The third value is fixed by the outcome and is not the number of coins the level paid. The list
// lives only during the call and is passed by pointer, so a receiver that needs it later must copy
// it.
void SendFinish(const mq::Messager& messager, bool won) {
  if (!messager) return;
  const std::vector<platform::Value> args =
      won ? std::vector<platform::Value>{true, true, 100} : std::vector<platform::Value>{false, false, 0};
  messager("Finish", &args);
}

// A host callback handed over as a value, called with values.
platform::ValueList CallValue(const platform::Value& callee, std::vector<platform::Value> args) {
  // A value that is not callable is passed over quietly. An Open by name without a loader
  // therefore gets no answers, and the entry stays in LOADING.
  if (!callee.Is<platform::ValueObjectRef>()) return {};
  const auto& ref = callee.As<platform::ValueObjectRef>();
  return ref ? ref->Call(args) : platform::ValueList{};
}

}  // namespace

// ---- UxZuvoDarEnter ----

void UxZuvoDarEnter::Describe(platform::Type<UxZuvoDarEnter>& type) {
  using V = platform::Value;
  using Args = std::span<const V>;
  // Wraps a method without arguments or result into the form that calls by name need: the
  // arguments are ignored and an empty value comes back.
  auto plain = [](void (UxZuvoDarEnter::*method)()) {
    return [method](UxZuvoDarEnter& entry, Args) {
      (entry.*method)();
      return V();
    };
  };
  type.Field("gameObj", &UxZuvoDarEnter::gameObj)
      .Method("Open",
              [](UxZuvoDarEnter& entry, Args args) {
                // Host levels count from 1, and OnTemplate subtracts one. A missing or non-integer
                // first argument thus plays the first level.
                const int level = !args.empty() && args[0].Is<std::int64_t>() ? int(args[0].As<std::int64_t>()) : 1;
                const V loader = args.size() > 1 ? args[1] : V();
                const V messager = args.size() > 2 ? args[2] : V();
                entry.Open(
                    level,
                    [loader](const std::string& path, std::function<void(platform::Object*)> done) {
                      // Held by shared pointer so that every copy of the callback refers to the
                      // same function object.
                      auto shared = std::make_shared<std::function<void(platform::Object*)>>(std::move(done));
                      CallValue(loader, {V(path), platform::ValueCallback::Make([shared](Args result) {
                                           // An answer that is empty or not an object id is still
                                           // passed on, as null, so that the receiving callback
                                           // can report the failed load.
                                           platform::Object* loaded = nullptr;
                                           if (!result.empty() && result[0].Is<platform::ObjectId>()) {
                                             loaded = platform::Object::Resolve(result[0].As<platform::ObjectId>());
                                           }
                                           if (*shared) (*shared)(loaded);
                                           return V();
                                         })});
                    },
                    [messager](const std::string& name, const std::vector<V>* values) {
                      CallValue(messager, {V(name), values ? V(platform::ValueList(*values)) : V()});
                    });
                return V();
              })
      .Method("State", [](UxZuvoDarEnter& entry, Args) { return V(entry.State()); })
      .Method("IsCarEnable", [](UxZuvoDarEnter& entry, Args) { return V(entry.IsCarEnable()); })
      .Method("Reset", plain(&UxZuvoDarEnter::Reset))
      .Method("Pause", plain(&UxZuvoDarEnter::Pause))
      .Method("Resume", plain(&UxZuvoDarEnter::Resume))
      .Method("Suspend", plain(&UxZuvoDarEnter::Suspend))
      .Method("Fail", plain(&UxZuvoDarEnter::Fail))
      .Method("Close", plain(&UxZuvoDarEnter::Close))
      .Method("SetAudioVolume", plain(&UxZuvoDarEnter::SetAudioVolume));
}

void UxZuvoDarEnter::Open(int levelId, mq::Loader loader, mq::Messager newMessager) {
  messager = std::move(newMessager);
  state = GAME_STATE::LOADING;
  loader_ = std::move(loader);
  if (!loader_) return;
  // Each Open takes a new number and Close takes one too. An answer whose number no longer matches
  // is dropped: if Open took 1 and Close made it 2, a template arriving late with 1 starts
  // nothing. The handle covers the other case, an entry that is gone by then.
  const std::uint64_t serial = ++openSerial_;
  const platform::Handle<UxZuvoDarEnter> self(this);
  // The shader texts are asked for first, each on its own, so that a loader that answers in order knows them before
  // the template's materials; one that never answers holds nothing back.
  for (const auto& [name, path] : kShaders) {
    // A shader registered by an earlier Open is not requested again.
    if (platform::Shader::Find(name)) continue;
    loader_(path, [self, serial, name, path](platform::Object* loaded) {
      UxZuvoDarEnter* entry = self.Get();
      if (!entry || entry->openSerial_ != serial) return;
      if (const auto* text = dynamic_cast<const platform::TextAsset*>(loaded)) {
        platform::Shader::Register(name, platform::Shader::CommonVertexSource(), text->Text(), {});
      } else {
        platform::Console::Error(std::string("UxZuvoDar: no shader text at ") + path);
      }
    });
  }
  loader_(kGamePath, [self, serial, levelId](platform::Object* loaded) {
    UxZuvoDarEnter* entry = self.Get();
    if (!entry || entry->openSerial_ != serial) return;
    entry->OnTemplate(loaded, levelId);
  });
}

// Only a successful copy moves the state to PLAYING; both error exits log and leave it as it was.
void UxZuvoDarEnter::OnTemplate(platform::Object* loaded, int levelId) {
  if (!loaded) {
    platform::Console::Error(std::string("UxZuvoDar: nothing was loaded at ") + kGamePath);
    return;
  }
  // A second Open without a Close: the earlier game goes whole, its environment and pools with it.
  if (gameObj) ClearGame();
  // Stored before the copy is made, because the new controller reads it on its first frame. Host
  // level 3 becomes index 2; host level 0 becomes -1, which OnFirstFrame raises to 0.
  GameController::ActualLevelId() = levelId - 1;
  gameObj = Instantiate(loaded);
  if (!gameObj) {
    platform::Console::Error(std::string("UxZuvoDar: no game template at ") + kGamePath);
    return;
  }
  gameObj->SetActive(true);
  if (auto* controller = gameObj->GetComponentInChildren<GameController>(true)) {
    // The sink holds a handle instead of a bare pointer, so a result that arrives after the entry
    // has gone is ignored.
    const platform::Handle<UxZuvoDarEnter> self(this);
    controller->SetMessageAction([self](const std::vector<platform::Value>& args) {
      if (UxZuvoDarEnter* entry = self.Get()) entry->OnMessage(args);
    });
  }
  state = GAME_STATE::PLAYING;
}

void UxZuvoDarEnter::Reset() {
  if (gameObj) GameController::ReplayLevel();
  platform::Console::Info("Reset");
  state = GAME_STATE::PLAYING;
}

void UxZuvoDarEnter::Pause() {
  platform::Time::SetScale(0);
  platform::Console::Info("Pause");
  state = GAME_STATE::PAUSE;
}

// Undoes both Pause, which stops the clock but leaves the game active, and Suspend, which
// deactivates the game but leaves the clock. It therefore needs no knowledge of which came before.
void UxZuvoDarEnter::Resume() {
  platform::Time::SetScale(1);
  if (gameObj) gameObj->SetActive(true);
  platform::Console::Info("Resume");
  state = GAME_STATE::PLAYING;
}

void UxZuvoDarEnter::Suspend() {
  if (gameObj) gameObj->SetActive(false);
  platform::Console::Info("Suspend");
  state = GAME_STATE::SUSPEND;
}

// Ends the round from the host's side without passing through GameController::FinishLevel, so no
// coins are paid. The game copy stays until Close or the next Open.
void UxZuvoDarEnter::Fail() {
  platform::Console::Info("Fail");
  SendFinish(messager, false);
  state = GAME_STATE::FINISH;
}

// The serial moves first so that loads still under way are dropped. The host is told last, when
// the game is gone and State already answers NONE.
void UxZuvoDarEnter::Close() {
  platform::Console::Info("Close");
  ++openSerial_;
  EndGame();
  state = GAME_STATE::NONE;
  if (messager) messager("Close", nullptr);
}

void UxZuvoDarEnter::SetAudioVolume() {
  platform::Console::Info("SetAudioVolume");
  GameAudioController::ApplySoundSetting();
}

void UxZuvoDarEnter::EndGame() {
  // A host that closes a paused game gets its clock back.
  platform::Time::SetScale(1);
  // The clock is restored above this check, so it also runs again when the game was paused before
  // a copy existed.
  if (!gameObj) return;
  ClearGame();
}

// Destruction is immediate because OnTemplate may copy the next template right after this returns,
// and the old objects must not still be there to be found. The handle is emptied at the end, as
// Reset, Resume and Suspend test it to see whether a game exists.
void UxZuvoDarEnter::ClearGame() {
  Services::AudioService::StopAll();
  LevelPoolHandler::DeleteMovablesPools();
  LevelPoolHandler::DeleteObstaclePools();
  if (platform::SceneObject* pooled = platform::SceneObject::Find(Services::kPoolContainerName)) {
    platform::SceneObject::DestroyImmediate(pooled);
  }
  Services::Pools::Clear();
  if (EnvironmentController* environment = LevelController::Environment()) {
    platform::SceneObject::DestroyImmediate(&environment->Owner());
  }
  Services::AudioService::Reset();
  platform::SceneObject::DestroyImmediate(gameObj.Get());
  gameObj.Reset();
}

// Only a first value that is a bool and true counts as a win: [true, 35] is reported as won,
// [false, 0] as lost. An empty list is reported as lost too, but leaves the state unchanged.
void UxZuvoDarEnter::OnMessage(const std::vector<platform::Value>& args) {
  finishArgs = args;
  bool won = false;
  if (!finishArgs.empty()) {
    won = finishArgs[0].Is<bool>() && finishArgs[0].As<bool>();
    platform::Console::Info(won ? "Win" : "Fail");
    state = GAME_STATE::FINISH;
  }
  SendFinish(messager, won);
}

// ---- GameController ----

void GameController::Describe(platform::Type<GameController>& type) {}

void GameController::InstallAssets(std::shared_ptr<GameAssets> assets) { g_controller->assets = std::move(assets); }
std::shared_ptr<GameAssets> GameController::InstalledAssets() { return g_controller->assets; }
GameController* GameController::instance() { return g_controller->instance.Get(); }
const GameConfigurations& GameController::GetGameConfigurations() { return Assets().gameConfigurations; }
const LevelDatabase& GameController::GetLevelDatabase() { return Assets().levelDatabase; }
int& GameController::CurrentLevelId() { return g_controller->currentLevelId; }
int& GameController::ActualLevelId() { return g_controller->actualLevelId; }
// A borrowed pointer to a product held by GameDataSource, null when nothing fitting is selected.
// It must not be used once that product has been released.
CarSkinProduct*& GameController::CharacterSkinProduct() { return g_controller->characterSkinProduct; }
class EnvironmentSkinProduct*& GameController::EnvironmentSkinProduct() {
  return g_controller->environmentSkinProduct;
}
bool& GameController::StartStage() { return g_controller->startStage; }
bool& GameController::WinStage() { return g_controller->winStage; }
int GameController::CoinsCount() { return kCoins.Get(); }
void GameController::SetCoinsCount(int value) { kCoins.Set(value); }
int GameController::CarsSkinId() { return kCarSkin.Get(); }
void GameController::SetCarsSkinId(int value) { kCarSkin.Set(value); }
int GameController::EnvironmentSkinId() { return kEnvironmentSkin.Get(); }
void GameController::SetEnvironmentSkinId(int value) { kEnvironmentSkin.Set(value); }

// An index already in range comes back unchanged, so checking twice does not draw twice. One past
// the end may give a different level on each call, so store the result. An empty database gives 0,
// which is no valid index; callers check the count before GetLevel.
int GameController::SafeLevelIndex(int index) {
  const int count = GetLevelDatabase().LevelsCount();
  if (index < 0 || count == 0) return 0;
  if (index < count) return index;
  return platform::Random::Shared().Range(0, count);
}

void GameController::OnFirstFrame() {
  g_controller->instance = this;
  using Services::SkinStore;
  // Purchases in the store go through SpendCoins, so the saved balance and the number on screen
  // change together.
  SkinStore::SetWallet(&GameController::CoinsCount, &GameController::SpendCoins);
  CharacterSkinProduct() = dynamic_cast<CarSkinProduct*>(SkinStore::Selected(Services::ProductType::CharacterSkin));
  EnvironmentSkinProduct() =
      dynamic_cast<class EnvironmentSkinProduct*>(SkinStore::Selected(Services::ProductType::EnvironmentSkin));
  LevelController::Init();
  // A host id past the database plays a level drawn as after the last one, and the number shown keeps the host's
  // count from there.
  const int requested = std::max(ActualLevelId(), 0);
  // Drawn once and kept, so that the check inside StartLevel finds a valid index and plays this
  // same level.
  ActualLevelId() = SafeLevelIndex(requested);
  StartLevel(ActualLevelId(), true);
  // Has to follow StartLevel, which writes the played index into the count and onto the screen.
  // With 10 levels and a requested index of 12, level 4 may be played while count and display go
  // back to 12.
  CurrentLevelId() = requested;
  UIController::SetLevel(requested);
  // Set after StartLevel because StartGame, its last step, clears the flag. While it is set, the
  // next level change without transition starts with the logo.
  StartStage() = true;
  WinStage() = false;
  platform::QualitySettings::SetVSyncCount(1);
  UIController::SetCoins(CoinsCount());
}

void GameController::OnDestroy() {
  // A newer controller may already have taken the slot; the old one must not empty it then.
  if (g_controller->instance.Get() == this) g_controller->instance.Reset();
}

// An empty database ends this before anything is touched. StartGame comes last, since it places
// obstacles and cars into the level initialised here.
void GameController::StartLevel(int levelId, bool withLogo) {
  const LevelDatabase& database = GetLevelDatabase();
  if (database.LevelsCount() == 0) return;
  levelId = SafeLevelIndex(levelId);
  const Level& level = database.GetLevel(static_cast<std::size_t>(levelId));
  if (withLogo) {
    LevelController::InitLevelWithLogo(level);
  } else {
    LevelController::InitLevel(level);
  }
  CameraController::Init(level);
  CurrentLevelId() = levelId;
  UIController::SetLevel(levelId);
  StartGame();
}

void GameController::StartGame() {
  StartStage() = false;
  LevelController::LoadObstaclesAndCars();
  UIController::SetSkipButtonVisibility(true);
  if (const Level* level = LevelController::CurrentLevel()) CameraController::ChangeAngleToGamePosition(*level);
}

// Unlike StartLevel, this leaves CurrentLevelId alone and shows it, so the count keeps rising past
// the database. It does not call StartGame itself.
void GameController::StartLevelWithTransition(int levelId) {
  const LevelDatabase& database = GetLevelDatabase();
  if (database.LevelsCount() == 0) return;
  LevelController::InitLevelWithTransition(database.GetLevel(static_cast<std::size_t>(SafeLevelIndex(levelId))));
  UIController::SetLevel(CurrentLevelId());
  WinStage() = false;
}

// With 10 levels, a count of 8 becomes 9 and plays index 9. The next call makes it 10, which is
// past the end, so a random index other than 9 is played.
void GameController::CalculateNextLevel(bool withTransition) {
  CurrentLevelId() += 1;
  const int count = GetLevelDatabase().LevelsCount();
  if (CurrentLevelId() < count) {
    ActualLevelId() = CurrentLevelId();
  } else {
    ActualLevelId() = DrawOtherLevel(count, ActualLevelId());
  }
  UITouchHandler::CanReplay() = false;
  if (withTransition) {
    StartLevelWithTransition(ActualLevelId());
  } else {
    StartLevel(ActualLevelId(), StartStage());
  }
}

// On the first level this starts the same level again. Otherwise the count falls back to the
// database index: playing index 4 at count 12 leads to 3 for both.
void GameController::PreviousLevel() {
  if (ActualLevelId() > 0) {
    ActualLevelId() -= 1;
    CurrentLevelId() = ActualLevelId();
  }
  StartLevel(ActualLevelId(), StartStage());
}

void GameController::FirstLevel() {
  ActualLevelId() = 0;
  CurrentLevelId() = 0;
  StartLevel(0, StartStage());
}

void GameController::PrevLevelDev() {
  LevelController::DestroyLevel();
  PreviousLevel();
}

void GameController::FirstLevelDev() {
  LevelController::DestroyLevel();
  FirstLevel();
}

// A skipped level pays nothing and reports [false, 0], which the entry passes on as a loss. A win
// is paid by the number of cars in the level and the running count, and is saved before the
// message goes out. Without a controller or sink the coins are still paid. WinStage is true only
// while this runs.
void GameController::FinishLevel(bool bSkip) {
  WinStage() = true;
  bool won = false;
  int coins = 0;
  if (!bSkip) {
    won = true;
    const Level* level = LevelController::CurrentLevel();
    const int cars = level ? static_cast<int>(level->movableObjects.size()) : 0;
    coins = Rules::WinCoins(cars, CurrentLevelId());
    CollectCoins(coins);
  }
  GameController* controller = instance();
  if (controller && controller->messager) controller->messager({platform::Value(won), platform::Value(coins)});
  WinStage() = false;
}

void GameController::SkipLevel() {
  LevelController::Run(LevelObjectsSpawner::HideBounceCars(), "HideBounceCars");
  LevelController::FinishLevel();
  FinishLevel(true);
}

void GameController::ReplayLevel() {
  // A request made during a running replay is ignored, so two replays do not overlap.
  if (!LevelController::IsReplaying()) LevelController::ReplayLevel();
}

void GameController::CollectCoins(int amount) {
  SetCoinsCount(CoinsCount() + amount);
  UIController::SetCoins(CoinsCount());
}

// The subtraction happens whatever the balance is, so the caller has to compare the price with
// CoinsCount first.
void GameController::SpendCoins(int amount) {
  SetCoinsCount(CoinsCount() - amount);
  UIController::SetCoins(CoinsCount());
}

// The product is stored before the pools are rebuilt and the cars spawned, because both follow the
// new skin. Whether cars are standing is read before the old pools go, as their removal may empty
// that list.
void GameController::SetCarSkin(CarSkinProduct& product) {
  CharacterSkinProduct() = &product;
  SetCarsSkinId(product.id);
  const bool parked = !LevelObjectsSpawner::IsMovablesEmpty();
  LevelPoolHandler::DeleteMovablesPools();
  LevelPoolHandler::InitMovablePools();
  // During the first level too the cars come back in the new skin, so that the level stays playable; a running
  // tutorial then follows the new cars.
  if (!parked) return;
  LevelObjectsSpawner::SpawnCars(true);
  if (const Level* level = LevelController::CurrentLevel(); level && TutorialController::Active()) {
    TutorialController::Init(*level);
  }
}

// Standing cars are the sign that a level is in play. They can be tested after the pools are
// rebuilt, because only obstacle pools are replaced here.
void GameController::SetEnvironmentSkin(class EnvironmentSkinProduct& product) {
  EnvironmentSkinProduct() = &product;
  SetEnvironmentSkinId(product.id);
  LevelController::ResetEnvironment();
  LevelPoolHandler::DeleteObstaclePools();
  LevelPoolHandler::InitObstaclePools();
  // As with cars: the first level keeps its obstacles in the new skin as well.
  if (!LevelObjectsSpawner::IsMovablesEmpty()) LevelObjectsSpawner::SpawnObstacles(true);
}

}  // namespace UxZuvoDar
