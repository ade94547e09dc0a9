// The effect act kinds (placed and area effects, tracks, links, lightning chains) and the lightning chain line,
// played by the act engine on a stepped clock over act sets, templates and tracks made in code.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../framework/fake_asset_layer.h"
#include "battle/act/act_area_effect.h"
#include "battle/act/act_effect.h"
#include "battle/act/act_lightning_chain.h"
#include "battle/act/act_link_effect.h"
#include "battle/act/act_mgr.h"
#include "battle/act/act_track_effect.h"
#include "battle/act/effect_objects.h"
#include "battle/act/lightning_chain.h"
#include "battle/act/track/track_mgr.h"
#include "battle/actors/actor_mgr.h"
#include "framework/root/entrance_mgr.h"
#include "platform/anim/animator.h"
#include "platform/assets/template.h"
#include "platform/core/random.h"
#include "platform/render/line_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/frame_loop.h"
#include "toolkit/battle_base/track_info.h"

namespace HRX::Act {
namespace {

using platform::Vector3;

constexpr const char* kFilter = "Battle/Acts/filter.asset";
constexpr const char* kTrackList = "Battle/Tracks/list.asset";
// The template paths tie three places together: SetUp makes the asset under the path, an act entry
// names it as the thing to load, and Pooled counts the returned instances by it. The string has to
// be the same in all three, or a count stays at 0.
constexpr const char* kSpark = "Fx/spark.prefab";    // a trail in a child
constexpr const char* kEnding = "Fx/ending.prefab";  // an animator with a state "End"
constexpr const char* kLine = "Fx/line.prefab";      // a line renderer in a child
constexpr const char* kBolt = "Fx/bolt.prefab";      // a lightning chain
constexpr const char* kPuff = "Fx/puff.prefab";      // nothing but itself

// One act property as raw text, whatever its type: "0.5", "true" and "0,1,0" are all strings, and
// the type word says how the text is to be read. The name and type are bare pointers, so they must
// outlive the Prop, as literals do; the value is a std::string because some tests build it at run
// time.
struct Prop {
  const char* name;
  std::string value;
  const char* type;
};

// The start time "0" makes the act due in its set's first update, which is what Play counts on
// when it steps two frames and then hands over a started act.
ActData Entry(const char* kind, std::vector<Prop> props) {
  ActData entry;
  entry.type = kind;
  entry.RawStartTime = "0";
  for (const Prop& p : props) entry.RawProperties.push_back({p.name, p.value, p.type});
  return entry;
}

// Writes a vector in the comma form that vector3 properties take. std::to_string keeps six
// decimals, so (0, 0, 10) becomes "0.000000,0.000000,10.000000" and anything finer than that is
// lost.
std::string Text(Vector3 v) { return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z); }

// Compares axis by axis, so a failure names the axis that is off. The tolerance is absolute and
// applies to each component, not to the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Sets up a map root, actors, templates and tracks in code, and leaves starting the act engine to
// the first Play. A test adds its fighters, plays one-entry sets under cookies of their own, steps
// frames, and reads the results from the act, the scene objects and the pool counts.
class EffectActsTest : public test::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    EntranceMgr::CreateRoot();
    StepFrame();
    root = &platform::SceneObject::Create("MapView").Transform();
    // With the root at the origin and neither turned nor scaled, an object directly below it has
    // the same local and world position, so tests may check either one.
    root->SetPosition({0, 0, 0});
    ActorMgr::Init();
    // The lookup captures the fixture and reads the handle at each call. It would dangle once the
    // fixture is gone, which is why TearDown replaces it with an empty one.
    ActorMgr::SetActorRootLookup([this] { return root.Get(); });
    filter = &platform::AssetStore::Make<ActAssetFilter>(kFilter);
    layer->Add(kFilter, *filter);
    // The trail sits on a child rather than on the template's root, so clearing it when an
    // instance is used again takes a search through the hierarchy. The 0 is the index of the
    // parent within this same list.
    AddTemplate(kSpark, {Node("spark"), Node("tail", 0, {{"platform::TrailRenderer", {}}})});
    AddTemplate(kEnding, {Node("ending", -1, {{"platform::Animator", {}}})});
    AddTemplate(kLine, {Node("line"), Node("band", 0, {{"platform::LineRenderer", {}}})});
    platform::TemplateComponent line{"platform::LineRenderer", {}};
    platform::TemplateComponent chain{"HRX::Utils::LightningChain", {}};
    // The line renderer and the chain share one node, since the chain draws through a line
    // renderer; MakeChain, further down, adds them in the same order.
    AddTemplate(kBolt, {Node("bolt", -1, {line, chain})});
    AddTemplate(kPuff, {Node("puff")});
    tracks = &platform::AssetStore::Make<TrackAssetList>(kTrackList);
    layer->Add(kTrackList, *tracks);
    AddTrack("StraightLine");
    // Across the line from start to end, out and back.
    AddTrack("Wave").XMoveCurve = platform::KeyframeCurve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 0, 0, 0}});
  }
  // Undoes the setup from the top down: the acts go first, because a running one may still point
  // at a track or an actor, then the two managers they draw on, then the lookup into this fixture,
  // and the base class last.
  void TearDown() override {
    ActMgr::DeInit();
    TrackMgr::DeInit();
    ActorMgr::DeInit();
    ActorMgr::SetActorRootLookup({});
    ContentTest::TearDown();
  }

  // A parent of -1 marks a root; any other value is the position of the parent in the list handed
  // to AddTemplate.
  static platform::TemplateNode Node(std::string name, int parent = -1,
                                     std::vector<platform::TemplateComponent> components = {}) {
    platform::TemplateNode node;
    node.name = std::move(name);
    node.parent = parent;
    node.components = std::move(components);
    return node;
  }
  void AddTemplate(const std::string& path, std::vector<platform::TemplateNode> nodes) {
    auto& made = platform::AssetStore::Make<platform::Template>(path);
    made.SetNodes(std::move(nodes));
    layer->Add(path, made);
  }
  // The path joins the track list that TrackMgr::Init reads in the first Play, so a new track has
  // to be added before that. The reference is to the stored asset itself, which lets the caller
  // fill in further curves, as SetUp does for "Wave".
  TrackInfo& AddTrack(const std::string& name) {
    const std::string path = "Battle/Tracks/" + name + ".asset";
    auto& track = platform::AssetStore::Make<TrackInfo>(path);
    // Two keys whose tangents are all 1 make a straight line from (0, 0) to (1, 1). Halfway in
    // time is therefore halfway along the route, and the tests can work out positions by hand.
    track.RouteCurve = platform::KeyframeCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});  // progress = time
    layer->Add(path, track);
    tracks->assets.push_back(path);
    return track;
  }

  // A set of one entry, started under `cookie` once the engine is up.
  void Play(ActData entry, const std::string& cookie = "c") {
    // The counter makes each set's name and path unique (Set0, Set1 and so on), so a test may play
    // many sets, with several running side by side under different cookies.
    const std::string name = "Set" + std::to_string(sets++);
    const std::string path = "Battle/Acts/" + name + ".asset";
    auto& set = platform::AssetStore::Make<ActSetData>(path);
    set.Name = name;
    set.AddActData(std::move(entry));
    layer->Add(path, set);
    filter->assets.push_back({path, false});
    // The map exists only once the engine has been started, so the first Play starts both managers
    // and later ones just reload to pick up the set added above. Starting again instead would not
    // suit tests that keep earlier sets running.
    if (ActMgr::ActSetDataMap()) {
      ActMgr::ReloadSkillActionData();  // running sets play on
    } else {
      ActMgr::Init(kFilter, {});
      TrackMgr::Init(kTrackList);
    }
    // A failed ASSERT leaves Play alone, not the test that called it. The test goes on, so it
    // should check what TheAct returns before using it where a start might fail.
    ASSERT_TRUE(ActMgr::StartActSet(name, cookie));
    Frame();  // the set joins the running ones
    Frame();  // its first update makes and starts the act
  }
  // The scene steps first, so the engine's update sees the new frame's delta. StepFrame alone
  // moves the scene and its clock without updating the acts; tests use it to wait for things that
  // outlive their act.
  void Frame(double seconds = 0.02) {
    StepFrame(seconds);
    ActMgr::Update();
  }
  void Frames(int count, double seconds = 0.02) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  // The act of the only running set.
  template <typename T>
  T* TheAct(const std::string& cookie = "c") {
    // Gives null when no set runs under the cookie or when its first act is of another kind. The
    // act goes away with its set, so tests fetch its objects while it is alive and keep those
    // pointers for the checks that follow its end.
    ActSet* set = ActMgr::GetRunningActSet(cookie);
    return set ? dynamic_cast<T*>(set->ActAt(0)) : nullptr;
  }
  // Counts the instances lying idle in the pool, not those in use. While one object goes back and
  // forth the count is 1 between uses and 0 during them, and 0 also means that nothing was ever
  // returned.
  std::size_t Pooled(const std::string& path) const { return EntranceMgr::poolManager()->Count(path); }

  // An actor at `at` whose model has a bone "hand" 1 above and 1 to the right of its feet, and a direct child
  // "Bip01" at its middle.
  Actor& Fighter(const std::string& name, Vector3 at, Vector3 modelScale = Vector3(1)) {
    auto& model = platform::SceneObject::Create(name + "_model");
    model.Transform().SetPosition(at);
    auto& hand = platform::SceneObject::Create("hand", &model.Transform());
    hand.Transform().SetLocalPosition({1, 1, 0});
    platform::SceneObject::Create("Bip01", &model.Transform()).Transform().SetLocalPosition({0, 0.5f, 0});
    Actor& actor = *ActorMgr::CreateActor(name, &model);
    actor.SetModelLocalScale(modelScale);
    // Steps the scene only, so acts that are already running are not advanced by adding another
    // fighter.
    StepFrame();
    return actor;
  }

  platform::Handle<platform::Transform> root;
  ActAssetFilter* filter = nullptr;
  TrackAssetList* tracks = nullptr;
  int sets = 0;
};

// ---- Placed effects ----

TEST_F(EffectActsTest, AnEffectAtABoneSitsAboveItByTheScaledOffsetLivesItsTimeAndGoesBackToThePool) {
  // The model scale of 2 tells a scaled offset from a plain one: the entry's (0, 1, 0) has to come
  // out as (0, 2, 0) above the hand, and an unscaled offset would miss by a whole unit.
  Actor& knight = Fighter("knight", {10, 0, 0}, Vector3(2));
  const Vector3 hand = knight.FindTransformInChild("hand")->Position();
  Play(Entry("ActEffect", {{"prefab", kSpark, "string"},
                           {"target_actor", "knight", "string"},
                           {"bone", "hand", "string"},
                           {"offset_pos", "0,1,0", "vector3"},
                           {"offset_degree", "90", "float"},
                           {"time", "1", "float"}}),
       "cookie7");
  auto* act = TheAct<ActEffect>("cookie7");
  ASSERT_TRUE(act);
  platform::SceneObject* effect = act->Effect();
  ASSERT_TRUE(effect);
  ExpectNear(effect->Transform().Position(), hand + Vector3(0, 2, 0));
  EXPECT_EQ(effect->Transform().Parent(), root.Get());
  EXPECT_EQ(effect->Name(), std::string(kSpark) + "cookie7");
  EXPECT_TRUE(effect->ActiveInHierarchy());
  ExpectNear(effect->Transform().Forward(), {1, 0, 0});  // a quarter turn about its up axis
  // It lives until the update in which the deltas reach 1 s, and ends in the next one.
  Frames(4, 0.25);
  EXPECT_EQ(ActMgr::LiveActCount(), 1);
  Frame(0.25);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(Pooled(kSpark), 1u);
  // The pointer can still be read after the act has ended because the pool keeps the object,
  // switched off, instead of destroying it.
  EXPECT_FALSE(effect->ActiveInHierarchy());
}

TEST_F(EffectActsTest, AnAttachedEffectFollowsItsBoneWithNoTurnOfItsOwn) {
  Actor& knight = Fighter("knight", {0, 0, 0});
  platform::Transform* hand = knight.FindTransformInChild("hand");
  // Both settings must give the same result. The value doubles as the cookie, so the first effect
  // is still attached to the hand while the second one is tried.
  for (const char* attachDegree : {"false", "true"}) {
    Play(Entry("ActEffect", {{"prefab", kSpark, "string"},
                             {"target_actor", "knight", "string"},
                             {"bone", "hand", "string"},
                             {"is_attach", "true", "bool"},
                             {"is_attach_degree", attachDegree, "bool"},
                             {"offset_pos", "0,0,1", "vector3"},
                             {"time", "5", "float"}}),
         attachDegree);
    platform::SceneObject* effect = TheAct<ActEffect>(attachDegree)->Effect();
    ASSERT_EQ(effect->Transform().Parent(), hand);
    hand->SetLocalRotation(platform::Euler(0, 90, 0));
    hand->SetLocalPosition({3, 1, 0});
    // Disturbs the effect by hand, so the check below passes only if the act writes the local
    // rotation again in its update and not just once at the start.
    effect->Transform().SetLocalRotation(platform::Euler(30, 0, 0));  // knocked about meanwhile
    Frame();
    // The quarter turn carries the offset (0, 0, 1) onto the x axis, so the hand at (3, 1, 0) puts
    // the effect at (4, 1, 0).
    ExpectNear(effect->Transform().Position(), {4, 1, 0});  // the offset turned with the bone
    EXPECT_EQ(effect->Transform().LocalRotation(), platform::IdentityQuaternion()) << attachDegree;
  }
}

TEST_F(EffectActsTest, BindBoneShowsAnEffectOnlyForAHiddenBone) {
  Actor& knight = Fighter("knight", {0, 0, 0});
  const auto bound = [](const char* bone) {
    return Entry("ActEffect", {{"prefab", kPuff, "string"},
                               {"target_actor", "knight", "string"},
                               {"bone", bone, "string"},
                               {"bind_bone", "true", "bool"}});
  };
  // The bone is looked up once and the reference kept, so it can be switched off and on again
  // without searching for it in its hidden state.
  platform::SceneObject& hand = knight.FindTransformInChild("hand")->Owner();
  hand.SetActive(false);
  Play(bound("hand"), "hidden");
  ASSERT_TRUE(TheAct<ActEffect>("hidden"));
  EXPECT_TRUE(TheAct<ActEffect>("hidden")->Effect());
  hand.SetActive(true);
  Play(bound("hand"), "shown");
  // An act that finishes at its start stays in its set until the next update, so the act is still
  // found here although it has no effect.
  ASSERT_TRUE(TheAct<ActEffect>("shown"));
  EXPECT_FALSE(TheAct<ActEffect>("shown")->Effect());  // nothing loaded, finished at once
}

TEST_F(EffectActsTest, ARandomOffsetIsDrawnOnceWithinItsBoundsAndAPointEffectSitsAtTheTargetPosition) {
  // The offset is random, so one run would prove little. Around the target (5, 0, 5) the offset
  // (1, 0, 2) allows x from 4 to 6 and z from 3 to 7, while y has no room to move and is compared
  // exactly.
  for (int run = 0; run < 8; ++run) {
    const std::string cookie = "r" + std::to_string(run);
    Play(Entry("ActEffect", {{"prefab", kPuff, "string"},
                             {"target_pos", "5,0,5", "vector3"},
                             {"offset_pos", "1,0,2", "vector3"},
                             {"is_random_offset_pos", "true", "bool"}}),
         cookie);
    const Vector3 at = TheAct<ActEffect>(cookie)->Effect()->Transform().Position();
    EXPECT_LE(std::abs(at.x - 5), 1);
    EXPECT_EQ(at.y, 0);
    EXPECT_LE(std::abs(at.z - 5), 2);
    Frame();
    // Exact equality after another update shows that the offset is not drawn afresh while the
    // effect lives.
    EXPECT_EQ(TheAct<ActEffect>(cookie)->Effect()->Transform().Position(), at);
  }
}

TEST_F(EffectActsTest, AFadeAwayObjectShowsWhereTheEffectEndedThenGoesBackToThePool) {
  Fighter("knight", {4, 0, 0});
  Play(Entry("ActEffect", {{"prefab", kSpark, "string"},
                           {"target_actor", "knight", "string"},
                           {"fade_away", kPuff, "string"},
                           {"time", "0.1", "float"}}),
       "k");
  // The fade-away object is made along with the effect and waits switched off, so it can be
  // checked before there is anything to fade.
  platform::SceneObject* fade = TheAct<ActEffect>("k")->FadeAwayObject();
  ASSERT_TRUE(fade);
  EXPECT_EQ(fade->Name(), "fade_awayk");
  EXPECT_FALSE(fade->ActiveSelf());
  // Seven frames of 0.02 s make 0.14 s, enough to pass the 0.1 s life and the further update that
  // ends the act.
  Frames(7);
  EXPECT_EQ(Pooled(kSpark), 1u);
  EXPECT_TRUE(fade->ActiveInHierarchy());
  ExpectNear(fade->Transform().Position(), {4, 0, 0});
  // The act is gone by now, and the object's return runs on the scene's clock, so frames without
  // an engine update are enough: 13 times 0.25 s is 3.25 s.
  StepFrames(13, 0.25);  // past the ending seconds
  EXPECT_EQ(Pooled(kPuff), 1u);
  EXPECT_FALSE(fade->ActiveInHierarchy());
}

TEST_F(EffectActsTest, AnEffectWhoseStartGivesUpShowsNoFadeAwayOrEndEffect) {
  // Attached, with no actor to attach to.
  const std::vector<ActData> entries = {
      Entry("ActEffect", {{"prefab", kSpark, "string"}, {"fade_away", kPuff, "string"}, {"is_attach", "true", "bool"}}),
      Entry("ActAreaEffect",
            {{"prefab", kSpark, "string"}, {"end_effect", kPuff, "string"}, {"is_attach", "true", "bool"}}),
  };
  int run = 0;
  for (const ActData& entry : entries) {
    SCOPED_TRACE(entry.type);
    Play(entry, "gave" + std::to_string(run++));
    Frame();
    EXPECT_EQ(ActMgr::LiveActCount(), 0);
    // Both back in the pool at once, neither left showing for the ending seconds.
    EXPECT_EQ(Pooled(kSpark), 1u);
    // The count stays 1 after the second entry too, because that one takes the instances the first
    // gave back and returns them again.
    EXPECT_EQ(Pooled(kPuff), 1u);
  }
}

TEST_F(EffectActsTest, AnEndAnimationPlaysBeforeTheEffectGoesAndItsFadeAwayIsNotShown) {
  Play(Entry("ActEffect", {{"prefab", kEnding, "string"},
                           {"fade_away", kPuff, "string"},
                           {"has_end_ani", "true", "bool"},
                           {"time", "0.1", "float"}}));
  platform::SceneObject* effect = TheAct<ActEffect>()->Effect();
  auto* animator = effect->GetComponent<platform::Animator>();
  auto& clip = platform::AssetStore::Make<platform::AnimationClip>("Fx/end.anim");
  clip.length = 1;
  // The template carries a bare animator, so the state has to be added to the loaded instance, and
  // before the 0.1 s run out, since the act looks for it when it ends.
  animator->AddState("End", clip);
  Frames(7);
  EXPECT_EQ(animator->GetCurrentStateName(), "End");
  EXPECT_TRUE(effect->ActiveInHierarchy());  // still seen while it ends
  EXPECT_EQ(Pooled(kPuff), 1u);
  StepFrames(13, 0.25);
  EXPECT_EQ(Pooled(kEnding), 1u);
}

TEST_F(EffectActsTest, AnAreaEffectOnTheGroundAndOnlyOnItsBonePositionSitsAtTheBonesHeight) {
  Actor& knight = Fighter("knight", {2, 0, 0});
  platform::Transform* hand = knight.FindTransformInChild("hand");
  Play(Entry("ActAreaEffect", {{"prefab", kPuff, "string"},
                               {"end_effect", kSpark, "string"},
                               {"target_actor", "knight", "string"},
                               {"bone", "hand", "string"},
                               {"is_on_ground", "true", "bool"},
                               {"is_only_attach_pos", "true", "bool"},
                               {"time", "0.5", "float"}}));
  auto* act = TheAct<ActAreaEffect>();
  platform::SceneObject* effect = act->Effect();
  platform::SceneObject* end = act->EndEffectObject();
  ASSERT_TRUE(effect && end);
  EXPECT_EQ(end->Name(), effect->Name());
  // Moves the bone after the start, which gives two different places to tell apart: the effect
  // follows to (2, 3, 0), while the end effect belongs at (3, 1, 0), where the hand was when the
  // act began.
  hand->SetLocalPosition({0, 3, 0});
  Frame();
  ExpectNear(effect->Transform().Position(), {2, 3, 0});
  Frames(30);
  EXPECT_EQ(Pooled(kPuff), 1u);
  EXPECT_TRUE(end->ActiveInHierarchy());  // the end effect shows where the area effect started
  ExpectNear(end->Transform().Position(), {3, 1, 0});
}

TEST_F(EffectActsTest, AnAreaEffectTakesItsActorFromAnEventParameterWhileThatActorIsRegistered) {
  // Play starts the set before the event's value can be put into it, so the act it makes knows no
  // actor. The test therefore sets the value afterwards and builds acts by hand on the same set
  // and parameters.
  Actor& knight = Fighter("knight", {7, 0, 0});
  ActData entry = Entry("ActAreaEffect", {{"prefab", kPuff, "string"}, {"actor", "#who", "string"}});
  Play(std::move(entry));
  ActSet* set = ActMgr::GetRunningActSet("c");
  ASSERT_TRUE(set);
  // Made again with the event's actor at hand.
  set->Para().SetExternalValue("who", MixedValue::New<Actor*>(&knight));
  PropertiesParameter& para = set->Para();
  // The parameters are read from whichever entry this points at, so it has to be set before an act
  // is built by hand; the set holds a single entry, at index 0.
  para.CurrentRefActData = &set->Data().AllActData[0];
  ActAreaEffect withActor(*set, para);
  ASSERT_FALSE(withActor.Start());
  ExpectNear(withActor.Effect()->Transform().Position(), {7, 0, 0});
  // The engine does not know the acts built here, so the test must end each one itself for its
  // effect to be given back.
  withActor.End(true);
  // The set goes on holding the raw Actor pointer after this. The next act has to find out whether
  // that actor is still registered before reading anything through it.
  ActorMgr::DestroyActor("knight", false);
  ActAreaEffect gone(*set, para);  // the parameter still names the destroyed actor: it counts as none
  ASSERT_FALSE(gone.Start());
  ExpectNear(gone.Effect()->Transform().LocalPosition(), {0, 0, 0});
  gone.End(true);
}

// ---- Tracks ----

TEST_F(EffectActsTest, AProjectileFliesTheStraightTrackAndLandsExactlyWhenItsTimeIsUp) {
  Fighter("archer", {0, 0, 0});
  Fighter("target", {10, 0, 0});
  Play(Entry("ActTrackEffect", {{"prefab", kSpark, "string"},
                                {"start_actor_id", "archer", "string"},
                                {"target_actor", "target", "string"},
                                {"time", "0.5", "float"},
                                {"scale", "2,2,2", "vector3"}}));
  auto* act = TheAct<ActTrackEffect>();
  ASSERT_TRUE(act && act->Object());
  platform::SceneObject* arrow = act->Object();
  EXPECT_EQ(act->Track(), TrackMgr::GetTrack("StraightLine"));  // the default of "track_ids"
  EXPECT_EQ(arrow->Transform().Parent(), root.Get());
  EXPECT_EQ(arrow->Transform().LocalScale(), Vector3(2));
  ExpectNear(arrow->Transform().Position(), {0, 0, 0});
  // The frame that starts the act adds nothing to its flight time, so two steps of 0.125 s are
  // exactly half of 0.5 s and put the arrow at 5 of 10.
  Frames(2, 0.125);
  ExpectNear(arrow->Transform().Position(), {5, 0, 0});
  Frame(0.125);
  EXPECT_LT(arrow->Transform().Position().x, 10);
  Frame(0.125);  // 0.5 s: on the target point, finished
  // Compared exactly, not within a tolerance: the last update has to put the projectile on the
  // target point itself, whatever rounding the curve would leave.
  EXPECT_EQ(arrow->Transform().Position(), Vector3(10, 0, 0));
  EXPECT_EQ(ActMgr::LiveActCount(), 1);
  Frame(0.125);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(Pooled(kSpark), 1u);
  EXPECT_FALSE(arrow->ActiveInHierarchy());
}

TEST_F(EffectActsTest, EachDirectionTypeTurnsTheProjectileItsOwnWay) {
  const Vector3 target(0, 0, 10);
  for (const char* type : {"fixed", "tangent", "target"}) {
    // The "Wave" track is what separates the three cases. On a straight track the fixed direction,
    // the direction of travel and the direction to the target would all be the same.
    Play(Entry("ActTrackEffect", {{"prefab", kPuff, "string"},
                                  {"target_pos", Text(target), "vector3"},
                                  {"track_id", "Wave", "string"},
                                  {"direction_type", type, "track_dir"}}),
         type);
    platform::Transform& flying = TheAct<ActTrackEffect>(type)->Object()->Transform();
    ExpectNear(flying.Forward(), {0, 0, 1});  // each faces the target point at the start
    Frames(10);
    const Vector3 before = flying.Position();
    Frame();
    // The movement over one frame stands in for the tangent. It has to be measured around a single
    // Frame, since over a longer stretch of the wave the chord and the last turn would differ.
    const Vector3 step = flying.Position() - before;
    const Vector3 forward = flying.Forward();
    SCOPED_TRACE(type);
    if (std::string(type) == "fixed") {
      ExpectNear(forward, {0, 0, 1});
    } else if (std::string(type) == "tangent") {
      ExpectNear(forward, platform::Normalized(step));
      EXPECT_GT(std::abs(forward.x), 0.1f);  // the wave pulls it off the straight line
    } else {
      // The expected direction uses the position after the move, so the act has to move the
      // projectile first and turn it second; the other order would aim from the previous place.
      ExpectNear(forward, platform::Normalized(target - flying.Position()));
    }
  }
}

TEST(LookAlongTest, TurnsAsTheGeneralLookRotationDoesInEveryDirection) {
  std::vector<Vector3> directions = {{0, 0, 1},       {0, 0, -1}, {1, 0, 0},    {-1, 0, 0}, {1e-7f, 0, -1},
                                     {-1e-7f, 0, -1}, {3, 4, 5},  {-3, -4, 5},  {2, 9, -1}, {0.2f, -30, -0.1f},
                                     {0, 1, 0},       {0, -5, 0}, {1e-8f, 1, 0}};
  // A fixed seed gives the same 200 directions in each run, so a failure can be repeated. The list
  // above adds the awkward ones: straight and almost straight up, down and backwards, and vectors
  // that are not of unit length.
  platform::Random random(5);
  for (int i = 0; i < 200; ++i) {
    directions.emplace_back(random.Range(-10.0f, 10.0f), random.Range(-10.0f, 10.0f), random.Range(-10.0f, 10.0f));
  }
  for (const Vector3& d : directions) {
    const platform::Quaternion fast = ActTrackEffect::LookAlong(d);
    const platform::Quaternion general = platform::LookRotation(d);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped and only its closeness to 1 counts.
    EXPECT_GT(std::abs(glm::dot(fast, general)), 1 - 1e-5f) << d.x << ", " << d.y << ", " << d.z;
    EXPECT_NEAR(glm::length(fast), 1, 1e-5f);
  }
}

TEST_F(EffectActsTest, ATangentProjectileKeepsItsTurnOverAStepTooShortToHaveADirection) {
  Play(Entry("ActTrackEffect", {{"prefab", kPuff, "string"},
                                {"target_pos", "0,0,10", "vector3"},
                                {"direction_type", "tangent", "track_dir"},
                                {"time", "1000", "float"}}));
  platform::Transform& flying = TheAct<ActTrackEffect>()->Object()->Transform();
  // Gives the projectile a turn that its flight along z would never produce, so the check can tell
  // a kept rotation from one worked out again. At 10 units in 1000 s the next step covers 0.01
  // times 0.0001, or 1e-6.
  flying.SetRotation(platform::Euler(0, 45, 0));
  Frame(0.0001);  // moves 1e-6: no direction
  ExpectNear(flying.Forward(), platform::Rotate(platform::Euler(0, 45, 0), {0, 0, 1}));
}

TEST_F(EffectActsTest, TrackIdsPickOneOfTheirNamesAndARandomOffsetFliesAJitteredCopy) {
  // Seeds the shared generator so that the picks repeat from run to run. With two names and twelve
  // even draws, about one seed in 2048 would pick the same track each time and fail the check.
  platform::Random::Shared().Seed(3);
  std::set<const TrackInfo*> flown;
  for (int run = 0; run < 12; ++run) {
    const std::string cookie = "t" + std::to_string(run);
    Play(Entry("ActTrackEffect", {{"prefab", kPuff, "string"},
                                  {"target_pos", "0,0,10", "vector3"},
                                  {"track_ids", "Wave;StraightLine", "string_array"}}),
         cookie);
    flown.insert(TheAct<ActTrackEffect>(cookie)->Track());
  }
  // Comparing pointers shows two things: both names get picked, and without a random offset the
  // act flies the manager's own track and not a copy.
  EXPECT_EQ(flown, (std::set<const TrackInfo*>{TrackMgr::GetTrack("Wave"), TrackMgr::GetTrack("StraightLine")}));
  // This changes the shared track itself, with one value for each of the curve's three keys. The
  // jitter must go into a copy, since other flights use the same "Wave".
  TrackMgr::GetTrack("Wave")->frameRandomOffsetX = {0, 1, 0};
  Play(Entry("ActTrackEffect", {{"prefab", kPuff, "string"},
                                {"target_pos", "0,0,10", "vector3"},
                                {"track_id", "Wave", "string"},
                                {"track_random_offset", "true", "bool"}}),
       "jitter");
  const TrackInfo* copy = TheAct<ActTrackEffect>("jitter")->Track();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, TrackMgr::GetTrack("Wave"));
  EXPECT_EQ(copy->XMoveCurve.Length(), 3u);
}

TEST_F(EffectActsTest, AReferencedObjectFliesButStaysWhereAndAsItIsAtTheEnd) {
  auto& rock = platform::SceneObject::Create("Rock");
  rock.Transform().SetPosition({0, 0, 2});
  // Both an object in the scene and a template are named. The object must win, and the empty pool
  // at the end shows that no template instance was loaded and returned alongside it.
  Play(Entry("ActTrackEffect", {{"ref_prefab", "Rock", "string"},
                                {"prefab", kPuff, "string"},
                                {"target_pos", "0,0,12", "vector3"},
                                {"time", "0.1", "float"}}));
  Frames(8);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(rock.Transform().Position(), Vector3(0, 0, 12));
  EXPECT_TRUE(rock.ActiveInHierarchy());
  EXPECT_EQ(rock.Transform().Parent(), nullptr);
  EXPECT_EQ(Pooled(kPuff), 0u);
}

TEST_F(EffectActsTest, AProjectileWhoseObjectIsDestroyedInFlightEndsWithoutTouchingIt) {
  Play(Entry("ActTrackEffect",
             {{"prefab", kPuff, "string"}, {"target_pos", "0,0,10", "vector3"}, {"time", "1", "float"}}));
  auto* act = TheAct<ActTrackEffect>();
  ASSERT_TRUE(act && act->Object());
  Frames(2);
  platform::SceneObject::Destroy(act->Object());
  EXPECT_EQ(act->Object(), nullptr);  // at once, though the memory stays until the frame ends
  Frames(2);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(Pooled(kPuff), 0u);  // nothing dead goes back to the pool
}

TEST_F(EffectActsTest, AProjectileWithAnEndAnimationStaysThreeSecondsAndOneWithoutGoesAtOnce) {
  Play(Entry("ActTrackEffect", {{"prefab", kEnding, "string"},
                                {"target_pos", "0,0,5", "vector3"},
                                {"has_end_ani", "true", "bool"},
                                {"time", "0.1", "float"}}),
       "ending");
  platform::SceneObject* ending = TheAct<ActTrackEffect>("ending")->Object();
  // The flag asks for an end animation, but this template has no animator to play one, so the
  // object should go back to the pool straight away instead of waiting.
  Play(Entry("ActTrackEffect", {{"prefab", kPuff, "string"},
                                {"target_pos", "0,0,5", "vector3"},
                                {"has_end_ani", "true", "bool"},
                                {"time", "0.1", "float"}}),
       "plain");
  Frames(8);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(Pooled(kPuff), 1u);
  EXPECT_TRUE(ending->ActiveInHierarchy());
  // The object has already waited a few short frames since its act ended. With 2.75 s added it is
  // still just under three seconds, and the half second after that takes it past them.
  StepFrames(11, 0.25);  // 2.75 s
  EXPECT_TRUE(ending->ActiveInHierarchy());
  StepFrames(2, 0.25);
  EXPECT_EQ(Pooled(kEnding), 1u);
  EXPECT_FALSE(ending->ActiveInHierarchy());
}

TEST_F(EffectActsTest, ATrailIsClearedWhenAPooledProjectileStartsAgain) {
  Play(Entry("ActTrackEffect",
             {{"prefab", kSpark, "string"}, {"target_pos", "0,0,5", "vector3"}, {"time", "0.1", "float"}}),
       "first");
  Frames(8);
  // Without an instance in the pool the second flight would get a fresh object with an empty
  // trail, and the test would pass without proving anything.
  ASSERT_EQ(Pooled(kSpark), 1u);
  Play(Entry("ActTrackEffect",
             {{"prefab", kSpark, "string"}, {"start_pos", "0,0,50", "vector3"}, {"target_pos", "0,0,60", "vector3"}}),
       "second");
  auto* trail = TheAct<ActTrackEffect>("second")->Object()->GetComponentInChildren<platform::TrailRenderer>();
  ASSERT_TRUE(trail);
  Frame();
  ASSERT_GE(trail->PositionCount(), 1);
  // The first flight stayed between z 0 and 5 and the second starts at 50, so a position left over
  // from the first would show up here as a small z.
  EXPECT_GE(trail->GetPosition(0).z, 50);  // nothing left of the first flight's positions
}

// ---- Links and lightning ----

TEST_F(EffectActsTest, ALinkFollowsTheStartBoneAndEndsOnTheTargetsBipChildForItsTime) {
  Actor& knight = Fighter("knight", {0, 0, 0});
  Fighter("squire", {6, 0, 0});
  Play(Entry("ActLinkEffect", {{"prefab", kLine, "string"},
                               {"start_actor", "knight", "string"},
                               {"start_bone", "hand", "string"},
                               {"target_actor", "squire", "string"},
                               {"target_bone", "tail", "string"},
                               {"width", "0.25", "float"},
                               {"time", "1", "float"}}));
  auto* act = TheAct<ActLinkEffect>();
  platform::SceneObject* object = act->Object();
  ASSERT_TRUE(object);
  auto* line = object->GetComponentInChildren<platform::LineRenderer>();
  EXPECT_EQ(line->GetPosition(0), Vector3(1, 1, 0));
  EXPECT_EQ(line->GetPosition(1), Vector3(6, 0.5f, 0));  // "Bip01", for want of a bone "tail"
  EXPECT_EQ(line->startWidth, 0.25f);
  knight.FindTransformInChild("hand")->SetLocalPosition({0, 2, 0});
  Frame(0.25);
  ExpectNear(line->GetPosition(0), {0, 2, 0});
  // A step of 0.25 has an exact binary form, so four of them sum to exactly 1 and the test really
  // meets the border case. Steps such as 0.02 could land on either side of it.
  Frames(3, 0.25);  // 1 s summed: alive still, since it ends only past its time
  EXPECT_EQ(ActMgr::LiveActCount(), 1);
  Frame(0.25);
  EXPECT_EQ(ActMgr::LiveActCount(), 1);  // finished, ended in the next update
  Frame(0.25);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  EXPECT_EQ(Pooled(kLine), 1u);
}

TEST_F(EffectActsTest, ALinkWithoutItsBonesOrATargetStartsAndEndsAtTheOrigin) {
  Fighter("knight", {3, 0, 0});
  Play(Entry("ActLinkEffect", {{"prefab", kLine, "string"},
                               {"start_actor", "knight", "string"},
                               {"start_bone", "nothing", "string"},
                               {"target_actor", "ghost", "string"}}));
  // The start actor exists, so the act lives on even though neither end is found. The start falls
  // back to the world origin and not to the knight at (3, 0, 0).
  auto* line = TheAct<ActLinkEffect>()->Object()->GetComponentInChildren<platform::LineRenderer>();
  EXPECT_EQ(line->GetPosition(0), Vector3(0));
  EXPECT_EQ(line->GetPosition(1), Vector3(0));
}

TEST_F(EffectActsTest, ALightningChainJoinsTheStartBoneOrTheModelToTheTargetForItsLiveTime) {
  Actor& knight = Fighter("knight", {0, 0, 0});
  Actor& squire = Fighter("squire", {8, 0, 0});
  for (const char* bone : {"hand", "nothing"}) {
    Play(Entry("ActLightningChain", {{"asset_path", kBolt, "string"},
                                     {"start_actor", "knight", "string"},
                                     {"start_bone", bone, "string"},
                                     {"target_actor", "squire", "string"},
                                     {"detail", "2", "int"},
                                     {"displacement", "4", "int"},
                                     {"start_offset", "0,1,0", "vector3"},
                                     {"target_offset", "0,0,2", "vector3"},
                                     {"live_time", "0.5", "float"}}),
         bone);
    Utils::LightningChain* chain = TheAct<ActLightningChain>(bone)->Chain();
    ASSERT_TRUE(chain);
    const bool found = std::string(bone) == "hand";
    // A missing bone does not stop the bolt: the chain then starts at the actor's own transform,
    // unlike a link, whose start falls back to the origin.
    EXPECT_EQ(chain->start.Get(), found ? knight.FindTransformInChild("hand") : knight.ActorTransform());
    EXPECT_EQ(chain->target.Get(), squire.ActorTransform());
    EXPECT_EQ(chain->detail, 2);
    EXPECT_EQ(chain->displacement, 4);
    EXPECT_EQ(chain->startOffset, Vector3(0, 1, 0));
    EXPECT_EQ(chain->targetOffset, Vector3(0, 0, 2));
    Frame();
    EXPECT_EQ(chain->keyPoints.size(), 5u);  // two levels: 4 and 2 both reach the detail
  }
  Frames(30);
  EXPECT_EQ(ActMgr::LiveActCount(), 0);
  // Both bolts were alive at the same time, so the second could not reuse the first one's object
  // and two instances come back.
  EXPECT_EQ(Pooled(kBolt), 2u);
}

TEST_F(EffectActsTest, ALightningActWithADetailOfZeroOrLessDrawsAStraightBolt) {
  Fighter("knight", {0, 0, 0});
  Fighter("squire", {8, 0, 0});
  // Halving a displacement never brings it below a detail of zero or less, so such a detail cannot
  // serve as the stopping point. It has to mean no subdivision at all: just the two end points.
  for (const char* detail : {"0", "-2"}) {
    Play(Entry("ActLightningChain", {{"asset_path", kBolt, "string"},
                                     {"start_actor", "knight", "string"},
                                     {"target_actor", "squire", "string"},
                                     {"detail", detail, "int"}}),
         detail);
    Utils::LightningChain* chain = TheAct<ActLightningChain>(detail)->Chain();
    Frame();
    ASSERT_EQ(chain->keyPoints.size(), 2u) << detail;
    EXPECT_EQ(chain->keyPoints.front(), Vector3(0, 0, 0));
    EXPECT_EQ(chain->keyPoints.back(), Vector3(8, 0, 0));
  }
}

// ---- What finishes at once ----

TEST_F(EffectActsTest, AMissingActorBoneTrackAssetOrTimeFinishesTheActAtOnceAndReturnsWhatItLoaded) {
  Fighter("knight", {0, 0, 0});
  struct Case {
    const char* what;
    ActData entry;
    const char* loaded;  // the path of what the act loaded before it gave up, or null
  };
  // The loaded path also records how far an act got before it stopped. A link checks its start
  // actor and its time before loading, so those cases expect nothing, while a track, an attached
  // effect or a bolt loads first and must give the object back.
  const std::vector<Case> cases = {
      {"disabled effect", Entry("ActEffect", {{"prefab", kPuff, "string"}, {"is_enable", "false", "bool"}}), nullptr},
      {"missing effect asset", Entry("ActEffect", {{"prefab", "Fx/none.prefab", "string"}}), nullptr},
      {"attached without an actor", Entry("ActEffect", {{"prefab", kPuff, "string"}, {"is_attach", "true", "bool"}}),
       kPuff},
      {"bound to a missing bone",
       Entry("ActEffect", {{"prefab", kPuff, "string"},
                           {"target_actor", "knight", "string"},
                           {"bone", "tail", "string"},
                           {"bind_bone", "true", "bool"}}),
       nullptr},
      {"area attached without an actor",
       Entry("ActAreaEffect", {{"prefab", kPuff, "string"}, {"is_attach", "true", "bool"}}), kPuff},
      {"track from a missing actor",
       Entry("ActTrackEffect", {{"prefab", kPuff, "string"}, {"start_actor_id", "ghost", "string"}}), kPuff},
      {"track to a missing actor",
       Entry("ActTrackEffect", {{"prefab", kPuff, "string"}, {"target_actor", "ghost", "string"}}), kPuff},
      {"missing track", Entry("ActTrackEffect", {{"prefab", kPuff, "string"}, {"track_id", "Spiral", "string"}}),
       kPuff},
      {"empty track names", Entry("ActTrackEffect", {{"prefab", kPuff, "string"}, {"track_ids", "", "string_array"}}),
       kPuff},
      {"zero flight time", Entry("ActTrackEffect", {{"prefab", kPuff, "string"}, {"time", "0", "float"}}), kPuff},
      {"negative flight time", Entry("ActTrackEffect", {{"prefab", kPuff, "string"}, {"time", "-1", "float"}}), kPuff},
      {"flight time not a number", Entry("ActTrackEffect", {{"prefab", kPuff, "string"}, {"time", "NaN", "float"}}),
       kPuff},
      {"missing referenced object", Entry("ActTrackEffect", {{"ref_prefab", "Nobody", "string"}}), nullptr},
      {"link without a start actor",
       Entry("ActLinkEffect", {{"prefab", kLine, "string"}, {"start_actor", "ghost", "string"}}), nullptr},
      {"link too short",
       Entry("ActLinkEffect",
             {{"prefab", kLine, "string"}, {"start_actor", "knight", "string"}, {"time", "0.005", "float"}}),
       nullptr},
      {"link object without a line",
       Entry("ActLinkEffect", {{"prefab", kPuff, "string"}, {"start_actor", "knight", "string"}}), kPuff},
      {"lightning without a target actor",
       Entry(
           "ActLightningChain",
           {{"asset_path", kBolt, "string"}, {"start_actor", "knight", "string"}, {"target_actor", "ghost", "string"}}),
       kBolt},
      {"lightning object without a chain",
       Entry("ActLightningChain", {{"asset_path", kPuff, "string"},
                                   {"start_actor", "knight", "string"},
                                   {"target_actor", "knight", "string"}}),
       kPuff},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string cookie = "x" + std::to_string(run++);
    Play(c.entry, cookie);
    Frame();  // the finished act ends in the update after its start
    EXPECT_EQ(ActMgr::LiveActCount(), 0);
    // One instance of each path goes round: taken from the pool by each case and given back.
    if (c.loaded) {
      // More than 1 would mean that a case loaded a second instance although one lay idle, and 0
      // that the object was not given back.
      EXPECT_EQ(Pooled(c.loaded), 1u);
    }
  }
}

TEST_F(EffectActsTest, ATimeThatIsNotANumberEndsTheActInItsFirstUpdate) {
  Fighter("knight", {0, 0, 0});
  Fighter("squire", {5, 0, 0});
  // Comparisons with a NaN are false, so an act that waits for its elapsed time to reach the limit
  // would run for ever. A projectile is not listed here, because a flight time that is not a
  // number already stops it at its start.
  const std::vector<ActData> entries = {
      Entry("ActEffect", {{"prefab", kPuff, "string"}, {"time", "NaN", "float"}}),
      Entry("ActAreaEffect", {{"prefab", kPuff, "string"}, {"time", "NaN", "float"}}),
      Entry("ActLinkEffect",
            {{"prefab", kLine, "string"}, {"start_actor", "knight", "string"}, {"time", "NaN", "float"}}),
      Entry("ActLightningChain", {{"asset_path", kBolt, "string"},
                                  {"start_actor", "knight", "string"},
                                  {"target_actor", "squire", "string"},
                                  {"live_time", "NaN", "float"}}),
  };
  int run = 0;
  for (const ActData& entry : entries) {
    SCOPED_TRACE(entry.type);
    Play(entry, "nan" + std::to_string(run++));
    ASSERT_EQ(ActMgr::LiveActCount(), 1);
    Frames(2);  // finished in its first update, ended in the next
    EXPECT_EQ(ActMgr::LiveActCount(), 0);
  }
}

// ---- The lightning chain line ----

class LightningChainTest : public hrx::test::ClientTest {
 protected:
  // Leaves both transforms unset, so the ends come from startPosition and targetPosition unless a
  // test assigns start and target.
  Utils::LightningChain& MakeChain() {
    auto& object = platform::SceneObject::Create("Bolt");
    object.AddComponent<platform::LineRenderer>();
    return object.AddComponent<Utils::LightningChain>();
  }
};

TEST_F(LightningChainTest, TheDefaultsSubdivideFourLevelsIntoSixteenSegmentsFromStartToTarget) {
  Utils::LightningChain& chain = MakeChain();
  auto& from = platform::SceneObject::Create("From");
  auto& to = platform::SceneObject::Create("To");
  to.Transform().SetPosition({20, 0, 0});
  chain.start = &from.Transform();
  chain.target = &to.Transform();
  chain.startOffset = {0, 1, 0};
  chain.targetOffset = {0, 0, 2};
  StepFrame();
  // The displacement starts at 15 and halves at each level: 15, 7.5, 3.75 and 1.875 still split,
  // 0.9375 does not. Four levels double one segment into 16, which have 17 vertices.
  ASSERT_EQ(chain.keyPoints.size(), 17u);
  EXPECT_EQ(chain.keyPoints.front(), Vector3(0, 1, 0));
  // The closing vertex is the point the subdivision ran to, target offset included.
  EXPECT_EQ(chain.keyPoints.back(), Vector3(20, 0, 2));
  EXPECT_EQ(chain.lineRenderer->PositionCount(), 17);
  // Vertex 8 is the middle one of 0 to 16, the point made by the first split, and so the one with
  // the widest room to stray.
  EXPECT_EQ(chain.lineRenderer->GetPosition(8), chain.keyPoints[8]);
  // The midpoint strays at most half the first displacement on each axis.
  EXPECT_LE(std::abs(chain.keyPoints[8].x - 10), 7.5f);
}

TEST_F(LightningChainTest, ABoltOfNoSubdivisionIsAStraightLineOfTwoVertices) {
  struct Case {
    float detail;
    float displacement;
    std::size_t vertices;
  };
  // A displacement below the detail, or a detail of zero, below zero or NaN, leaves the two ends.
  // With detail 2, the displacement 4 splits twice, giving 4 segments and 5 vertices. The last
  // case would need about 200 halvings, and since each level doubles the vertices, kMaxLevels must
  // stop it.
  for (const Case& c : {Case{1, 0.5f, 2}, Case{0, 15, 2}, Case{-3, 15, 2}, Case{std::nanf(""), 15, 2}, Case{2, 4, 5},
                        Case{1e-30f, 1e30f, (1u << Utils::LightningChain::kMaxLevels) + 1}}) {
    Utils::LightningChain& chain = MakeChain();
    chain.detail = c.detail;
    chain.displacement = c.displacement;
    chain.startPosition = {1, 0, 0};
    chain.targetPosition = {5, 0, 0};
    chain.yOffset = 2;
    // Called directly, with no frame stepped, so the vertices can be checked at once and the clock
    // plays no part.
    chain.Rebuild();
    SCOPED_TRACE(c.detail);
    ASSERT_EQ(chain.keyPoints.size(), c.vertices);
    EXPECT_EQ(chain.keyPoints.front(), Vector3(1, 2, 0));  // both ends lifted by yOffset
    EXPECT_EQ(chain.keyPoints.back(), Vector3(5, 2, 0));
  }
}

TEST_F(LightningChainTest, APausedClockKeepsTheBoltInItsLastShape) {
  Utils::LightningChain& chain = MakeChain();
  chain.targetPosition = {10, 0, 0};
  StepFrame();
  // A copy, not a reference, because the chain rewrites its list of points when it draws the next
  // shape.
  const std::vector<Vector3> shape = chain.keyPoints;
  platform::Time::SetScale(0);
  StepFrames(3);
  EXPECT_EQ(chain.keyPoints, shape);
  // Sets the clock going again, both for the check that the bolt then takes a new random shape and
  // so that the stopped scale is not left behind.
  platform::Time::SetScale(1);
  StepFrame();
  EXPECT_NE(chain.keyPoints, shape);
}

}  // namespace
}  // namespace HRX::Act
