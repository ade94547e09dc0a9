/*
 * Turns a restored level object into a playable run and settles its outcome. Init restores the
 * data and gathers the parts; BeginLevel then hooks the gathered areas and cars to the handlers
 * here, so it needs Init first. The handlers mark a car as completed or destroyed and start a
 * delayed JudgeCore, which reads the marks across the whole car list and reports to ProgressMgr.
 * Judges can overlap, and the win flag keeps them from calling WinRun twice. OnToData and
 * OnEditorChange work the other way, deriving stored fields from the scene object.
 */
#include "minigames/bridge/level/poly_level.h"

#include <algorithm>
#include <memory>

#include "minigames/bridge/game/progress_mgr.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"

namespace RaruzaDevi::QoVedeRedodu {

HRX_REGISTER(PolyLevel);

namespace {

constexpr float kEffectSeconds = 1;
constexpr float kCelebrationSeconds = 3;
constexpr float kSplashAbove = 0.1f;
constexpr std::string_view kEditorPrefix = "PolyLevel-";

template <class T>
std::vector<platform::Handle<T>> HandlesOf(const std::vector<T*>& found) {
  // Handles replace the raw pointers because a part can be destroyed while the level still lists
  // it, so entries are tested before use.
  return {found.begin(), found.end()};
}

void PlayLevelSfx(const std::string& name, float seconds) {
  if (auto* sfx = ZelG::ZelGame::GetMgr<ZelG::PolySfxMgr>()) sfx->PlaySfxForAWhile(name, seconds);
}

void PlayVfx(const std::string& name, float seconds, platform::Vector3 at, platform::Quaternion rotation) {
  if (auto* vfx = ZelG::ZelGame::GetMgr<ZelG::PolyVfxMgr>()) vfx->PlayVfxForAWhile(name, seconds, at, rotation);
}

}  // namespace

// The part lists, isRunning and win are not described here: CollectParts and the run itself set
// them.
void PolyLevel::Describe(platform::Type<PolyLevel>& type) {
  type.Field("levelIndex", &PolyLevel::levelIndex)
      .Field("mapJson", &PolyLevel::mapJson)
      .Field("zelLevel", &PolyLevel::zelLevel)
      .Field("gridPointPos", &PolyLevel::gridPointPos)
      .Field("config", &PolyLevel::config);
}

std::optional<std::string> PolyLevel::levelGuid() const {
  if (!zelLevel) return std::nullopt;
  return zelLevel->levelGuid;
}

// FromData has to come before CollectParts, which would otherwise miss the objects being restored.
void PolyLevel::Init() {
  if (!zelLevel) zelLevel = platform::Handle<ZelG::Level::ZelLevel>(GetComponent<ZelG::Level::ZelLevel>());
  if (zelLevel) zelLevel->FromData();
  CollectParts();
}

void PolyLevel::CollectParts() {
  platform::SceneObject& self = Owner();
  water = platform::Handle<PolyLevel_Water>(self.GetComponentInChildren<PolyLevel_Water>(true));
  cars = HandlesOf(self.GetComponentsInChildren<PolyLevel_Car>(true));
  ballons = HandlesOf(self.GetComponentsInChildren<PolyLevel_Balloon>(true));
  mid = platform::Handle<PolyLevel_Mid>(self.GetComponentInChildren<PolyLevel_Mid>(true));
  if (mid) mid->Owner().SetActive(false);
  gridPoints.clear();
  for (GridPoint* point : self.GetComponentsInChildren<GridPoint>(true)) {
    // Points marked notStatic are left as they are and stay unlisted; the others are listed, then
    // switched off, both component and object.
    if (point->notStatic) continue;
    gridPoints.emplace_back(point);
    point->SetEnabled(false);
    point->Owner().SetActive(false);
  }
  animations = HandlesOf(self.GetComponentsInChildren<PolyLevel_Animation>(true));
  winColliders.clear();
  loseColliders.clear();
  for (PolyLevel_WinLoseCollider* area : self.GetComponentsInChildren<PolyLevel_WinLoseCollider>(true)) {
    (area->isWin ? winColliders : loseColliders).emplace_back(area);
  }
  cam3D = {};
  cam2D = {};
  for (PolyLevel_Cam* cam : self.GetComponentsInChildren<PolyLevel_Cam>(true)) {
    // The first camera found of each kind is kept; later ones are ignored.
    if (cam->is2d && !cam2D) cam2D = platform::Handle<PolyLevel_Cam>(cam);
    if (!cam->is2d && !cam3D) cam3D = platform::Handle<PolyLevel_Cam>(cam);
  }
}

void PolyLevel::BeginLevel() {
  // Without this guard a second call would add OnSetNotMoving to the cars again, and one stop
  // could start several judges.
  if (isRunning) return;
  if (water) water->EndRun();
  // The callbacks capture a handle instead of this, because an area can fire after the level is
  // gone; Get() then gives null and nothing runs.
  platform::Handle<PolyLevel> self(this);
  for (auto& area : winColliders) {
    if (!area) continue;
    area->onTriggerEnter = [self](platform::Collider2D& c) {
      if (PolyLevel* level = self.Get()) level->OnWinColliderEnter(c);
    };
  }
  for (auto& area : loseColliders) {
    if (!area) continue;
    area->onTriggerEnter = [self](platform::Collider2D& c) {
      if (PolyLevel* level = self.Get()) level->OnLoseColliderEnter(c);
    };
  }
  for (auto& car : cars) {
    if (car) car->onSetNotMoving.Add(platform::Bind(this, &PolyLevel::OnSetNotMoving));
  }
  isRunning = true;
}

platform::Task<void> PolyLevel::StartAnimation() {
  // The flags are shared with the routines, so they live until the last user ends. With done times
  // of 1 and 3 seconds the wait lasts about 3; with no animations the condition holds at once.
  auto finished = std::make_shared<std::vector<bool>>(animations.size(), false);
  for (std::size_t i = 0; i < animations.size(); ++i) {
    PolyLevel_Animation* anim = animations[i].Get();
    if (!anim) {
      (*finished)[i] = true;
      continue;
    }
    const float doneTime = anim->doneTime;
    platform::Handle<PolyLevel_Animation> handle(anim);
    // Must stay free of captures: the lambda object dies at the end of this loop pass while its
    // coroutine still waits. Parameters are copied into the coroutine's own frame.
    auto run = [](platform::Handle<PolyLevel_Animation> handle, float doneTime,
                  std::shared_ptr<std::vector<bool>> finished, std::size_t i) -> platform::Task<void> {
      if (handle) handle->BeginAnim();
      co_await platform::WaitSeconds(doneTime);
      (*finished)[i] = true;
    };
    platform::Routines::Start(this, run(handle, doneTime, finished, i), "Animation");
  }
  co_await platform::WaitUntil(
      [finished] { return std::all_of(finished->begin(), finished->end(), [](bool b) { return b; }); });
}

void PolyLevel::OnToData() {
  gridPointPos.clear();
  // Takes active points only, so this has to run before CollectParts switches the static ones off.
  // Points at (2,3), (2,3) and (4,3) give two entries, in the order found.
  for (GridPoint* point : Owner().GetComponentsInChildren<GridPoint>(false)) {
    if (point->notStatic) continue;
    const platform::Vector2 pos = point->posInGrid();
    if (std::find(gridPointPos.begin(), gridPointPos.end(), pos) == gridPointPos.end()) gridPointPos.push_back(pos);
  }
}

void PolyLevel::OnEditorChange() {
  if (!zelLevel) zelLevel = platform::Handle<ZelG::Level::ZelLevel>(GetComponent<ZelG::Level::ZelLevel>());
  const std::string& name = Owner().Name();
  // A bare prefix has no digits to parse. "PolyLevel-12" is cut after 10 characters, leaving "12",
  // so levelIndex becomes 12.
  if (name.size() <= kEditorPrefix.size()) return;
  if (auto index = platform::ParseInt32(std::string_view(name).substr(kEditorPrefix.size()))) levelIndex = *index;
}

// Looks on the collider's own object first, then upwards from its parent; null when neither has a
// car.
PolyLevel_Car* PolyLevel::CarOf(platform::Collider2D& collider) {
  if (auto* car = collider.Owner().GetComponent<PolyLevel_Car>()) return car;
  platform::Transform* parent = collider.Transform().Parent();
  return parent ? parent->Owner().GetComponentInParent<PolyLevel_Car>() : nullptr;
}

void PolyLevel::OnWinColliderEnter(platform::Collider2D& collider) {
  if (collider.Owner().Tag() != "Player") return;
  if (PolyLevel_Car* car = CarOf(collider)) car->SetLevelCompleted();
  StartJudge(kJudgeDelay);
}

void PolyLevel::OnLoseColliderEnter(platform::Collider2D& collider) {
  if (collider.Owner().Tag() != "Player") return;
  if (PolyLevel_Car* car = CarOf(collider)) {
    const platform::Vector3 at = car->Transform().Position();
    // With water at height 2 the splash appears at 2.1, wherever the car is by then; without water
    // the car's own height is used.
    const float surface = water ? water->Transform().Position().y : at.y;
    PlayVfx("WaterSurfaceSplash", kEffectSeconds, {at.x, surface + kSplashAbove, at.z}, platform::Euler({-90, 0, 0}));
    car->SetLevelDestroyed("car_in_water");
  }
  platform::Console::Info(collider.Owner().Name() + ":" + Owner().Name());
  StartJudge(kJudgeDelay);
}

void PolyLevel::OnCarCollideEnvObj(PolyLevel_Car& car) {
  if (!car.isLevelDestroyed) car.SetLevelDestroyed("car_in_env_obj");
  StartJudge(kJudgeDelay);
}

void PolyLevel::OnSetNotMoving(PolyLevel_Car& car) {
  // A car already destroyed keeps its first cause.
  if (!car.isLevelDestroyed) car.SetLevelDestroyed(car.endSfx);
  StartJudge(kJudgeDelay);
}

void PolyLevel::StartJudge(float time) { platform::Routines::Start(this, JudgeCore(time), "JudgeCore"); }

platform::Task<void> PolyLevel::JudgeCore(float time) {
  co_await platform::WaitSeconds(time);
  // The level can be destroyed during the wait, for instance when GenLevel replaces it, so this
  // comes before cars is read.
  if (IsDestroyed()) co_return;
  // One destroyed car loses the run, even if the others have completed.
  const bool anyDestroyed = std::any_of(cars.begin(), cars.end(), [](auto& c) { return c && c->isLevelDestroyed; });
  if (anyDestroyed) {
    if (auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>()) progress->FailRun();
    co_return;
  }
  // If car A completes at 5 s and car B at 8 s, the judge at 6 s ends without a verdict and the
  // one at 9 s wins. A vanished car blocks the win; an empty list counts as completed.
  const bool allCompleted = std::all_of(cars.begin(), cars.end(), [](auto& c) { return c && c->isLevelCompleted; });
  if (!allCompleted || !ZelG::ZelGame::Instance()) co_return;
  auto* progress = ZelG::ZelGame::GetMgr<ProgressMgr>();
  if (!progress) co_return;
  if (progress->testLevel) {
    PlayWinCelebration();
    // ProgressMgr may go away during this second wait, hence the handle and the test after it.
    platform::Handle<ProgressMgr> handle(progress);
    co_await platform::WaitSeconds(kTestWinSeconds);
    if (handle) handle->EndRun();
  } else if (!win) {
    // Set before WinRun so that a judge still waiting finds the win already counted.
    win = true;
    PlayWinCelebration();
    progress->WinRun();
  }
}

void PolyLevel::PlayWinCelebration() {
  PlayLevelSfx("win_cheer", kCelebrationSeconds);
  const platform::Vector3 at =
      !cars.empty() && cars.front() ? cars.front()->Transform().Position() : Transform().Position();
  PlayVfx("Vfx_Confetti", kCelebrationSeconds, at,
          platform::Quaternion(0.6963643f, -0.6963643f, 0.1227878f, -0.1227878f));
}

}  // namespace RaruzaDevi::QoVedeRedodu
