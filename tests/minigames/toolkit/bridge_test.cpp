// The bridge variant's references, entries, pools, state machine, level data and managers, on a stepped clock with a
// scripted loader: starts whose loads answer at once and frames later, an empty list, a double start, managers inside
// templates, the gate a frame after the last manager, pool slots, refused triggers, capture and restore passes, the
// sound switch and the frame-rate meter's samples.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "minigames/toolkit/bridge/described_asset_codec.h"
#include "minigames/toolkit/bridge/loader/qo_vede_redodu_load_mgr.h"
#include "minigames/toolkit/bridge/zel.h"
#include "platform/assets/template.h"
#include "platform/audio/audio_clip.h"
#include "platform/io/preferences.h"
#include "platform/lua/lua_state.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/scene/application.h"
#include "toolkit_fixture.h"

namespace {

namespace Z = RaruzaDevi::QoVedeRedodu::ZelG;
namespace L = Z::Level;
using Loader = RaruzaDevi::QoVedeRedodu::QoVedeRedoduLoadMgr;

// A manager that holds the gate until told.
class HeldMgr : public Z::ZelBehaviourSingleton<HeldMgr> {
  HRX_OBJECT(HeldMgr, Z::ZelBehaviourSingleton<HeldMgr>, "test::bridge::HeldMgr")

 public:
  // Asking for asynchronous start-up makes the gate wait for this manager until a test calls
  // SetAysncInitBool(true).
  bool needAysncInit() const override { return true; }
};
HRX_REGISTER(HeldMgr);

// Tests fill objects_ with what the loader can find, install the loader with a delay and then step
// frames. loads_ counts requests by path, and pending_ holds the answers still to come.
class BridgeTest : public hrx::test::ToolkitTest {
 protected:
  // The game's loader over a table of objects by path: answers at once, or `delay` frames later from Pump.
  void InstallLoader(int delay) {
    // The object is looked up when the request is made, so one added to objects_ afterwards is not
    // found by a load under way. An unknown path is answered with null, not left open.
    Loader::Instance().loadFunc = [this, delay](const std::string& path, Loader::Completion done) {
      ++loads_[path];
      platform::Object* object = objects_.contains(path) ? objects_[path].Get() : nullptr;
      if (delay == 0) {
        done(object);
      } else {
        // The handle lets the answer turn to null if the object is destroyed while the load is
        // under way, where a plain pointer would dangle.
        pending_.push_back({platform::Time::FrameCount() + delay, std::move(done), platform::Handle<platform::Object>(object)});
      }
    };
    platform::Routines::Start(nullptr, Pump());
  }
  platform::Task<void> Pump() {
    for (;;) {
      // Looking at the front is enough: answers of one installed loader share the same delay, so
      // they fall due in the order they were asked for.
      while (!pending_.empty() && pending_.front().at <= platform::Time::FrameCount()) {
        // Taken off the queue before it is called, since the callback may ask for another load and
        // so append to this same queue.
        auto answer = std::move(pending_.front());
        pending_.pop_front();
        answer.done(answer.object.Get());
      }
      co_await platform::NextFrame();
    }
  }
  // The identifier has a default because the entry skips a reference whose guild is empty. The
  // object is held directly, so no loader is needed.
  static std::shared_ptr<Z::ZelReferObject> Direct(const std::string& name, platform::Object* object,
                                                   const std::string& guild = "g") {
    auto r = std::make_shared<Z::ZelReferObject>();
    r->name = name;
    r->guild = guild;
    r->_realRefer = platform::Handle<platform::Object>(object);
    return r;
  }
  static std::shared_ptr<Z::ZelReferObject> ByPath(const std::string& name, const std::string& path) {
    auto r = std::make_shared<Z::ZelReferObject>();
    r->name = name;
    // Built from the name, so two path references made here with different names also differ in
    // their identifier.
    r->guild = "g-" + name;
    r->notRealRefer = true;
    r->assetBundlePath = path;
    return r;
  }
  // A template whose root holds the given components (by type name).
  static platform::Template& MakeTemplate(const std::string& path, const std::string& rootName,
                                          std::vector<std::string> components = {}, bool active = true) {
    platform::TemplateNode node;
    node.name = rootName;
    node.active = active;
    // Components are given by registered type name with no fields, so they start with their
    // default values.
    for (auto& c : components) node.components.push_back({std::move(c), {}});
    auto& t = platform::AssetStore::Make<platform::Template>(path);
    t.SetNodes({node});
    return t;
  }
  // An entry object: the root, the entry and the generator (the generator's own start left off).
  Z::PolyGameEntryGenFromPrefab& MakeEntry(std::vector<std::shared_ptr<Z::ZelReferObject>> list) {
    auto& object = platform::SceneObject::Create("Entry");
    // Kept inactive until the list is in and the generator is disabled; otherwise the components
    // could wake with the list still empty.
    object.SetActive(false);
    object.AddComponent<Z::ZelGame>();
    object.AddComponent<Z::PolyGameEntry>();
    auto& gen = object.AddComponent<Z::PolyGameEntryGenFromPrefab>();
    gen.list = std::move(list);
    // An enabled generator starts by itself on its first update. Switched off, it starts only when
    // a test calls StartFromLua, which keeps the number of starts known.
    gen.SetEnabled(false);
    object.SetActive(true);
    return gen;
  }
  struct Answer {
    std::int64_t at;
    Loader::Completion done;
    platform::Handle<platform::Object> object;
  };
  std::map<std::string, platform::Handle<platform::Object>> objects_;
  std::map<std::string, int> loads_;
  std::deque<Answer> pending_;
};

TEST_F(BridgeTest, ReferencesDeliverDirectlyOrWhenTheLoaderAnswersAndCompareByNamePathAndIdentifier) {
  hrx::test::LogCapture log;
  InstallLoader(2);
  auto& clip = platform::AudioClip::Create("beep", 10, 1, 8000);
  objects_["sounds/beep"] = &clip;
  auto direct = Direct("Beep", &clip);
  platform::Object* got = nullptr;
  direct->InitRefer([&got](platform::Object* o) { got = o; });
  EXPECT_EQ(got, &clip) << "a direct reference answers before InitRefer returns";
  EXPECT_TRUE(direct->isLoaded);

  auto later = ByPath("Beep", "sounds/beep");
  EXPECT_EQ(later->GetRefer<platform::AudioClip>(), nullptr);
  EXPECT_EQ(later->GetRefer<platform::AudioClip>(), nullptr);
  EXPECT_EQ(log.Count("not loaded : Beep", platform::LogType::kError), 2);
  EXPECT_EQ(loads_["sounds/beep"], 2) << "every GetRefer before the answer starts another load";
  int answers = 0;
  // The loads begun by the two GetRefer calls are still under way, yet this callback runs once,
  // for its own request.
  later->InitRefer([&answers](platform::Object*) { ++answers; });
  // The loader answers two frames after the request; the third step leaves room for where the pump
  // stands in a frame.
  StepFrames(3);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(later->GetRefer<platform::AudioClip>(), &clip);
  EXPECT_EQ(later->Refer(), &clip);

  // A scene object without the wanted component gives nothing, and no error.
  auto& go = platform::SceneObject::Create("Plain");
  EXPECT_EQ(Direct("Plain", &go)->GetRefer<Z::PolyVfxMgr>(), nullptr);
  EXPECT_EQ(log.Count("not loaded : Plain", platform::LogType::kError), 0);

  // Same name, same identifier and no path on either side, but one holds a clip and the other a
  // scene object.
  auto other = Direct("Beep", &go);
  EXPECT_TRUE(*other == *direct) << "objects take no part in equality";
  EXPECT_EQ(other->GetHashCode(), direct->GetHashCode());
  EXPECT_EQ(Z::ZelReferObject().GetHashCode(), 0);
  auto& so = platform::AssetStore::Make<Z::ZelReferSo>("refers.asset");
  // The second entry equals the first and is dropped, while "Boop" differs in name, path and
  // identifier, so two of three remain.
  so.list = {direct, other, ByPath("Boop", "sounds/boop")};
  so.OnValidate();
  ASSERT_EQ(so.list.size(), 2u);
  EXPECT_EQ(so.list[0], direct) << "the first of equal references stays";
  EXPECT_EQ(so.GetAssetBundlePath("Boop"), "sounds/boop");
  EXPECT_EQ(so.GetAssetBundlePath("None"), std::nullopt);

  auto& holder = platform::SceneObject::Create("Holder");
  auto& collection = holder.AddComponent<Z::PolyZelReferCollection>();
  // Two records share a key but hold different types. Asking for a SceneObject does not fall
  // through to the second record, because the lookup by key has already settled on the clip.
  collection.data = {{"k", platform::Handle<platform::Object>(&clip)}, {"k", platform::Handle<platform::Object>(&go)}};
  // Called by hand, since the data was assigned here and no decoding ran that would build the
  // lookup.
  collection.OnAfterDeserialize();
  EXPECT_EQ(collection.Get<platform::AudioClip>("k"), &clip) << "the first record of a key wins";
  EXPECT_EQ(collection.Get<platform::SceneObject>("k"), nullptr) << "another type gives nothing";
  EXPECT_EQ(collection.Get("missing"), nullptr);
}

TEST_F(BridgeTest, TheLoadFacadeForwardsToTheHostAndAnswersWhatIsOfAnotherKind) {
  hrx::test::LogCapture log;
  auto& loader = platform::SceneObject::Create("Loader").AddComponent<Z::ZelLoadMgr>();
  auto& text = platform::AssetStore::Make<platform::TextAsset>("bom.txt");
  // Three mark bytes and two letters: the text handed out has to be all five bytes long.
  const std::string body = "\xEF\xBB\xBFhi";
  text.bytes.assign(body.begin(), body.end());
  auto& picture = platform::AssetStore::Make<platform::Texture>("dot.png");
  auto& templ = MakeTemplate("t.prefab", "T");
  std::vector<std::string> asked;
  // Answers before returning, so each result below can be checked without stepping a frame. Both
  // strings are recorded to show that the facade passes the path and the reference name on
  // unchanged.
  loader.Create([&](const std::string& path, const std::string& refer, std::function<void(platform::Object*)> done) {
    asked.push_back(path + "|" + refer);
    if (path == "bom.txt") done(&text);
    else if (path == "dot.png") done(&picture);
    else done(&templ);
  });
  platform::Object* raw = nullptr;
  loader.LoadAsset("dot.png", "dot", [&raw](platform::Object* o) { raw = o; });
  EXPECT_EQ(raw, &picture);
  std::string read;
  loader.LoadText("bom.txt", "b", [&read](const std::string* t) { read = *t; });
  EXPECT_EQ(read, body) << "a byte-order mark is a character of the text";
  std::vector<platform::Texture*> textures;
  loader.LoadTexture2D("dot.png", "dot", [&textures](platform::Texture* t) { textures.push_back(t); });
  // A template asked for as a texture still calls the handler, with null. The prefab and text
  // loads further down differ: on a wrong kind they log and never call it.
  loader.LoadTexture2D("t.prefab", "t", [&textures](platform::Texture* t) { textures.push_back(t); });
  EXPECT_EQ(textures, (std::vector<platform::Texture*>{&picture, nullptr})) << "another kind answers with nothing";
  int made = 0;
  loader.LoadPrefab("t.prefab", "t", [&made](platform::SceneObject* go) { made += go && go->Name() == "T"; });
  // Leaving out the handler does not cancel the load: the copy is still placed, which is why two
  // roots are counted below while made stays at 1.
  loader.LoadPrefab("t.prefab", "t");
  EXPECT_EQ(made, 1);
  int roots = 0;
  for (auto* root : platform::Scene::Roots()) roots += root->Name() == "T";
  EXPECT_EQ(roots, 2) << "a copy at the scene root, with a handler or without";
  int wrong = 0;
  loader.LoadPrefab("dot.png", "dot", [&wrong](platform::SceneObject*) { ++wrong; });
  loader.LoadText("dot.png", "dot", [&wrong](const std::string*) { ++wrong; });
  EXPECT_EQ(wrong, 0) << "reported and skipped";
  EXPECT_TRUE(log.Has("dot.png is no object template"));
  EXPECT_TRUE(log.Has("dot.png is no text asset"));
  EXPECT_EQ(asked.front(), "dot.png|dot");
  // One plain load, one text, two textures, two templates and two of the wrong kind: every call
  // reaches the host, also those whose answer is then refused.
  EXPECT_EQ(asked.size(), 8u);
}

TEST_F(BridgeTest, TheHostsLuaSideInstallsItsLoadFunctionOnTheFacadeAndLoadsThroughIt) {
  auto& loader = platform::SceneObject::Create("Loader").AddComponent<Z::ZelLoadMgr>();
  auto& words = platform::AssetStore::Make<platform::TextAsset>("words.txt");
  words.bytes = {'h', 'i'};
  auto& piece = MakeTemplate("piece.prefab", "Piece");
  platform::LuaState lua;
  // Objects cross into Lua by their ids, and the script calls the manager's methods on that value.
  lua.Global().Set("mgr", platform::Value(loader.Id()));
  lua.Global().Set("words", platform::Value(words.Id()));
  lua.Global().Set("piece", platform::Value(piece.Id()));
  // The host function answers in three ways: at once and then again with something else, not until
  // later, and with nil. A repeated answer must not reach the handler, so read keeps the text of
  // the first.
  lua.DoString(R"(
    asked = {}
    mgr:Create(function(path, refer, done)
      asked[#asked + 1] = path .. "|" .. refer
      if path == "words.txt" then
        done(words)
        done(piece)  -- a second answer is ignored
      elseif path == "piece.prefab" then
        later = done
      else
        done(nil)
      end
    end)
    mgr:LoadText("words.txt", "w", function(text) read = text end)
    mgr:LoadPrefab("piece.prefab", "p", function(made) placed = made end)
    mgr:LoadAsset("missing", "m", function(object) missing = object == nil end)
  )");
  EXPECT_EQ(lua.Global().Get("read").As<std::string>(), "hi");
  EXPECT_TRUE(lua.Global().Get("missing").As<bool>());
  EXPECT_TRUE(lua.Global().Get("placed").IsEmpty()) << "the template is answered later";
  // The completion was stored by a script run that has already ended, so it must stay callable
  // beyond that run.
  lua.DoString("later(piece)");
  const platform::Value placed = lua.Global().Get("placed");
  ASSERT_TRUE(placed.Is<platform::ObjectId>());
  auto* made = dynamic_cast<platform::SceneObject*>(platform::Object::Resolve(placed.As<platform::ObjectId>()));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "Piece");
  EXPECT_EQ(lua.DoString("return asked[1] .. ',' .. asked[3]").front().As<std::string>(), "words.txt|w,missing|m");
  // With the reference name and handler missing the call ends in a Lua error rather than a load
  // nobody hears about.
  EXPECT_THROW(lua.DoString("mgr:LoadText('only a path')"), platform::LuaError);
}

TEST_F(BridgeTest, StartsInstantiateParentAndNameTheTemplatesThenRegisterAndOpenTheGate) {
  struct Case {
    const char* what;
    int loaderDelay;
    bool byPath;
    const char* progress;
  };
  // Both cases hold two references that count. Direct ones are done at once, 2 of 2 or 1.00; with
  // the board by path only the managers are in, 1 of 2 or 0.50. The skipped reference takes no
  // part, or the second figure would be 0.67.
  for (const Case& c : {Case{"loads that answer at once", 0, false, "PolyGameEntryGenFromPrefab :Loading Progeress : 1.00"},
                        Case{"a load that answers two frames later", 2, true,
                             "PolyGameEntryGenFromPrefab :Loading Progeress : 0.50"}}) {
    SCOPED_TRACE(c.what);
    hrx::test::LogCapture log;
    InstallLoader(c.loaderDelay);
    // The case's name goes into the path, so the two rounds make templates of their own.
    auto& board = MakeTemplate(std::string("board-") + c.what, "BoardTemplate");
    auto& managers = MakeTemplate(std::string("managers-") + c.what, "ManagersTemplate",
                                  {"test::bridge::HeldMgr", "RaruzaDevi::QoVedeRedodu::ZelG::PolyVfxMgr"});
    objects_["board"] = &board;
    // "Skipped" points to a good template but has an empty identifier, which alone keeps it from
    // being instantiated.
    auto& gen = MakeEntry({c.byPath ? ByPath("Board", "board") : Direct("Board", &board), Direct("Managers", &managers),
                           Direct("Skipped", &board, "")});
    gen.StartFromLua();
    auto* entry = &gen.Owner();
    EXPECT_NE(entry->Transform().Find("Managers"), nullptr) << "direct references are placed before the start returns";
    EXPECT_EQ(entry->Transform().Find("Skipped"), nullptr) << "a reference without identifier is skipped";
    EXPECT_EQ(entry->Transform().Find("Board") != nullptr, !c.byPath);
    EXPECT_TRUE(log.Has(c.progress));
    EXPECT_EQ(gen.loadingList() != nullptr, c.byPath) << "a wait whose loads all answered ends at once";
    // One frame when the loads answered at once, three when the board takes two: the extra one
    // lets the wait notice the answer and go on to registration.
    StepFrames(c.loaderDelay + 1);
    EXPECT_NE(entry->Transform().Find("Board"), nullptr);
    EXPECT_EQ(gen.loadingList(), nullptr) << "the helper goes once every load has answered";
    EXPECT_TRUE(log.Has("wait all mgr inited!"));
    auto* root = Z::ZelGame::Instance();
    ASSERT_NE(root, nullptr);
    // DelegateMgr is listed although no template here holds it; the other two come from the
    // "Managers" template, in the order of its components.
    EXPECT_EQ(root->mgrNameList, (std::vector<std::string>{"DelegateMgr", "HeldMgr", "PolyVfxMgr"}))
        << "the managers inside a template are registered";
    StepFrames(3);
    EXPECT_FALSE(Z::ZelGame::IsInited()) << "the held manager keeps the gate shut";
    int ran = 0;
    // Registered while the gate is shut, so it is kept and then runs once when the gate opens.
    Z::ZelGame::RegisterOnAsyncInited([&ran] { ++ran; });
    auto* held = Z::ZelGame::GetMgr<HeldMgr>();
    ASSERT_NE(held, nullptr);
    held->SetAysncInitBool(true);
    StepFrame();
    EXPECT_FALSE(Z::ZelGame::IsInited()) << "the poll that finds everyone ready opens the gate a frame later";
    StepFrame();
    EXPECT_TRUE(Z::ZelGame::IsInited());
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.Has("Add mgr done!"));
    // The second case needs an empty scene and a shut gate. The inited flag is shared by all of
    // ZelGame and not tied to this object, so it is reset by hand.
    platform::SceneObject::DestroyImmediate(entry);
    Z::ZelGame::SetIsInited(false);
    for (auto* root : platform::Scene::Roots()) platform::SceneObject::DestroyImmediate(root);
    StepFrame();
  }
}

TEST_F(BridgeTest, AnEmptyListGoesOnToRegistrationAndADoubleStartRunsTwoStarts) {
  hrx::test::LogCapture log;
  auto& gen = MakeEntry({});
  gen.StartFromLua();
  // With nothing to load the progress goes straight to 1.00, and the start must carry on instead
  // of waiting for an answer that never comes.
  EXPECT_EQ(log.Count("PolyGameEntryGenFromPrefab :Loading Progeress : 1.00", platform::LogType::kInfo), 1);
  StepFrames(3);
  EXPECT_TRUE(Z::ZelGame::IsInited());

  auto& board = MakeTemplate("board", "BoardTemplate");
  auto& again = MakeEntry({Direct("Board", &board), Direct("Board2", &board, "h")});
  // Now both references are called "Board" but keep the identifiers "g" and "h", so they are not
  // equal and neither stands in for the other.
  again.list[1]->name = "Board";
  again.SetEnabled(true);  // its own start on its first update, and one more from the host
  again.StartFromLua();
  StepFrames(4);
  int boards = 0;
  for (platform::Transform* child : again.Transform().Children()) boards += child->Owner().Name() == "Board";
  // Children of the same name do not replace each other, and a running start does not hold off a
  // second one: 2 references times 2 starts make 4.
  EXPECT_EQ(boards, 4) << "two references of one name, instantiated by each of two starts";
  // One registration from the first entry and one from each start of the second. The log capture
  // spans both halves of the test.
  EXPECT_EQ(log.Count("Add mgr start!", platform::LogType::kInfo), 3);
}

TEST_F(BridgeTest, AnInactiveManagerIsNotRegistered) {
  auto& gen = MakeEntry({});
  auto& sleeping = platform::SceneObject::Create("Sleeping");
  sleeping.AddComponent<Z::PolyVfxMgr>();
  // Put to sleep before the start, since registration looks at what is active when it runs.
  // DelegateMgr is then the only name left.
  sleeping.SetActive(false);
  gen.StartFromLua();
  StepFrames(3);
  ASSERT_NE(Z::ZelGame::Instance(), nullptr);
  EXPECT_EQ(Z::ZelGame::Instance()->mgrNameList, (std::vector<std::string>{"DelegateMgr"}));
}

TEST_F(BridgeTest, ThePoolManagerWarmsFromItsReferencesAndHandsOutSlotOneThenZeroThenANewOne) {
  hrx::test::LogCapture log;
  InstallLoader(1);
  auto scene = MakeRoot<Z::ZelGame>();
  auto& pools = AddUnder<Z::ZelPoolMgr>(*scene.object, "Pools");
  auto& returned = platform::SceneObject::Create("Returned");
  // Set while the scene object is still inactive, as is poolRefer below, because the pools warm
  // when the manager comes up.
  pools.poolDefaultParent = &returned.Transform();
  auto& bullet = MakeTemplate("bullet", "Bullet", {"platform::AudioSource"});
  objects_["late"] = &bullet;
  auto& refer = platform::AssetStore::Make<Z::ZelReferSo>("pools.asset");
  refer.list = {Direct("Bullet", &bullet), ByPath("Late", "late")};
  pools.poolRefer = &refer;
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  // Ready although "Late" has not answered: the manager does not hold the gate for references that
  // load by path.
  ASSERT_TRUE(pools.isAsyncInited());
  ASSERT_EQ(pools.poolOjectList.size(), 1u);
  StepFrames(2);
  EXPECT_EQ(pools.poolOjectList.size(), 2u) << "a later answer is recorded";
  EXPECT_FALSE(pools.prefabLookup.Contains("Late")) << "but not warmed";

  auto& pool = *pools.prefabLookup.At("Bullet");
  const auto slots = pool.Items();
  ASSERT_EQ(slots.size(), 2u);
  // Of the two warmed slots 0 and 1, the first spawn takes 1, the second goes round to 0 and the
  // third finds both in use, so the pool grows to three. Code that counts on getting slot 0 first
  // would be wrong.
  EXPECT_EQ(pools.spawnObject<platform::SceneObject>("Bullet"), slots[1].Get());
  auto* zero = pools.spawnObject<platform::AudioSource>("Bullet");
  ASSERT_NE(zero, nullptr) << "a typed spawn gives the instance's component";
  EXPECT_EQ(&zero->Owner(), slots[0].Get());
  auto* fresh = pools.spawnObject<platform::SceneObject>("Bullet", {1, 2, 3}, {1, 0, 0, 0});
  EXPECT_EQ(pool.Count(), 3u);
  EXPECT_EQ(pool.CountUsedItems(), 3u);
  EXPECT_EQ(fresh->Transform().Parent(), nullptr) << "no parent and no root: the scene root";

  // Returning frees the slot and moves the instance under the default parent. The object stays
  // active, so hiding it is up to that parent.
  Z::ZelGame::ReturnObject(fresh);
  EXPECT_FALSE(fresh->IsDestroyed());
  EXPECT_TRUE(fresh->ActiveSelf()) << "a returned instance is not deactivated";
  EXPECT_EQ(fresh->Transform().Parent(), &returned.Transform());
  // The first return ended the link between this instance and its pool, so the second treats it as
  // a stranger. Callers must return an instance once only.
  Z::ZelGame::ReturnObject(fresh);
  EXPECT_TRUE(fresh->IsDestroyed()) << "a second return no longer finds it and destroys it";
  StepFrame();
  // Its slot holds a dead instance: the next spawn reaching it marks it used and takes another.
  EXPECT_NE(pools.spawnObject("Bullet"), nullptr);
  // Slots 0 and 1 are out and slot 2 holds the destroyed instance, so the spawn adds slot 3. The
  // used count is 4 because the dead slot counts as used as well.
  EXPECT_EQ(pool.Count(), 4u);
  EXPECT_EQ(pool.CountUsedItems(), 4u);
  pool.Dispose();
  EXPECT_EQ(pool.CountUsedItems(), 0u);
  // An unknown name gives null and a log line, so callers have to check the result.
  EXPECT_EQ(pools.spawnObject("Nothing"), nullptr);
  EXPECT_TRUE(log.Has("no pool : Nothing"));
}

TEST_F(BridgeTest, TryFireRefusesWhatTheStateDoesNotAcceptAndTellsTheCallbackOfEachTransition) {
  Z::Fsm::NFsm<std::string, std::string> fsm("enter");
  bool open = false;
  std::vector<std::string> seen;
  fsm.Configure("enter").Permit("tLoaded", "drawing").OnExit([&] { seen.push_back("exit enter"); });
  // The guard reads the flag at each attempt, so changing open later changes the answer without
  // configuring the state again.
  fsm.Configure("drawing").PermitIf("tBeginRun", "running", [&open] { return open; }).OnEntry([&] {
    seen.push_back("enter drawing");
  });
  fsm.OnTransitioned([&](const auto& t) { seen.push_back(t.Source + ">" + t.Destination + ":" + t.Trigger); });
  // "enter" knows no such trigger. TryFire reports that with false, Fire throws, and neither
  // changes the state or calls a listener.
  EXPECT_FALSE(fsm.TryFire("tBeginRun"));
  EXPECT_THROW(fsm.Fire("tBeginRun"), platform::Error);
  EXPECT_TRUE(fsm.TryFire("tLoaded"));
  EXPECT_FALSE(fsm.TryFire("tBeginRun")) << "a guard that does not hold refuses";
  EXPECT_EQ(fsm.State(), "drawing");
  open = true;
  EXPECT_EQ(fsm.PermittedTriggers(), (std::vector<std::string>{"tBeginRun"}));
  // "running" was never configured, yet it can be the target of a transition.
  EXPECT_TRUE(fsm.TryFire("tBeginRun"));
  // One transition goes in the order exit action, transition listener, entry action. The refused
  // attempts leave nothing in the list.
  EXPECT_EQ(seen, (std::vector<std::string>{"exit enter", "enter>drawing:tLoaded", "enter drawing",
                                             "drawing>running:tBeginRun"}));

  auto& so = platform::AssetStore::Make<Z::Fsm::ZelFsmSo>("flow.asset");
  auto a = std::make_shared<Z::Fsm::ZelFsmState>();
  a->name = "enter";
  a->guid = "1";
  // A copy with the same name and guid but an address of its own. Adding a twice keeps one entry,
  // while the twin is added beside it.
  auto twin = std::make_shared<Z::Fsm::ZelFsmState>(*a);
  so.AddState(a);
  so.AddState(a);
  so.AddState(twin);
  EXPECT_EQ(so.stateList.size(), 2u) << "states compare as objects";
  // Conditions are plain strings, so here equal text does count as a duplicate, unlike the states
  // above.
  so.AddCondition("tLoaded");
  so.AddCondition("tLoaded");
  EXPECT_EQ(so.conditinlist.size(), 1u);
  // Both entries carry guid "1", and the lookup gives the one added first.
  EXPECT_EQ(so.GetFsmByGuid("1"), a.get());
  EXPECT_EQ(so.GetFsmByGuid("2"), nullptr);
  // The results tell whether something was removed; an unknown condition gives false and no error.
  EXPECT_TRUE(so.RemoveState(a));
  EXPECT_FALSE(so.RemoveCondition("none"));
  EXPECT_EQ(so.maxGet(), 1.0f);
}

// A listener of a capture or a restore may destroy the level.
TEST_F(BridgeTest, ALevelListenerMayDestroyTheLevel) {
  // One round destroys the level inside ToData, the other inside FromData. After the listener
  // returns, neither method may touch the level's members again.
  for (const bool capture : {true, false}) {
    SCOPED_TRACE(capture);
    auto& levelObject = platform::SceneObject::Create("Level");
    auto& level = levelObject.AddComponent<L::ZelLevel>();
    // The reference called level dangles once the object is gone, so the check at the end goes
    // through this handle, which turns false by itself.
    const platform::Handle<L::ZelLevel> alive(&level);
    level.LevelObjects.emplace();
    const auto destroy = [&levelObject] { platform::SceneObject::DestroyImmediate(&levelObject); };
    if (capture) {
      level.onToData.Add(destroy);
      level.ToData();
    } else {
      // A restore without an earlier capture does nothing and would never reach the listener, so
      // this capture comes first. The listener is added after it, so that the capture does not
      // destroy the level.
      level.ToData();
      level.onFromData.Add(destroy);
      level.FromData();
    }
    EXPECT_FALSE(alive);
  }
}

TEST_F(BridgeTest, TheLevelCapturesAndRestoresInPairsAndPlacesObjectsUnderTheirGroups) {
  auto& levelObject = platform::SceneObject::Create("Level");
  auto& level = levelObject.AddComponent<L::ZelLevel>();
  std::vector<std::string> passes;
  level.onToData.Add([&passes] { passes.push_back("to"); });
  level.onFromData.Add([&passes] { passes.push_back("from"); });
  level.FromData();
  EXPECT_TRUE(passes.empty()) << "never captured: nothing";
  level.ToData();
  // The listeners are told of this restore even though there are no records yet, hence the "from"
  // in the list below. What stays open is the flag.
  level.FromData();
  EXPECT_TRUE(level.isDataing) << "without records the restore waits";
  // An empty set of records is different from none: once it exists, even with nothing in it, a
  // restore can complete.
  level.LevelObjects.emplace();
  // A capture is accepted while the earlier pair is still open: "to" is announced again and the
  // flag stays set until the restore below.
  level.ToData();
  EXPECT_EQ(passes, (std::vector<std::string>{"to", "from", "to"}));
  EXPECT_TRUE(level.isDataing);
  level.FromData();
  EXPECT_FALSE(level.isDataing);

  auto& groupObject = platform::SceneObject::Create("Spots", &levelObject.Transform());
  auto& group = groupObject.AddComponent<L::ZelLevelGroup>();
  // Called by hand so that the group is ready for the captures below, whose records name it
  // "Spots" like its object.
  group.OnValidate();
  level.groups = {&group};
  // Holds no object on purpose: capture, restore and the scan use the record itself and its name.
  auto refer = Direct("Spot", nullptr);
  auto& inGroup = platform::SceneObject::Create("A", &groupObject.Transform()).AddComponent<L::ZelLevelObject>();
  auto& loose = platform::SceneObject::Create("B").AddComponent<L::ZelLevelObject>();
  inGroup.refer = loose.refer = refer;
  inGroup.Transform().SetPosition({4, 5, 6});
  const L::ZelLevelObjectData data = inGroup.ToData();
  EXPECT_EQ(data.groupType, "Spots");
  EXPECT_EQ(data.refer, refer) << "the same record, not a copy";
  EXPECT_EQ(data.pos, (platform::Vector3{4, 5, 6}));
  EXPECT_EQ(loose.ToData().groupType, "");
  // Applies the record of one object to another, which shows that parent and position come from
  // the data and not from the object's earlier place at the scene root.
  loose.FromData(level, data);
  EXPECT_EQ(loose.Transform().Parent(), &groupObject.Transform());
  EXPECT_EQ(loose.Transform().Position(), (platform::Vector3{4, 5, 6}));
  L::ZelLevelObjectData stray = data;
  stray.groupType = "Nowhere";
  stray.isActive = false;
  // This object sits under "Spots" already, so ending up directly under the level shows that an
  // unknown group moves it and does not just leave it where it was.
  inGroup.FromData(level, stray);
  EXPECT_EQ(inGroup.Transform().Parent(), &levelObject.Transform()) << "no such group: under the level";
  EXPECT_FALSE(inGroup.Owner().ActiveSelf());
  level.ScanLevelObjectsRuntime();
  // Both objects share the reference "Spot", so the map has one key with two entries: one inside
  // the group and one, now inactive, directly under the level.
  ASSERT_EQ(level.allLevelObject.size(), 1u);
  EXPECT_EQ(level.allLevelObject.at("Spot").size(), 2u) << "inactive ones too, by the reference's name";

  level.NewGuid();
  const std::string& id = level.levelGuid;
  // The usual text form of a random UUID: groups of 8, 4, 4, 4 and 12 digits with dashes at 8, 13,
  // 18 and 23, the version digit 4 at index 14 and a variant digit from 8 to b at index 19.
  ASSERT_EQ(id.size(), 36u);
  for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[i], '-');
  EXPECT_EQ(id[14], '4');
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
}

TEST_F(BridgeTest, SoundsFollowTheHostSwitchAndTheGateAndOverlappingPlaysUseTwoSources) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Z::ZelGame>();
  // Sounds are played on pooled sources, so the player needs a pool manager in the same scene.
  AddUnder<Z::ZelPoolMgr>(*scene.object, "Pools");
  auto& sfx = AddUnder<Z::PolySfxMgr>(*scene.object, "Sfx");
  auto& voice = platform::SceneObject::Create("Voice", &scene.object->Transform());
  sfx.prefab = &voice.AddComponent<platform::AudioSource>();
  auto& clip = platform::AudioClip::Create("hit", 800, 1, 8000);
  sfx.dict.Set("hit", &clip);
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  StepFrame();
  EXPECT_EQ(sfx.PlaySfx("hit"), nullptr) << "nothing before the gate";
  // Opens the gate directly, without an entry or any wait for managers.
  Z::ZelGame::SetInited();
  ASSERT_TRUE(sfx.isInited);
  // The volume is shared by all sounds and reached by reference; the source handed out next
  // carries it.
  Z::PolySfxMgr::effectVolume() = 0.5f;
  auto* looped = sfx.PlaySfx("hit");
  ASSERT_NE(looped, nullptr) << "the switch is on when the preference is missing";
  EXPECT_TRUE(looped->loop);
  EXPECT_EQ(looped->volume, 0.5f);
  EXPECT_EQ(sfx.PlaySfx("none"), nullptr);
  EXPECT_TRUE(log.Has("Sound not found: none"));
  // No frame passes between the two plays, so the first is still running and its source must not
  // be taken for the second.
  auto* a = sfx.PlaySfxForAWhile("hit", 0.5f);
  auto* b = sfx.PlaySfxForAWhile("hit", 0.5f);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Owner().Name(), "as:hit");
  EXPECT_EQ(b->Owner().Name(), "as:hit");
  sfx.BackSfx(looped);
  EXPECT_TRUE(looped->IsPlaying()) << "handing back does not stop a source";
  // The host's Lua side starts a looped sound and hands it back the same way.
  platform::LuaState lua;
  lua.Global().Set("sfx", platform::Value(sfx.Id()));
  auto* pools = Z::ZelGame::GetMgr<Z::ZelPoolMgr>();
  ASSERT_NE(pools, nullptr);
  // The two timed sounds are still out, so the count does not start from zero and the checks
  // compare with this figure.
  const std::size_t outBefore = pools->prefabLookup.At("PolySoundVfx")->CountUsedItems();
  lua.DoString("source = sfx:PlaySfx('hit')");
  EXPECT_EQ(pools->prefabLookup.At("PolySoundVfx")->CountUsedItems(), outBefore + 1);
  // Lua gives back the very value it got from PlaySfx, so the source must come through the script
  // as the same object for its slot to be freed.
  lua.DoString("sfx:BackSfx(source)");
  EXPECT_EQ(pools->prefabLookup.At("PolySoundVfx")->CountUsedItems(), outBefore);

  // Zero turns the host's sound switch off for looped and timed plays alike. It is read at each
  // play, so it takes effect with the gate open and without a restart.
  platform::Preferences::SetInt("U9_audio_sound_setting", 0);
  EXPECT_EQ(sfx.PlaySfx("hit"), nullptr);
  EXPECT_EQ(sfx.PlaySfxForAWhile("hit", 1), nullptr);
}

TEST_F(BridgeTest, TheEffectPlayerShowsAPooledEffectAtItsPlaceAndHandsItBackAfterItsTime) {
  hrx::test::LogCapture log;
  auto scene = MakeRoot<Z::ZelGame>();
  auto& pools = AddUnder<Z::ZelPoolMgr>(*scene.object, "Pools");
  auto& vfx = AddUnder<Z::PolyVfxMgr>(*scene.object, "Vfx");
  auto& returned = platform::SceneObject::Create("Returned");
  // Pooled instances stay active when returned, so an inactive holder is what makes a finished
  // effect disappear.
  returned.SetActive(false);
  pools.poolDefaultParent = &returned.Transform();
  scene.object->SetActive(true);
  scene.root->SetAsInstance();
  auto& templ = platform::SceneObject::Create("Burst");
  // With automatic play off, the playing check below can only pass if the effect player started
  // the system itself.
  templ.AddComponent<platform::ParticleSystem>().playOnAwake = false;
  // One instance only, so the next spawn has to be the object looked up here in slot 0.
  pools.warmPool("Burst", &templ, 1);
  auto& pool = *pools.prefabLookup.At("Burst");
  auto* shown = dynamic_cast<platform::SceneObject*>(pool.Items()[0].Get());
  ASSERT_NE(shown, nullptr);

  vfx.PlayVfxForAWhile("Burst", 0.5f, {1, 2, 3}, {1, 0, 0, 0});
  EXPECT_EQ(shown->Transform().Parent(), &vfx.Transform());
  EXPECT_EQ(shown->Transform().Position(), (platform::Vector3{1, 2, 3}));
  EXPECT_TRUE(shown->GetComponent<platform::ParticleSystem>()->IsPlaying());
  // Twenty frames are 0.4 s, still short of the half second; the six that follow bring it to 0.52
  // s.
  StepFrames(20, 0.02);
  EXPECT_EQ(pool.CountUsedItems(), 1u);
  StepFrames(6, 0.02);
  EXPECT_EQ(pool.CountUsedItems(), 0u) << "handed back after half a second";
  EXPECT_EQ(shown->Transform().Parent(), &returned.Transform());
  EXPECT_FALSE(shown->ActiveInHierarchy()) << "under the inactive holder it no longer shows";

  // A missing pool is logged and the play dropped; it neither throws nor takes an instance from
  // another pool.
  vfx.PlayVfxForAWhile("Smoke", 1, {0, 0, 0}, {1, 0, 0, 0});
  EXPECT_TRUE(log.Has("no pool : Smoke"));
  EXPECT_EQ(pool.CountUsedItems(), 0u);
}

TEST_F(BridgeTest, ThirtySamplesAtQuitStoreNoAverage) {
  auto& fps = platform::SceneObject::Create("Fps").AddComponent<Z::FpsMgr>();
  // Thirty is the largest number of samples that still gives no average; the next test shows that
  // the thirty-first does.
  fps.fpsList.assign(30, 60);
  platform::Application::Quit();
  EXPECT_FALSE(platform::Preferences::HasKey("zelgame_Fps"));
  EXPECT_EQ(fps.fpsList.size(), 30u) << "kept as they are";
}

TEST_F(BridgeTest, TheFrameRateMeterAveragesFromThirtyOneSamplesKeepsSixHundredOneAndSavesAtQuit) {
  const int rateBefore = platform::FrameLoop::TargetFrameRate();
  auto& holder = platform::SceneObject::Create("Fps");
  // The meter applies its target rate on waking, so tarFps has to be set while the holder is
  // inactive.
  holder.SetActive(false);
  auto& fps = holder.AddComponent<Z::FpsMgr>();
  fps.tarFps = 45;
  holder.SetActive(true);
  EXPECT_EQ(platform::FrameLoop::TargetFrameRate(), 45) << "the target applies when the meter is created";
  platform::FrameLoop::SetTargetFrameRate(rateBefore);  // the stepped clock below paces by it
  // Fifteen samples of 30 and fifteen of 31, one short of what an average needs, so the answer is
  // -1.
  for (int i = 0; i < 30; ++i) fps.fpsList.push_back(i % 2 ? 31 : 30);
  EXPECT_EQ(fps.averageFpsSinceStart(), -1);
  fps.fpsList.push_back(61);
  // The sum is 465 + 450 + 61 = 976, and 976 / 31 gives 31 because the division drops the
  // fraction.
  EXPECT_EQ(fps.averageFpsSinceStart(), (15 * 31 + 15 * 30 + 61) / 31);
  std::list<int> five{1, 2, 3, 4, 5};
  std::swap(fps.fpsList, five);
  EXPECT_EQ(fps.lastFps(5, -1), -1) << "five of five samples is not enough";
  fps.fpsList.push_back(6);
  // The last five are 2 to 6, which sum to 20 and average 4. The 1 in front must stay out of it:
  // all six would give 21 / 6, or 3.
  EXPECT_EQ(fps.lastFps(5, -1), 4);
  // Starts with the list full, so a new sample has to push out the oldest one.
  fps.fpsList.assign(601, 60);
  // Ninety frames of 0.02 s are 1.8 s, enough for one measurement but not for two.
  StepFrames(90);  // real and game time run together here: one measurement a second
  EXPECT_EQ(fps.fpsList.size(), 601u);
  EXPECT_EQ(fps.fps, 50) << "fifty frames of 0.02 s in the second";
  // One of the 601 samples is now 50: 36050 / 601 is just under 60 and is cut to 59, the figure
  // stored at quit.
  EXPECT_EQ(fps.averageFpsSinceStart(), (600 * 60 + 50) / 601);
  platform::Application::Quit();
  // The fallback -7 could not be an average, so reading 59 proves that the key was written. Unlike
  // the short list in the test above, this one is emptied once saved.
  EXPECT_EQ(platform::Preferences::GetInt("zelgame_Fps", -7), 59);
  EXPECT_TRUE(fps.fpsList.empty());
}

TEST_F(BridgeTest, TheReferenceListIsReadFromBytesWrittenByHand) {
  // A record of one member, "list": one reference record {name "A", guild "g"}.
  const std::vector<std::uint8_t> bytes = {
      13, 1, 0, 0, 0, 4, 'l', 'i', 's', 't',            // record, 1 member, "list"
      12, 1, 0, 0, 0,                                   // list of 1
      13, 2, 0, 0, 0,                                   // record, 2 members
      4, 'n', 'a', 'm', 'e', 4, 1, 'A',                 // name: text "A"
      5, 'g', 'u', 'i', 'l', 'd', 4, 1, 'g'};           // guild: text "g"
  auto& so = platform::AssetStore::Make<Z::ZelReferSo>("hand.asset");
  platform::BinaryReader reader(bytes);
  // These bytes name no object, so no resolver is needed here.
  Z::DecodeDescribedAsset(so, reader, {});
  ASSERT_EQ(so.list.size(), 1u);
  EXPECT_EQ(so.list[0]->name, "A");
  EXPECT_EQ(so.list[0]->guild, "g");

  auto& clip = platform::AudioClip::Create("c", 1, 1, 8000);
  // Gives the record an object, so the way back also covers a reference that is written as a path.
  so.list[0]->_realRefer = &clip;
  platform::BinaryWriter writer;
  Z::EncodeDescribedAsset(so, writer);
  auto& back = platform::AssetStore::Make<Z::ZelReferSo>("back.asset");
  platform::BinaryReader again(writer.Data());
  // Only the clip's own path is answered, so if anything else had been written the handle would
  // stay empty and the check on _realRefer would fail.
  Z::DecodeDescribedAsset(back, again, [&clip](const std::string& path) {
    return path == platform::AssetRefPath(&clip) ? platform::Handle<platform::Object>(&clip)
                                                 : platform::Handle<platform::Object>();
  });
  ASSERT_EQ(back.list.size(), 1u);
  EXPECT_EQ(back.list[0]->_realRefer.Get(), &clip);
  // Equality leaves the object out, so this covers name, path and identifier, while the line
  // before covers the clip.
  EXPECT_TRUE(*back.list[0] == *so.list[0]);
}

}  // namespace
