/*
 * Engine lifecycle calls on the scene's components are passed on to the static battle managers,
 * with the shared state kept in one per-run record. Creation fills that record and then runs Init,
 * each frame advances ActMgr, and the play functions hand back the cookie under which they started
 * a set. The troop code reads the same record: generating actors depends on the active flag and
 * centring on the camera, so a manager must have been created, or the setters called, before
 * either has an effect.
 */
#include "battle/act/test/battle_test_manager.h"

#include <memory>
#include <vector>

#include "battle/act/act_mgr.h"
#include "battle/act/track/track_mgr.h"
#include "battle/actors/actor_mgr.h"
#include "framework/utils/strings.h"
#include "framework/utils/hierarchy.h"
#include "framework/utils/screen_points.h"
#include "platform/core/run_local.h"
#include "platform/core/text_format.h"
#include "platform/render/display.h"

namespace HRX::Act::Test {

HRX_REGISTER(BattleTestManager);
HRX_REGISTER(TroopController);

namespace {

struct State {
  platform::Handle<BattleTestManager> instance;
  bool active = false;
  platform::Handle<platform::Camera> battleCamera;
};
platform::RunLocal<State> gState;

}  // namespace

BattleTestManager* BattleTestManager::instance() { return gState->instance.Get(); }
bool BattleTestManager::active() { return gState->active; }
void BattleTestManager::SetActive(bool value) { gState->active = value; }
platform::Camera* BattleTestManager::battleCamera() { return gState->battleCamera.Get(); }
void BattleTestManager::SetBattleCamera(platform::Camera* camera) { gState->battleCamera = camera; }

void BattleTestManager::Init() {
  ActorMgr::Init();
  ActMgr::Init(std::string(kActFilterPath), {});
  TrackMgr::Init(std::string(kTrackListPath));
}

std::string BattleTestManager::PlayTimeline(const std::string& id) {
  const std::string cookie = Texts::GetUniqueName("SkillTest_");
  auto args = std::make_shared<ActArgs>();
  (*args)["AssetName"] = id;
  ActMgr::StartActSet(kTimelineSet, cookie, std::move(args));
  return cookie;
}

std::string BattleTestManager::PlayActSet(std::string_view name, const ActArgs& args) {
  const std::string cookie = Texts::GetUniqueName("ActSet_");
  // The set gets its own copy, so changes the caller makes to its map afterwards do not reach the
  // running set.
  ActMgr::StartActSet(name, cookie, std::make_shared<ActArgs>(args));
  return cookie;
}

void BattleTestManager::OnCreate() {
  State& s = *gState;
  s.instance = this;
  // Raised already at creation, so a troop whose first frame comes before the manager's own still
  // generates its actors.
  s.active = true;
  s.battleCamera = platform::Camera::Main();
  Init();
}

void BattleTestManager::OnFirstFrame() {
  State& s = *gState;
  s.active = true;
  // A camera made after the manager in the same scene is there by now.
  if (!s.battleCamera) s.battleCamera = platform::Camera::Main();
}

void BattleTestManager::OnFrame() { ActMgr::Update(); }

void BattleTestManager::OnDisable() { gState->active = false; }

void BattleTestManager::OnDestroy() {
  State& s = *gState;
  // A newer manager may have taken the slot; destroying the older one must then leave it alone.
  if (s.instance.Get() == this) s.instance = {};
}

void TroopController::GenerateActor() {
  if (!BattleTestManager::active()) return;
  // Listed first: each adoption takes the member out from under this object.
  std::vector<platform::Handle<platform::SceneObject>> members;
  for (platform::Transform* child : Transform().Children()) members.emplace_back(&child->Owner());
  for (const platform::Handle<platform::SceneObject>& member : members) {
    platform::SceneObject* object = member.Get();
    // Making one actor may run code that destroys a later member, so each handle is resolved just
    // before use.
    if (!object) continue;
    Actor* actor = ActorMgr::CreateActor(object->Name(), object);
    if (actor) actor->SetParent(&Transform(), true);
  }
}

void TroopController::NormalizeName() {
  const std::vector<platform::Transform*> children = Transform().Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A troop named "1001" gets children "1001-0" and "1001-1". Actor::SetEntityId reads the part
    // before the dash, so actors made under these names share the id 1001.
    children[i]->Owner().SetName(platform::Format("{0}-{1}", Owner().Name(), static_cast<std::int64_t>(i)));
  }
}

void TroopController::MoveToViewCenter() {
  const platform::Camera* camera = BattleTestManager::battleCamera();
  if (!camera) return;
  const platform::Vector3 centre(static_cast<float>(platform::Screen::Width() / 2),
                                 static_cast<float>(platform::Screen::Height() / 2), 0);
  Transform().SetPosition(ScreenPoints::ScreenPointToWorldXZPlane(*camera, centre, 0));
}

platform::SceneObject* TroopController::GetChild(std::string_view name) const {
  return Hierarchy::FindObjInChild(&Owner(), name);
}

}  // namespace HRX::Act::Test
