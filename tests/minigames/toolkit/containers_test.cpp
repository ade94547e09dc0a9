// The toolkit's small containers and its two locks: the map and set pools, the managers' instance accessor, the
// serializable dictionary in its stored form, the one-field JSON wrapper and the insertion-ordered set.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

#include "minigames/toolkit/bridge/zel.h"
#include "platform/scene/application.h"
#include "toolkit_fixture.h"

namespace {

namespace Bridge = RaruzaDevi::QoVedeRedodu;

// It adds nothing to ToolkitTest; the separate name only groups these tests into a suite of their
// own.
class ContainersTest : public hrx::test::ToolkitTest {};

TEST_F(ContainersTest, PoolsLendTheLastReturnedCopyOnRequestAndRefuseWhatTheyDidNotLend) {
  using Dicts = zel::DictionaryPool<std::map<std::string, int>>;
  using Sets = zel::HashSetPool<std::set<int>>;
  const std::map<std::string, int> source{{"a", 1}, {"b", 2}};
  auto copy = Dicts::New(&source);
  EXPECT_EQ(*copy, source);
  EXPECT_NE(copy.get(), &source);
  // The bare address is only compared, never dereferenced, so the check takes no share in the
  // ownership of the map.
  auto* lent = copy.get();
  Dicts::Free(copy);
  auto again = Dicts::New();
  EXPECT_EQ(again.get(), lent) << "the one given back is lent again";
  // The map went back holding a and b and comes out with nothing in it, so a borrower without a
  // source can rely on starting empty.
  EXPECT_TRUE(again->empty());

  struct Case {
    std::function<void()> call;
    std::string message, param;
  };
  auto foreign = std::make_shared<std::map<std::string, int>>(source);
  auto set = Sets::New();
  set->insert(7);
  Sets::Free(set);
  // Both again and set are given back before the loop runs, and foreign was never lent. The
  // lambdas capture by reference and run only later, so each of the three calls meets a pool that
  // has nothing out under that pointer and must throw.
  Dicts::Free(again);
  const std::vector<Case> refused{
      {[&] { Dicts::Free(foreign); }, "The dictionary to free is not in use by the pool.", "dictionary"},
      {[&] { Dicts::Free(again); }, "The dictionary to free is not in use by the pool.", "dictionary"},  // twice
      {[&] { Sets::Free(set); }, "The polyh set to free is not in use by the pool.", "HashSet"},
  };
  for (const auto& c : refused) {
    try {
      c.call();
      // Reached only when the call returned normally. The loop then goes on to the next case,
      // while an exception of another type would leave the loop and fail the test.
      ADD_FAILURE() << "not refused: " << c.message;
    } catch (const zel::ArgumentError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.ParamName(), c.param);
    }
  }
  EXPECT_EQ(foreign->size(), 2u) << "a refused collection is left as it was";
  EXPECT_EQ(Dicts::BusyCount(), 0u);
  // One map served the whole test: copy was returned, lent again as again, and returned once more.
  // The refused second return must not count, so the result is 1 and not 2. The exact number also
  // needs this instantiation to start without free maps.
  EXPECT_EQ(Dicts::FreeCount(), 1u);
  // Had the refused second return stored the set again, these two requests would receive the same
  // pointer.
  auto first = Sets::New();
  auto second = Sets::New();
  EXPECT_NE(first, second) << "a set given back twice is lent once";
  EXPECT_EQ((zel::DictionaryPool<std::map<std::string, long>>::FreeCount()), 0u) << "instantiations share nothing";
}

// The class passes itself as the template argument, so _Instance yields a Sound pointer. The
// string given to HRX_OBJECT turns up again in the name of the scene object that the accessor
// creates.
class Sound : public Bridge::ZelG::ZelBehaviourSingleton<Sound> {
  HRX_OBJECT(Sound, Bridge::ZelG::ZelBehaviourSingleton<Sound>, "test::bridge::Sound")
};
HRX_REGISTER(Sound);

TEST_F(ContainersTest, TheAccessorMakesOneInstanceForManyThreadsAndNoneAfterOneWentUntilQuit) {
  // The vector gets its full size before a thread starts, and each thread writes only its own
  // slot, so the vector needs no lock. The index is captured by value because the loop goes on
  // changing it.
  std::vector<Sound*> seen(6, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&seen, t] { seen[t] = Sound::_Instance(); });
  for (auto& thread : threads) thread.join();
  // This one is an assertion because the steps below dereference the first slot.
  ASSERT_NE(seen[0], nullptr);
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  auto& object = seen[0]->Owner();
  EXPECT_EQ(object.Name(), "(singleton) test::bridge::Sound");
  EXPECT_TRUE(object.IsPersistent());
  EXPECT_EQ(platform::SceneObject::Find("(singleton) test::bridge::Sound"), &object);

  // A second live Sound is placed before the first is destroyed. The null that follows is
  // therefore a decision of the accessor and not the result of an empty scene.
  auto& other = platform::SceneObject::Create("Other").AddComponent<Sound>();
  platform::SceneObject::Destroy(&object);
  EXPECT_EQ(Sound::_Instance(), nullptr) << "one went: none, even with another in the scene";
  platform::Application::Quit();
  EXPECT_EQ(Sound::_Instance(), &other) << "after the quit moment the scene's active one is taken";
}

TEST_F(ContainersTest, ReadinessQueuesRunOnceAndAThrowingActionLeavesTheQueueToRunAgain) {
  auto scene = MakeRoot<Bridge::ZelG::ZelGame>();
  scene.object->SetActive(true);
  // AddMgr below is static and is handed no root, so the root has to be made the instance first;
  // its initDict is read further down.
  scene.root->SetAsInstance();
  auto& pools = AddUnder<Bridge::ZelG::ZelPoolMgr>(*scene.object, "Pools");  // a manager that needs waiting
  // The manager must be marked not ready before anything is registered, because a ready one runs
  // its actions at once instead of queueing them.
  pools.SetAysncInitBool(false);
  Bridge::ZelG::ZelGame::AddMgr(pools);
  std::vector<int> ran;
  bool fail = true;
  pools.RegisterOnAsyncInited([&] { ran.push_back(1); });
  pools.RegisterOnAsyncInited([&] {
    // The exchange returns true the first time and clears the flag, so this action throws exactly
    // once and succeeds when the queue is run again.
    if (std::exchange(fail, false)) throw std::runtime_error("not yet");
    ran.push_back(2);
  });
  EXPECT_TRUE(ran.empty());
  EXPECT_THROW(pools.SetAysncInitBool(true), std::runtime_error);
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_EQ(pools.onAsyncInited.size(), 2u) << "the whole queue stays";
  pools.SetAysncInitBool(true);
  // The failed run left {1} and the complete one appends 1 and 2. An action ahead of a throwing
  // one thus runs twice, so queued actions have to tolerate being repeated.
  EXPECT_EQ(ran, (std::vector<int>{1, 1, 2}));
  // After a run without an exception the queue is empty, so reporting readiness again adds nothing
  // to the three entries.
  pools.SetAysncInitBool(true);
  EXPECT_EQ(ran.size(), 3u);
  pools.SetAysncInitBool(false);
  EXPECT_FALSE(scene.root->initDict.At(zel::InstanceIdOf(pools))) << "the root hears it is not ready again";
  // Going back to not ready makes registrations wait again: 3 is held until the next report of
  // readiness.
  pools.RegisterOnAsyncInited([&] { ran.push_back(3); });
  EXPECT_EQ(ran.size(), 3u);
  pools.SetAysncInitBool(true);
  EXPECT_EQ(ran.back(), 3);
  EXPECT_TRUE(Bridge::ZelG::ZelGame::IsAllAysncInited());
  // A manager that needs no waiting runs what it is given at once.
  auto* bus = Bridge::ZelG::ZelGame::AddMgr<Bridge::ZelG::DelegateMgr>();
  bus->RegisterOnAsyncInited([&] { ran.push_back(4); });
  EXPECT_EQ(ran.back(), 4);
}

// A component with a serializable dictionary field.
class Levels : public platform::Behaviour {
  HRX_OBJECT(Levels, platform::Behaviour, "test::bridge::Levels")

 public:
  // The name given here is the one FindField looks up in the test below.
  static void Describe(platform::Type<Levels>& type) { type.Field("levels", &Levels::levels); }
  zel::UDictionary<std::string, int> levels;
};
HRX_REGISTER(Levels);

TEST_F(ContainersTest, TheDictionaryIsStoredAsItsTwoListsAndRebuiltFromThem) {
  const platform::FieldInfo* field = platform::TypeOf<Levels>().FindField("levels");
  ASSERT_NE(field, nullptr);
  auto& saved = platform::SceneObject::Create("Saved").AddComponent<Levels>();
  saved.levels.Set("one", 1);
  saved.levels.Set("two", 2);
  // Reading through the field description is the saving path. It has a side effect on the
  // component: keyData and valueData are brought up to date before the record is made from them.
  const platform::Value stored = field->get(&saved);
  // Written out by hand: the stored form is the two lists under their names, in the map's order.
  platform::ValueMap expected;
  expected.entries.emplace_back("keyData", platform::ValueList{"one", "two"});
  expected.entries.emplace_back("valueData", platform::ValueList{1, 2});
  EXPECT_EQ(stored, platform::Value(expected));
  EXPECT_EQ(saved.levels.keyData, (std::vector<std::string>{"one", "two"})) << "saving prepared the lists";

  auto& loaded = platform::SceneObject::Create("Loaded").AddComponent<Levels>();
  // Writing through the same description is the loading path. A fresh component is used, so its
  // entries can only have come from the stored record.
  field->set(&loaded, stored);
  EXPECT_EQ(loaded.levels.At("two"), 2);
  EXPECT_EQ(loaded.levels.size(), 2u);

  struct Case {
    std::vector<std::string> keys;
    std::vector<int> values;
    std::vector<std::pair<std::string, int>> map;
  };
  const std::vector<Case> cases{
      {{"a", "b", "a"}, {1, 2, 3}, {{"a", 3}, {"b", 2}}},  // a repeated key ends with its later value
      {{"a", "b", "c"}, {1, 2}, {{"a", 1}, {"b", 2}}},     // uneven: the pairs both lists have
      {{"a"}, {1, 2, 3}, {{"a", 1}}},
      {{}, {}, {}},
  };
  // All cases load into the same component, so each must replace what the previous one left: after
  // {a, b} the third case has to end with a alone, and the last one with nothing.
  for (const auto& c : cases) {
    platform::ValueMap record;
    record.entries.emplace_back("keyData", platform::ValueTraits<std::vector<std::string>>::To(c.keys));
    record.entries.emplace_back("valueData", platform::ValueTraits<std::vector<int>>::To(c.values));
    field->set(&loaded, record);
    std::vector<std::pair<std::string, int>> got(loaded.levels.begin(), loaded.levels.end());
    EXPECT_EQ(got, c.map);
    // The lists are not reduced to match the map: in the first case keyData still holds a, b, a
    // while the map has two entries.
    EXPECT_EQ(loaded.levels.keyData, c.keys) << "the lists keep what was loaded until the next save";
  }
}

TEST_F(ContainersTest, OneFieldWrappersTravelAsAnObjRecordOfJson) {
  zel::ObjWrap<int> number;
  number.obj = 42;
  EXPECT_EQ(number.ToJson(), R"({"obj":42})");
  zel::ObjWrap<std::string> text;
  text.SetObj(platform::Value("say \"hi\""));
  EXPECT_EQ(text.ToJson(), R"({"obj":"say \"hi\""})");
  zel::ObjWrap<platform::Vector3> where;
  where.FromJson(R"({"obj":{"x":1,"y":2.5,"z":-3}})");
  EXPECT_EQ(where.obj, (platform::Vector3{1, 2.5f, -3}));
  EXPECT_EQ(zel::ObjWrap<float>::Parse(R"({"obj":0.25})").obj, 0.25f);
  EXPECT_EQ(zel::ObjWrap<bool>::Parse(R"({"other":true})").obj, false) << "a record without obj leaves the default";
  // In turn: no text, a bare number, an array, an obj of the wrong type, and a record without its
  // closing brace. Unlike an absent obj, which leaves the default, these must throw.
  for (const char* bad : {"", "3", "[1]", R"({"obj":"three"})", R"({"obj":1.5)"}) {
    EXPECT_THROW(zel::ObjWrap<int>::Parse(bad), platform::FormatError) << bad;
  }
  EXPECT_THROW(number.SetObj(platform::Value("no number")), platform::FormatError);
  // A refused value must not disturb the old one, so the conversion has to succeed before obj is
  // assigned.
  EXPECT_EQ(number.obj, 42);
  EXPECT_EQ(number.GetObj(), platform::Value(42));
}

TEST_F(ContainersTest, TheLinkedSetKeepsInsertionOrder) {
  zel::LinkedSet<std::string> set;
  EXPECT_TRUE(set.Add("x"));
  EXPECT_TRUE(set.Add("y"));
  // A duplicate is reported by false and keeps its first place instead of moving to the end.
  EXPECT_FALSE(set.Add("x"));
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(set.Remove("x"));
  EXPECT_FALSE(set.Remove("x"));
  // Removal gives up the old place: {x, y} becomes {y}, and adding x again puts it last.
  EXPECT_TRUE(set.Add("x"));
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(set.Count(), 2u);
  EXPECT_TRUE(set.Contains("y"));
}

}  // namespace
