/*
 * Holds the track: the level that measures progress along its roads, and the pickups, obstacles
 * and triggers that runners touch. On the run start, Level sorts its roads into a chain, which the
 * distance methods then read. A trigger callback first asks RunnerOf whether a runner touched it,
 * then passes the event to that Player, to its vehicle or to the game's success and fail calls.
 * Several of them do nothing once the race is over.
 */
#include "minigames/action/vehiclerace/track.h"

#include <limits>

#include "minigames/action/vehiclerace/entry.h"
#include "minigames/action/vehiclerace/events.h"
#include "minigames/action/vehiclerace/game_manager.h"
#include "minigames/action/vehiclerace/hud.h"
#include "minigames/action/vehiclerace/vehicle.h"
#include "platform/anim/animator.h"
#include "platform/core/console.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(Level);
HRX_REGISTER(Collectable);
HRX_REGISTER(BaseObstacle);
HRX_REGISTER(CommonObstacle);
HRX_REGISTER(NosBottle);
HRX_REGISTER(GateColor);
HRX_REGISTER(Box);
HRX_REGISTER(PushBox);
HRX_REGISTER(RotatingTottem);
HRX_REGISTER(EndTrigger);
HRX_REGISTER(DeathTrigger);
HRX_REGISTER(WaterSnowTrigger);
HRX_REGISTER(EndWaterSnowTrigger);
HRX_REGISTER(SlopeTrigger);
HRX_REGISTER(TurnAroundTrigger);
HRX_REGISTER(GateParticleTrigger);
HRX_REGISTER(Road);
HRX_REGISTER(StandsPeopleComponent);

namespace {

// The race has ended: nothing on the track acts any more.
bool RaceOver() {
  // Without a game manager the race does not count as over.
  const GameManager* game = GameManager::Instance();
  return game && game->State() == GameState::End;
}

}  // namespace

// The layer test drops whatever is not a runner before any component search. With orParents a
// collider on a child of the runner counts too; without it, the touched object must carry the
// Player itself.
Player* RunnerOf(platform::Component& other, bool orParents) {
  platform::SceneObject& object = other.Owner();
  if (object.Layer() != LayerDefine::LAYER_PLAYER()) return nullptr;
  return orParents ? object.GetComponentInParent<Player>() : object.GetComponent<Player>();
}

// Level.

void Level::Describe(platform::Type<Level>& type) {
  type.Field("startPoint", &Level::startPoint)
      .Field("isAiLevel", &Level::isAiLevel)
      .Field("playerPosition", &Level::playerPosition)
      .Field("aiPosition", &Level::aiPosition);
}

void Level::OnCreate() {
  roads_ = Transform().Find("Roads");
  EventManager::Instance().AddListener(RaceEvent::kRunStart, platform::Bind(this, &Level::OnStartGame));
}

void Level::OnDestroy() {
  // This override replaces the base method, so the base clean-up has to be called here.
  BaseEntity::OnDestroy();
  EventManager::Instance().RemoveListener(RaceEvent::kRunStart, platform::Bind(this, &Level::OnStartGame));
}

// Orders the roads by walking from the start point to the closest road not yet taken, again and
// again, so their order in the scene does not matter. From a start at z 0, roads at 40, 0 and 20
// become 0, 20, 40 with a total of 40. The chain is built afresh on each run start.
void Level::OnStartGame() {
  chain_.clear();
  totalDistance = 0;
  const platform::Transform* roads = roads_.Get();
  if (!roads) return;
  std::vector<platform::Transform*> remaining;
  for (platform::Transform* child : roads->Children()) {
    // Only children on the terrain layer join the chain, but the walls below every child get the
    // wall tag.
    if (child->Owner().Layer() == LayerDefine::LAYER_TERRAIN()) remaining.push_back(child);
    for (platform::BoxCollider* box : child->Owner().GetComponentsInChildren<platform::BoxCollider>(true)) {
      const std::string& name = box->Owner().Name();
      if (name == "Left Wall" || name == "Right Wall") box->Owner().SetTag(std::string(TagsDefine::TagWall));
    }
  }
  platform::Vector3 current = startPoint ? startPoint->Position() : Transform().Position();
  while (!remaining.empty()) {
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      const float d = platform::Distance(remaining[i]->Position(), current);
      // The strict comparison lets the earlier child win a tie.
      if (d < bestDistance) {
        bestDistance = d;
        best = i;
      }
    }
    chain_.emplace_back(remaining[best]);
    current = remaining[best]->Position();
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
  }
  // The total runs from road position to road position. The way from the start point to the first
  // road is not in it, and a single road gives 0.
  for (std::size_t i = 1; i < chain_.size(); ++i) {
    totalDistance += platform::Distance(chain_[i - 1]->Position(), chain_[i]->Position());
  }
}

int Level::ChainIndex(const platform::Transform* road) const {
  for (std::size_t i = 0; i < chain_.size(); ++i) {
    if (chain_[i].Get() == road) return static_cast<int>(i);
  }
  return -1;
}

// A grounded runner is placed by the road under it, found with a cast one unit down along its own
// up axis. In the air, or when the cast hits nothing, the road whose position is closest is taken
// instead.
platform::Transform* Level::GetNearestTerrain(platform::Transform& runner) const {
  const Player* player = runner.Owner().GetComponent<Player>();
  const PlayerMove* move = player ? player->Move() : nullptr;
  const platform::CharacterController* body = move ? move->Body() : nullptr;
  const platform::Vector3 position = runner.Position();
  if (body && body->isGrounded()) {
    const auto hit = platform::Physics::Linecast(position, position - runner.Up(), LayerDefine::LAYERMASK_TERRAIN());
    if (hit) {
      // The collider hit may sit on a child of the road, so the search climbs until it meets a
      // member of the chain.
      for (platform::Transform* t = hit->transform(); t; t = t->Parent()) {
        if (ChainIndex(t) >= 0) return t;
      }
      // Terrain outside the chain gives null with no search by distance; CalculateCurDistance then
      // measures straight from the start.
      return nullptr;
    }
  }
  platform::Transform* nearest = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& road : chain_) {
    platform::Transform* t = road.Get();
    if (!t) continue;
    const float d = platform::Distance(t->Position(), position);
    if (d < bestDistance) {
      bestDistance = d;
      nearest = t;
    }
  }
  return nearest;
}

// Adds up the chain as far as the road before the runner's, then the straight line from there to
// the runner. With roads at z 0, 20, 40 and 60 and a runner at 47 on the third, the loop adds 20
// and the last step 27, which makes 47. Measuring from the runner's own road would make the value
// shrink as the runner came up to that road's position.
float Level::CalculateCurDistance(platform::Transform& runner) const {
  const int i = ChainIndex(GetNearestTerrain(runner));
  const platform::Vector3 position = runner.Position();
  // Covers both the first road and no road found (-1); neither has a previous road to measure
  // from.
  if (i < 1) {
    const platform::Vector3 start = startPoint ? startPoint->Position() : Transform().Position();
    return platform::Distance(start, position);
  }
  float distance = 0;
  for (int k = 1; k < i; ++k) {
    distance += platform::Distance(chain_[static_cast<std::size_t>(k - 1)]->Position(),
                                   chain_[static_cast<std::size_t>(k)]->Position());
  }
  return distance + platform::Distance(chain_[static_cast<std::size_t>(i - 1)]->Position(), position);
}

// Each runner is activated last, when its parent and position are already set. In a level without
// a rival the AI runner is destroyed, not hidden, so the caller must not use that object
// afterwards.
void Level::InitPlayer(platform::SceneObject& runner, platform::SceneObject* aiRunner) {
  const auto place = [this](platform::SceneObject& object, platform::Vector3 position) {
    object.Transform().SetParent(&Transform());
    object.Transform().SetPosition(position);
    object.SetActive(true);
  };
  place(runner, playerPosition);
  if (!aiRunner) return;
  if (isAiLevel) {
    place(*aiRunner, aiPosition);
  } else {
    platform::SceneObject::Destroy(aiRunner);
  }
}

// Pickups.

void Collectable::Describe(platform::Type<Collectable>& type) {
  type.Field("configId", &Collectable::configId).Field("partName", &Collectable::partName);
}

void Collectable::OnCreate() {
  row_ = StaticPool::Part(configId);
  // An unknown id is logged and leaves the pickup inert: with a null row it is neither collected
  // nor are its markers updated.
  if (!row_) platform::Console::Error("VuvozIvarIrezovo: no part row " + std::to_string(configId));
  if (platform::Transform* up = Transform().Find("Upgrade")) upgrade_ = &up->Owner();
  if (platform::Transform* down = Transform().Find("Downgrade")) downgrade_ = &down->Owner();
  EventManager::Instance().AddListener<PlayerCollectable*>(RaceEvent::kPartsChanged,
                                                           platform::Bind(this, &Collectable::CheckParticleEffect));
}

void Collectable::OnDestroy() {
  EventManager::Instance().RemoveListener<PlayerCollectable*>(RaceEvent::kPartsChanged,
                                                              platform::Bind(this, &Collectable::CheckParticleEffect));
}

void Collectable::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, true);
  if (!runner || !row_) return;
  // The runner takes the part while the pickup is still active; only then is it hidden.
  runner->OnTriggerCollectable(*this);
  Owner().SetActive(false);
}

// Shows whether this part would improve what the runner holds. The up marker wins: with wheels of
// levels 2 and 4 held, a level 3 wheel shows up because it beats the 2. The down marker needs a
// better part held and no worse one, and equal levels show neither.
void Collectable::CheckParticleEffect(PlayerCollectable* player) {
  if (!player || !row_) return;
  platform::SceneObject* up = upgrade_.Get();
  platform::SceneObject* down = downgrade_.Get();
  const auto show = [](platform::SceneObject* marker, bool shown) {
    if (marker) marker->SetActive(shown);
  };
  // Hidden first, so the early returns below cannot leave both markers on.
  show(down, false);
  const std::vector<PartRow> held = player->GetByType(row_->Kind());
  // Wheels come in pairs here, so with fewer than two held a wheel of any level counts as an
  // upgrade.
  if (held.empty() || (row_->Kind() == CollectableType::Wheels && held.size() <= 1)) {
    show(up, true);
    return;
  }
  for (PartRow part : held) {
    if (part->m_lv < row_->m_lv) {
      show(up, true);
      return;
    }
  }
  show(up, false);
  for (PartRow part : held) {
    if (part->m_lv > row_->m_lv) {
      show(down, true);
      return;
    }
  }
}

// Obstacles.

void BaseObstacle::OnCreate() { collider_ = GetComponent<platform::Collider>(); }

void CommonObstacle::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, true);
  // An invincible runner passes through and the obstacle stays in place.
  if (!runner || runner->IsInInvincible() || RaceOver()) return;
  Owner().SetActive(false);
  runner->OnTriggerObstacle();
}

void NosBottle::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, true);
  if (!runner) return;
  Owner().SetActive(false);
  runner->OnTriggerNox();
}

void GateColor::Describe(platform::Type<GateColor>& type) { type.Field("colorMaterial", &GateColor::colorMaterial); }

void GateColor::OnCreate() {
  // Without the base call collider_ would stay unset, as this override replaces it.
  BaseObstacle::OnCreate();
  audio_ = GetComponent<platform::AudioSource>();
}

void GateColor::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, true);
  if (!runner) return;
  if (VehicleController* vehicle = runner->Vehicle()) vehicle->ChangeBodyColor(colorMaterial.Get());
  // The gate recolours either runner's vehicle, but only the player's runner makes it sound.
  if (runner->IsRealRunner() && audio_) audio_->Play();
}

void Box::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, true);
  if (!runner || runner->IsInInvincible() || RaceOver()) return;
  runner->OnTriggerObstacle();
  if (auto* animator = GetComponent<platform::Animator>()) {
    animator->SetEnabled(true);
    // The state is looked up first, so an animator without an "Explode" state is only enabled.
    if (animator->HasState(platform::Animator::StringToHash("Explode"))) animator->Play("Explode");
  }
  // The box stays active to play its explosion, so its collider is turned off to keep it from
  // being hit again.
  if (auto* collider = GetComponent<platform::Collider>()) collider->enabled = false;
  PlayParticles(&Owner(), true);
}

void PushBox::OnCreate() {
  EventManager::Instance().AddListener(RaceEvent::kLost, platform::Bind(this, &PushBox::OnRaceEnd));
  EventManager::Instance().AddListener(RaceEvent::kWon, platform::Bind(this, &PushBox::OnRaceEnd));
  body_ = GetComponent<platform::Rigidbody>();
  movable_ = false;
  position_ = Transform().Position();
  rotation_ = Transform().Rotation();
}

void PushBox::OnDestroy() {
  EventManager::Instance().RemoveListener(RaceEvent::kLost, platform::Bind(this, &PushBox::OnRaceEnd));
  EventManager::Instance().RemoveListener(RaceEvent::kWon, platform::Bind(this, &PushBox::OnRaceEnd));
}

// Pins the box to its starting place each frame until a runner comes within kWakeDistance, undoing
// whatever physics did to it. Once woken it stays movable. Without a player's runner the distance
// is not tested, so a pinned box stays pinned.
void PushBox::OnLateFrame() {
  if (!movable_) {
    Transform().SetPosition(position_);
    Transform().SetRotation(rotation_);
  }
  const GameManager* game = GameManager::Instance();
  const platform::SceneObject* runner = game ? game->Runner() : nullptr;
  if (!runner) return;
  const platform::Vector3 here = Transform().Position();
  const platform::SceneObject* ai = game->AiRunner();
  if (platform::Distance(runner->Transform().Position(), here) <= kWakeDistance ||
      (ai && platform::Distance(ai->Transform().Position(), here) <= kWakeDistance)) {
    movable_ = true;
  }
}

void PushBox::OnRaceEnd() {
  // Stops a pushed box from sliding on after the race, whether won or lost.
  if (platform::Rigidbody* body = body_.Get()) body->SetVelocity({0, 0, 0});
}

void RotatingTottem::Describe(platform::Type<RotatingTottem>& type) {
  type.Field("isLeftRight", &RotatingTottem::isLeftRight)
      .Field("moveDistance", &RotatingTottem::moveDistance)
      .Field("time", &RotatingTottem::time);
}

void RotatingTottem::OnCreate() {
  start_ = Transform().Position();
  startAngles_ = Transform().EulerAnglesWorld();
  clock_ = 0;
}

// The back-and-forth loop of the slide and of the full turn that goes with it: both run linearly one way over
// `time` seconds and come back the same way.
void RotatingTottem::OnFrame() {
  // A time of zero would divide by zero below; such an object stands still.
  if (time <= 0) return;
  clock_ += platform::Time::Delta();
  // With a time of 2 and a distance of 4, one second gives 0.5: an offset of 2 and a turn of 180
  // degrees. At three seconds the ratio 1.5 folds back to 0.5, on the way home.
  const float t = platform::PingPong(clock_ / time, 1.0f);
  // Each frame starts again from the stored place rather than the current one, so rounding errors
  // do not add up.
  platform::Vector3 position = start_;
  if (isLeftRight) {
    position.z += moveDistance * t;
  } else {
    position.x += moveDistance * t;
  }
  Transform().SetPosition(position);
  Transform().SetRotation(platform::Euler(startAngles_ + platform::Vector3(0, 360.0f * t, 0)));
}

// Triggers.

void EndTrigger::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, false);
  // Once the state is End, a runner who crosses the line later cannot change the result.
  if (!runner || RaceOver()) return;
  if (runner->IsRealRunner()) {
    VuvozIvarIrezovoEnter::Instance().Success();
  } else {
    VuvozIvarIrezovoEnter::Instance().Fail();
  }
}

void DeathTrigger::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, false);
  // Only the player's runner can lose here; the AI may enter without ending the race.
  if (!runner || !runner->IsRealRunner() || RaceOver()) return;
  VuvozIvarIrezovoEnter::Instance().Fail();
}

void WaterSnowTrigger::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, false);
  if (!runner) return;
  // The tag on the trigger object selects the surface, so an object with neither tag has no
  // effect.
  if (Owner().Tag() == TagsDefine::TagWater) {
    runner->EnterWater();
  } else if (Owner().Tag() == TagsDefine::TagSnow) {
    runner->EnterSnow();
  }
}

void EndWaterSnowTrigger::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, false);
  if (!runner) return;
  // The same tags as on entry must be used, so that what was entered is also the surface that is
  // left.
  if (Owner().Tag() == TagsDefine::TagWater) {
    runner->DelWater();
  } else if (Owner().Tag() == TagsDefine::TagSnow) {
    runner->DelSnow();
  }
}

void SlopeTrigger::OnTriggerEnter(platform::Component& other) {
  if (Player* runner = RunnerOf(other, true)) runner->OnTriggerSlope();
}

void TurnAroundTrigger::Describe(platform::Type<TurnAroundTrigger>& type) {
  type.Field("turnType", &TurnAroundTrigger::turnType);
}

void TurnAroundTrigger::OnCreate() { audio_ = GetComponent<platform::AudioSource>(); }

void TurnAroundTrigger::OnTriggerEnter(platform::Component& other) {
  Player* runner = RunnerOf(other, true);
  if (!runner) return;
  runner->OnTurnAround(turnType);
  if (runner->IsRealRunner() && audio_) audio_->Play();
}

void GateParticleTrigger::OnTriggerEnter(platform::Component& other) {
  if (!RunnerOf(other, true)) return;
  // The effect is started from the parent, since the particles need not lie under the trigger
  // itself.
  if (platform::Transform* parent = Transform().Parent()) PlayParticles(&parent->Owner(), true);
}

void Road::OnCreate() {
  for (platform::MeshRenderer* renderer : Owner().GetComponentsInChildren<platform::MeshRenderer>(true)) {
    const platform::Material* material = renderer->material.Get();
    if (!material || material->Name().find("Roads") == std::string::npos) continue;
    platform::Transform& t = renderer->Transform();
    // The shift grows with the distance from the world origin: at 1000 units it is 0.0002, about
    // three steps of float precision, and at the origin it is zero. Roads at different places are
    // therefore moved by different tiny amounts.
    t.SetPosition(t.Position() + t.Position() * 0.0000002f);
  }
}

}  // namespace mq::VuvozIvarIrezovo
