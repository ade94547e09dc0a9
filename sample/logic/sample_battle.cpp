/*
 * Runs a demonstration battle as a small state machine advanced once per frame. OnFrame waits for
 * the map, runs SetUp once, then updates the act engine, and a failed SetUp disables the behaviour
 * for good. Play, reached from the HUD button or the timer, cancels the running act set, rebuilds
 * both troops and starts a new set under a fresh cookie. Acts request sounds through a callback
 * that ends in PlaySound, which synthesizes each clip on first use. The ready_ flag ties it
 * together: Play refuses to run before it is set, and OnDestroy tears the managers down only if it
 * is.
 */
#include "sample/logic/sample_battle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "battle/act/act_mgr.h"
#include "battle/act/test/battle_test_manager.h"
#include "battle/act/track/track_mgr.h"
#include "battle/actors/actor_mgr.h"
#include "framework/resources/resource_mgr.h"
#include "framework/utils/strings.h"
#include "map/core/runtime/map.h"
#include "map/game/map_mgr.h"
#include "platform/anim/animator.h"
#include "platform/assets/asset.h"
#include "platform/audio/audio_source.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/physics/physics_raycaster.h"
#include "platform/render/camera.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/layers.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace Game {
namespace {

// The search for a free layer starts here, so layers 0 to 7 are never renamed.
constexpr int kFirstUserLayer = 8;
constexpr int kLayerCount = 32;
constexpr int kSampleRate = 22050;
constexpr const char* kIdle = "idle";
constexpr const char* kAttack = "attack";
constexpr const char* kHit = "hit";

// One side of the battle; its index in kTroops also gives the hundreds digit of its unit names.
struct Troop {
  const char* side;
  const char* prefab;
  float facing;  // x of the direction the troop looks
};
constexpr Troop kTroops[] = {{"blue", "Battle/Units/swordsman_blue.prefab", 1},
                             {"red", "Battle/Units/swordsman_red.prefab", -1}};
constexpr int kTroopSize = 3;

// The battle behaviour the HUD's button reaches.
platform::RunLocal<platform::Handle<SampleBattle>> g_battle;

// The unit names double as entity ids: "101-blue" is entity 101.
std::string UnitName(int troop, int rank) {
  // Troop and rank count from 0: troop 0, rank 0 gives "101-blue", and troop 1, rank 2 gives
  // "203-red". Names stay unique while a troop has fewer than 100 ranks.
  return std::to_string(100 * (troop + 1) + rank + 1) + "-" + kTroops[troop].side;
}

platform::AnimationCurve Turn(std::string path, std::vector<platform::AnimationKey> keys) {
  return {std::move(path), platform::AnimatedProperty::kLocalEulerAngles, std::move(keys)};
}
platform::AnimationCurve Move(std::string path, std::vector<platform::AnimationKey> keys) {
  return {std::move(path), platform::AnimatedProperty::kLocalPosition, std::move(keys)};
}

// Limbs hang from pivots: a negative turn about x swings an arm or a leg forward, and leans the torso back.
platform::AnimationClip& IdleClip() {
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("Battle/Clips/idle.anim");
  // Each curve ends at 2 seconds on the value it had at 0, so the loop closes without a jump.
  clip.loop = true;
  clip.AddCurve(Turn("Hips/Torso", {{0, {2, 0, 0}}, {1, {5, 0, 0}}, {2, {2, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso/Head", {{0, {0, 0, 0}}, {0.8f, {0, 14, 0}}, {1.6f, {0, -10, 0}}, {2, {0, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmR", {{0, {-30, 0, 6}}, {1, {-36, 0, 8}}, {2, {-30, 0, 6}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmL", {{0, {-40, 0, -10}}, {1, {-44, 0, -12}}, {2, {-40, 0, -10}}}));
  clip.AddCurve(Turn("Hips/LegL", {{0, {-6, 0, 0}}, {2, {-6, 0, 0}}}));
  clip.AddCurve(Turn("Hips/LegR", {{0, {6, 0, 0}}, {2, {6, 0, 0}}}));
  clip.AddCurve(Move("Hips", {{0, {0, 1, 0}}, {1, {0, 0.98f, 0}}, {2, {0, 1, 0}}}));
  return clip;
}

// A wind-up over the head, a lunge and a downward cut, then back to the guard.
platform::AnimationClip& AttackClip() {
  // Every curve starts and ends on the idle clip's first key, so a swing can follow the guard and
  // return to it without a snap. A change to the idle pose at time 0 has to be repeated here and
  // in the hit clip.
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("Battle/Clips/attack.anim");
  clip.AddCurve(
      Turn("Hips/Torso/ArmR",
           {{0, {-30, 0, 6}}, {0.3f, {-175, 0, 10}}, {0.5f, {-50, 0, 0}}, {0.65f, {-35, 0, 0}}, {1, {-30, 0, 6}}}));
  clip.AddCurve(Turn("Hips/Torso", {{0, {2, 0, 0}}, {0.3f, {-10, 0, 0}}, {0.5f, {18, 0, 0}}, {1, {2, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmL", {{0, {-40, 0, -10}}, {0.5f, {-20, 0, -25}}, {1, {-40, 0, -10}}}));
  clip.AddCurve(Turn("Hips/LegL", {{0, {-6, 0, 0}}, {0.5f, {-35, 0, 0}}, {1, {-6, 0, 0}}}));
  clip.AddCurve(Turn("Hips/LegR", {{0, {6, 0, 0}}, {0.5f, {25, 0, 0}}, {1, {6, 0, 0}}}));
  clip.AddCurve(Move("Hips", {{0, {0, 1, 0}}, {0.3f, {0, 1, -0.1f}}, {0.5f, {0, 0.9f, 0.45f}}, {1, {0, 1, 0}}}));
  return clip;
}

// Knocked back behind the raised shield, then steady again.
platform::AnimationClip& HitClip() {
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("Battle/Clips/hit.anim");
  clip.AddCurve(Turn("Hips/Torso", {{0, {2, 0, 0}}, {0.12f, {-22, 0, 0}}, {0.6f, {2, 0, 0}}}));
  clip.AddCurve(Turn("Hips/Torso/Head", {{0, {0, 0, 0}}, {0.12f, {-18, 0, 0}}, {0.6f, {0, 0, 0}}}));
  // The shield arm peaks at 0.1 seconds, just before the rest of the body at 0.12, so the shield
  // is up when the recoil is deepest.
  clip.AddCurve(Turn("Hips/Torso/ArmL", {{0, {-40, 0, -10}}, {0.1f, {-85, 0, 0}}, {0.6f, {-40, 0, -10}}}));
  clip.AddCurve(Turn("Hips/Torso/ArmR", {{0, {-30, 0, 6}}, {0.12f, {-10, 0, 20}}, {0.6f, {-30, 0, 6}}}));
  clip.AddCurve(Move("Hips", {{0, {0, 1, 0}}, {0.12f, {0, 0.97f, -0.3f}}, {0.6f, {0, 1, 0}}}));
  return clip;
}

// A free user layer named for the battle's models, or the one named so already.
int BattleLayer(std::string_view name) {
  // Reusing a layer that already has the name keeps a second set-up from taking up another one.
  if (const int named = platform::Layers::NameToLayer(name); named >= 0) return named;
  for (int layer = kFirstUserLayer; layer < kLayerCount; ++layer) {
    if (platform::Layers::LayerToName(layer).empty()) {
      platform::Layers::SetName(layer, std::string(name));
      return layer;
    }
  }
  // Every user layer is taken by another name; SetUp then gives the raycaster an empty mask.
  return -1;
}

// The generated sounds of the act data's sound ids: a whoosh of falling noise, a ringing clash, a short grunt.
std::vector<float> Synthesize(const std::string& soundCfgId) {
  struct Voice {
    float seconds;
    float noise;  // share of noise against tone
    float pitch;  // Hz at the start
    float glide;  // Hz at the end
    float decay;  // per second
  };
  // This voice is also the fallback: an id that matches neither test below gets the whoosh.
  Voice voice{0.25f, 0.8f, 300, 120, 10};
  if (soundCfgId == "sword_clash") voice = {0.45f, 0.25f, 1850, 1700, 9};
  if (soundCfgId == "grunt") voice = {0.22f, 0.2f, 150, 95, 12};
  // The product is cut to a whole number: 0.25 s * 22050 = 5512.5 gives 5512 samples.
  const int count = static_cast<int>(voice.seconds * kSampleRate);
  std::vector<float> samples(static_cast<std::size_t>(count));
  // The fixed seed makes the noise repeatable, so an id yields the same samples each time it is
  // synthesized.
  platform::Random noise(0x5eed);
  float phase = 0;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float pitch = voice.pitch + (voice.glide - voice.pitch) * t / voice.seconds;
    // The phase is summed step by step because the pitch glides; computing it as pitch times t
    // would bend the glide away from the intended frequencies.
    phase += 2 * std::numbers::pi_v<float> * pitch / kSampleRate;
    const float tone = std::sin(phase) + 0.4f * std::sin(2.7f * phase);
    const float hiss = noise.Range(-1.0f, 1.0f);
    // A 10 ms fade-in, half volume at 5 ms, so the sound does not start with a click.
    const float attack = std::min(1.0f, t / 0.01f);
    // The tone peaks below 1.4 and the hiss at 1, so with the factor 0.5 the mix stays under 0.7
    // for any noise share from 0 to 1 and cannot clip.
    samples[static_cast<std::size_t>(i)] =
        0.5f * attack * std::exp(-voice.decay * t) * (voice.noise * hiss + (1 - voice.noise) * tone);
  }
  return samples;
}

}  // namespace

HRX_REGISTER(SampleBattle);

void SampleBattle::AttachButton(platform::Transform& hud) {
  const std::string path(kButtonPath);
  platform::SceneObject* button = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!button) return;
  button->Transform().SetParent(&hud, false);
  HRX::EventTriggerListener::Get(*button).onClick().Add(
      [](platform::SceneObject* object, platform::PointerEventData& data) {
        // The battle is looked up at click time, not captured, so the button may be attached
        // before SetUp has run; until then a click does nothing.
        if (SampleBattle* battle = g_battle->Get()) battle->OnButton(object, data);
      });
}

void SampleBattle::OnButton(platform::SceneObject*, platform::PointerEventData&) { Play(); }

// Both early returns come before the first manager is initialised, so a false result leaves
// nothing for OnDestroy to undo.
bool SampleBattle::SetUp() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!map || !map->root()) return false;
  const std::string filter(kFilterPath);
  if (!HRX::ResourceMgr::Exists(filter)) {
    platform::Console::Warning("Battle: the content has no " + filter);
    return false;
  }
  *g_battle = this;
  layer_ = BattleLayer(kLayerName);
  HRX::Act::ActorMgr::Init();
  // The root is asked for anew on each lookup instead of capturing the map found above, which may
  // have been replaced by then.
  HRX::Act::ActorMgr::SetActorRootLookup([] {
    HRX::Map::Map* current = HRX::Map::Map::currentMap();
    return current ? current->root() : nullptr;
  });
  HRX::Act::ActMgr::Init(
      filter, [battle = platform::Handle<SampleBattle>(this)](const std::string& id, bool is3D, float volume) {
        if (SampleBattle* self = battle.Get()) self->PlaySound(id, is3D, volume);
      });
  HRX::Act::TrackMgr::Init(std::string(kTrackListPath));
  // OnModel dereferences these three clips, so they must be set before the first PlaceTroops; the
  // ready_ test in Play ensures that.
  idle_ = &IdleClip();
  attack_ = &AttackClip();
  hit_ = &HitClip();
  // Taps on the swordsmen, and on nothing else of the map: markers hear the map's own taps.
  if (platform::Camera* camera = HRX::Map::MapMgr::MapCamera()) {
    platform::SceneObject& eye = camera->Owner();
    auto* raycaster = eye.GetComponent<platform::PhysicsRaycaster>();
    if (!raycaster) raycaster = &eye.AddComponent<platform::PhysicsRaycaster>();
    // The mask has one bit per layer: layer 8 gives 1 << 8 = 256. A layer_ of -1 must not reach
    // the shift, hence the zero.
    raycaster->eventMask = layer_ >= 0 ? 1u << layer_ : 0u;
  }
  return true;
}

void SampleBattle::OnFrame() {
  if (!ready_) {
    if (!HRX::Map::MapMgr::IsLoaded()) return;
    ready_ = SetUp();
    if (!ready_) {
      SetEnabled(false);  // the content has no battle: nothing to wait for
      return;
    }
  }
  // The count starts in the frame set-up succeeds, not while the map is still loading.
  shownFor_ += platform::Time::Delta();
  if (!autoStarted_ && shownFor_ >= kAutoStartSeconds) {
    // Set before Play, so a start that fails is not tried again every frame.
    autoStarted_ = true;
    Play();
  }
  // The battle test scene, once loaded, drives the act engine itself.
  if (!HRX::Act::Test::BattleTestManager::active()) HRX::Act::ActMgr::Update();
}

bool SampleBattle::Play() {
  if (!ready_) return false;
  // A new battle ends the timeline of the last one, so the two do not play over each other.
  if (!cookie_.empty()) HRX::Act::ActMgr::CancelActSet(cookie_);
  // The troops are placed before the act set starts, so its first acts find the new actors.
  PlaceTroops();
  // The cookie is kept even if the start below fails; the next Play then passes it to CancelActSet
  // all the same.
  cookie_ = HRX::Texts::GetUniqueName("Battle");
  const bool started = HRX::Act::ActMgr::StartActSet(kSkillSet, cookie_);
  if (!started) platform::Console::Warning("Battle: no act set " + std::string(kSkillSet));
  return started;
}

void SampleBattle::PlaceTroops() {
  // Read once, so all six units are placed around the same point even though the view can move
  // between battles.
  const platform::Vector3 centre = HRX::Map::MapMgr::GetLookAtPosition();
  for (int troop = 0; troop < 2; ++troop) {
    for (int rank = 0; rank < kTroopSize; ++rank) {
      const std::string name = UnitName(troop, rank);
      // A second battle starts from fresh ranks: the models of the first go back to the cache and come out again.
      HRX::Act::ActorMgr::DestroyActor(name, true);
      HRX::Act::Actor* actor = HRX::Act::ActorMgr::CreateActor(name, kTroops[troop].prefab, false, true);
      if (!actor->Model()) continue;  // the content lacks the unit
      OnModel(actor->Model(), name);
      const float facing = kTroops[troop].facing;
      const float stagger = rank == 1 ? -4.0f : 0.0f;  // the middle one a step ahead
      // With a gap of 30, blue's outer ranks stand at x = -15 from the centre and its middle one
      // at -11; red mirrors this at 15 and 11. Ranks 0, 1 and 2 lie at z = -16, 0 and 16.
      actor->SetPosition(centre + platform::Vector3(-facing * (kTroopGap / 2 + stagger), 0,
                                                    (static_cast<float>(rank) - 1) * kRankGap));
      actor->SetScale({kUnitScale, kUnitScale, kUnitScale});
      actor->SetDirection({facing, 0, 0});
    }
  }
}

void SampleBattle::OnModel(platform::SceneObject* model, const std::string& actorName) {
  HRX::Act::Actor* actor = HRX::Act::ActorMgr::GetActor(actorName);
  if (!actor || !model) return;
  // A model from the cache may still carry its states. They are added together, so finding idle is
  // enough to know that all three are there.
  if (auto* animator = model->GetComponent<platform::Animator>(); animator && !animator->HasState(kIdle)) {
    animator->AddState(kIdle, *idle_);
    animator->AddState(kAttack, *attack_);
    animator->AddState(kHit, *hit_);
  }
  actor->SetLayer(kLayerName);
  HRX::EventTriggerListener::Get(*actor->ActorNode());
  // Listens for the press rather than the full click, so the flinch begins as soon as the finger
  // lands.
  actor->AddListener(HRX::EventTriggerType::Down, platform::Bind(this, &SampleBattle::OnUnitTapped), true);
  actor->PlayAnimation(kIdle);
}

void SampleBattle::OnUnitTapped(platform::SceneObject* node, platform::PointerEventData&) {
  if (!node) return;
  // The actor is found by the node's name, so this relies on the actor's node being named after
  // its actor.
  if (HRX::Act::Actor* actor = HRX::Act::ActorMgr::GetActor(node->Name())) {
    actor->PlayAnimation(kHit);
    PlaySound("grunt", false, 1);
  }
}

platform::AudioClip* SampleBattle::Sound(const std::string& soundCfgId) {
  // Indexing adds an empty handle for a new id, and a handle whose clip is gone also yields null;
  // in both cases the clip is built and stored again.
  if (platform::AudioClip* made = sounds_[soundCfgId].Get()) return made;
  const std::vector<float> samples = Synthesize(soundCfgId);
  auto& clip = platform::AudioClip::Create("Battle/" + soundCfgId, static_cast<int>(samples.size()), 1, kSampleRate);
  clip.SetData(samples, 0);
  sounds_[soundCfgId] = &clip;
  return &clip;
}

void SampleBattle::PlaySound(const std::string& soundCfgId, bool is3D, float volume) {
  platform::AudioClip* clip = Sound(soundCfgId);
  if (!clip) return;
  auto* source = GetComponent<platform::AudioSource>();
  // The audio source is added on the first sound and shared by all later ones.
  if (!source) source = &Owner().AddComponent<platform::AudioSource>();
  source->PlayOneShot(*clip, volume);
}

void SampleBattle::OnDestroy() {
  if (!ready_) return;
  // The act engine stops first, while the actors it works on still exist; the root lookup is
  // cleared last, so it stays usable while ActorMgr shuts down.
  HRX::Act::ActMgr::DeInit();
  HRX::Act::TrackMgr::DeInit();
  HRX::Act::ActorMgr::DeInit();
  HRX::Act::ActorMgr::SetActorRootLookup({});
}

}  // namespace Game
