// Scene objects and handles: lifetimes, destruction from inside callbacks, finding, active flags, parents and
// transforms, and persistent objects across scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "scene_probe.h"

namespace platform {
namespace {

using hrx::test::AddProbe;
using hrx::test::Journal;
using hrx::test::JournalOf;
using hrx::test::Probe;
using Strings = std::vector<std::string>;

using HandleTest = hrx::test::SceneTest;

// Of a size that no other behaviour of these tests has, so that its slots are fresh ones even when other tests ran
// earlier in the same process and left freed slots of their sizes behind.
class Plain : public Behaviour {
 public:
  int value = 0;
  std::byte room[700] = {};
};
class alignas(64) Wide : public Behaviour {
 public:
  float lanes[16] = {};
};

TEST_F(HandleTest, BehavioursKeepTheirAlignmentAndTheirMemoryIsReused) {
  SceneObject& object = SceneObject::Create("holder");
  std::vector<Wide*> wide;
  for (int i = 0; i < 3; ++i) wide.push_back(&object.AddComponent<Wide>());
  for (Wide* w : wide) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w) % alignof(Wide), 0u);

  std::vector<Plain*> made;
  for (int i = 0; i < 4; ++i) made.push_back(&object.AddComponent<Plain>());
  made[3]->value = 7;
#if !defined(__SANITIZE_ADDRESS__) && !(defined(__has_feature) && __has_feature(address_sanitizer))
  // Made one after another, they lie side by side; a freed one's place is the next one's.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(reinterpret_cast<const char*>(made[i]) - reinterpret_cast<const char*>(made[i - 1]),
              static_cast<std::ptrdiff_t>((sizeof(Plain) + 15) / 16 * 16));
  }
  Plain* freed = made[1];
  SceneObject::DestroyImmediate(freed);
  EXPECT_EQ(&object.AddComponent<Plain>(), freed);
#endif
  EXPECT_EQ(made[3]->value, 7);
}

TEST_F(HandleTest, DestroyMarksAtOnceAndFreesAtTheEndOfTheFrame) {
  SceneObject& object = SceneObject::Create("doomed");
  Probe& probe = AddProbe(object, "p");
  const Handle<SceneObject> handle(object);
  const Handle<Component> asComponent = Handle<Probe>(probe);
  const std::size_t live = Object::LiveCount();
  const ObjectId oldId = object.Id();

  SceneObject::Destroy(&object);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(asComponent);
  EXPECT_THROW((void)handle->Name(), MissingObject);
  EXPECT_THROW((void)*asComponent, MissingObject);
  // The memory stays for whoever is still running on it.
  EXPECT_TRUE(object.IsDestroyed());
  EXPECT_EQ(object.Name(), "doomed");
  EXPECT_EQ(Object::LiveCount(), live);
  EXPECT_EQ(SceneObject::Find("doomed"), nullptr);

  StepFrame();
  EXPECT_EQ(Object::LiveCount(), live - 3);  // the object, its transform and the probe

  // The freed slot is taken again with a new generation: the old handle does not name the newcomer.
  SceneObject& next = SceneObject::Create("next");
  const bool reused = next.Id().slot == oldId.slot || next.Transform().Id().slot == oldId.slot;
  EXPECT_TRUE(reused);
  EXPECT_FALSE(handle);
  EXPECT_EQ(Object::Resolve(oldId), nullptr);
  EXPECT_EQ(Handle<SceneObject>(next).As<Probe>(), Handle<Probe>());
  EXPECT_EQ(Handle<Component>(&next.Transform()).As<Transform>().Get(), &next.Transform());
}

// A handle answers only for the object it was made for: after that object is gone its slot may hold another, made in
// this run or in a later run whose table numbers its slots afresh.
TEST_F(HandleTest, AHandleNeverAnswersForAnotherObjectInItsSlot) {
  SceneObject& first = SceneObject::Create("first");
  const Handle<SceneObject> byPointer(first);
  const Handle<SceneObject> byId = Handle<SceneObject>::FromId(first.Id());
  const Handle<Object> widened = byPointer;
  EXPECT_EQ(byId.Get(), &first);
  EXPECT_EQ(&*widened, &first);

  const ObjectId firstId = first.Id();
  SceneObject::DestroyImmediate(&first);
  SceneObject& second = SceneObject::Create("second");
  const bool reused = second.Id().slot == firstId.slot || second.Transform().Id().slot == firstId.slot;
  EXPECT_TRUE(reused);
  for (const Handle<SceneObject>& gone : {byPointer, byId, Handle<SceneObject>::FromId(firstId)}) {
    EXPECT_FALSE(gone);
    EXPECT_EQ(gone.Get(), nullptr);
    EXPECT_THROW((void)gone->Name(), MissingObject);
  }
  EXPECT_FALSE(widened);

  // Made in a slot never used before in this run, then kept past the run's end.
  SceneObject& kept = SceneObject::Create("kept");
  const Handle<SceneObject> keptOver(kept);
  const ObjectId keptId = kept.Id();
  EndRun();
  Object* inKeptSlot = nullptr;
  for (std::uint32_t i = 0; i <= keptId.slot && !inKeptSlot; ++i) {
    SceneObject& made = SceneObject::Create("later");
    for (Object* o : {static_cast<Object*>(&made), static_cast<Object*>(&made.Transform())}) {
      if (o->Id().slot == keptId.slot) inKeptSlot = o;
    }
  }
  ASSERT_NE(inKeptSlot, nullptr);
  EXPECT_FALSE(keptOver);
  EXPECT_EQ(keptOver.Get(), nullptr);
  EXPECT_EQ(Object::Resolve(keptId), nullptr);
  EXPECT_EQ(Handle<Object>(inKeptSlot).Get(), inKeptSlot);
}

TEST_F(HandleTest, DestroyFromInsideACallback) {
  SceneObject& first = SceneObject::Create("first");
  Probe& killer = AddProbe(first, "killer");
  const Handle<Probe> sibling(AddProbe(first, "sibling"));
  SceneObject& other = SceneObject::Create("other");
  AddProbe(other, "other");
  killer.actIn = "OnFrame";
  killer.act = [](Probe& self) {
    SceneObject::Destroy(&self.Owner());
    self.label = "killer";  // `this` is still valid for the rest of the callback
  };
  StepFrame();
  StepFrame();
  EXPECT_EQ(JournalOf("killer"),
            (Strings{"OnCreate", "OnEnable", "OnFirstFrame", "OnFixedStep", "OnFrame", "OnDisable", "OnDestroy"}));
  // The sibling comes after the killer: it is gone before its turn in that frame.
  EXPECT_EQ(JournalOf("sibling"),
            (Strings{"OnCreate", "OnEnable", "OnFirstFrame", "OnFixedStep", "OnDisable", "OnDestroy"}));
  EXPECT_EQ(JournalOf("other").back(), "OnLateFrame");
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "other.OnFrame"), 2);
  EXPECT_FALSE(sibling);
}

TEST_F(HandleTest, OnDestroyRunsOnceWhateverTheCallbacksDestroy) {
  SceneObject& object = SceneObject::Create("object");
  Probe& a = AddProbe(object, "a");
  Probe& b = AddProbe(object, "b");
  // a destroys itself again from OnDestroy, and destroys b from OnDisable while the whole object is going.
  a.actIn = "OnDisable";
  a.act = [&b](Probe& self) {
    SceneObject::Destroy(&b);
    self.actIn = "OnDestroy";
    self.act = [](Probe& me) { SceneObject::Destroy(&me); };
  };
  SceneObject::Destroy(&object);
  EXPECT_EQ(JournalOf("a"), (Strings{"OnCreate", "OnEnable", "OnDisable", "OnDestroy"}));
  EXPECT_EQ(JournalOf("b"), (Strings{"OnCreate", "OnEnable", "OnDisable", "OnDestroy"}));
  StepFrame();

  // A component destroyed on its own, then its object.
  SceneObject& second = SceneObject::Create("second");
  Probe& c = AddProbe(second, "c");
  c.actIn = "OnDestroy";
  c.act = [](Probe& self) { SceneObject::Destroy(&self.Owner()); };
  SceneObject::Destroy(&c);
  EXPECT_EQ(JournalOf("c"), (Strings{"OnCreate", "OnEnable", "OnDisable", "OnDestroy"}));
  EXPECT_TRUE(second.IsDestroyed());
  StepFrame();
}

TEST_F(HandleTest, DelayedAndImmediateDestruction) {
  SceneObject& later = SceneObject::Create("later");
  SceneObject::Destroy(&later, 0.1f);
  StepFrames(4);  // 0.08 s
  EXPECT_FALSE(later.IsDestroyed());
  StepFrame(0.05);
  EXPECT_EQ(SceneObject::Find("later"), nullptr);

  SceneObject& frozen = SceneObject::Create("frozen");
  const Handle<SceneObject> frozenHandle(frozen);
  Time::SetScale(0);
  SceneObject::Destroy(&frozen, 0.01f);
  StepFrames(5);
  EXPECT_TRUE(frozenHandle);  // a delay counts scaled time
  Time::SetScale(1);
  StepFrame();
  EXPECT_FALSE(frozenHandle);

  SceneObject& now = SceneObject::Create("now");
  AddProbe(now, "now");
  const std::size_t live = Object::LiveCount();
  SceneObject::DestroyImmediate(&now);
  EXPECT_EQ(Object::LiveCount(), live - 3);
  EXPECT_EQ(JournalOf("now").back(), "OnDestroy");

  // A transform goes only with its object.
  SceneObject& kept = SceneObject::Create("kept");
  const std::uint64_t errors = Console::Count(LogType::kError);
  SceneObject::Destroy(&kept.Transform());
  EXPECT_EQ(Console::Count(LogType::kError), errors + 1);
  StepFrame();
  EXPECT_EQ(SceneObject::Find("kept"), &kept);
}

using FindTest = hrx::test::SceneTest;

TEST_F(FindTest, ByNameAndPathAmongActiveObjects) {
  SceneObject& root = SceneObject::Create("root");
  SceneObject& child = SceneObject::Create("child", &root.Transform());
  SceneObject& leaf = SceneObject::Create("leaf", &child.Transform());
  SceneObject& other = SceneObject::Create("other");
  SceneObject::Create("child", &other.Transform());

  EXPECT_EQ(SceneObject::Find("leaf"), &leaf);
  EXPECT_EQ(SceneObject::Find("root/child/leaf"), &leaf);
  EXPECT_EQ(SceneObject::Find("/root/child"), &child);
  EXPECT_EQ(SceneObject::Find("/child/leaf"), nullptr);  // a leading "/" starts at a root
  EXPECT_EQ(SceneObject::Find("child/leaf"), &leaf);
  EXPECT_EQ(SceneObject::Find("root/missing"), nullptr);
  EXPECT_EQ(SceneObject::Find(""), nullptr);
  EXPECT_EQ(root.Transform().Find("child/leaf"), &leaf.Transform());
  EXPECT_EQ(leaf.Transform().Path(), "root/child/leaf");

  child.SetActive(false);
  EXPECT_EQ(SceneObject::Find("leaf"), nullptr);  // the global search sees active objects only
  EXPECT_EQ(SceneObject::Find("root/child/leaf"), nullptr);
  EXPECT_EQ(root.Transform().Find("child/leaf"), &leaf.Transform());  // a relative one sees them all
  SceneObject::Destroy(&leaf);
  EXPECT_EQ(root.Transform().Find("child/leaf"), nullptr);
}

using HierarchyTest = hrx::test::SceneTest;

TEST_F(HierarchyTest, ActiveFlagsDriveTheCallbacks) {
  SceneObject& parent = SceneObject::Create("parent");
  parent.SetActive(false);
  SceneObject& child = SceneObject::Create("child", &parent.Transform());
  Probe& probe = AddProbe(child, "p");
  EXPECT_TRUE(JournalOf("p").empty());  // nothing wakes inside an inactive hierarchy
  EXPECT_FALSE(probe.IsActiveAndEnabled());
  StepFrame();
  EXPECT_TRUE(JournalOf("p").empty());

  parent.SetActive(true);
  EXPECT_EQ(JournalOf("p"), (Strings{"OnCreate", "OnEnable"}));
  StepFrame();
  probe.SetEnabled(false);
  parent.SetActive(false);
  parent.SetActive(true);
  StepFrame();
  probe.SetEnabled(true);
  child.SetActive(false);
  child.SetActive(true);
  EXPECT_EQ(JournalOf("p"), (Strings{"OnCreate", "OnEnable", "OnFirstFrame", "OnFixedStep", "OnFrame", "OnLateFrame",
                                     "OnDisable", "OnEnable", "OnDisable", "OnEnable"}));
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_TRUE(child.ActiveInHierarchy());

  // Moving under an inactive parent stops the behaviours; moving out starts them again.
  SceneObject& sleeping = SceneObject::Create("sleeping");
  sleeping.SetActive(false);
  Journal().clear();
  child.Transform().SetParent(&sleeping.Transform());
  EXPECT_EQ(JournalOf("p"), (Strings{"OnDisable"}));
  child.Transform().SetParent(nullptr);
  EXPECT_EQ(JournalOf("p"), (Strings{"OnDisable", "OnEnable"}));
  // Between active parents, or between inactive ones, nothing starts or stops.
  SceneObject& awake = SceneObject::Create("awake");
  SceneObject& dozing = SceneObject::Create("dozing");
  dozing.SetActive(false);
  child.Transform().SetParent(&awake.Transform());
  EXPECT_EQ(JournalOf("p"), (Strings{"OnDisable", "OnEnable"}));
  child.Transform().SetParent(&sleeping.Transform());
  child.Transform().SetParent(&dozing.Transform());
  EXPECT_EQ(JournalOf("p"), (Strings{"OnDisable", "OnEnable", "OnDisable"}));
  EXPECT_FALSE(child.ActiveInHierarchy());
  dozing.SetActive(true);
  EXPECT_EQ(JournalOf("p"), (Strings{"OnDisable", "OnEnable", "OnDisable", "OnEnable"}));
}

// The answer is remembered between changes: every change of an own flag or a parent anywhere above shows at once,
// also when the object was asked before the change.
TEST_F(HierarchyTest, ActivityInTheHierarchyFollowsEveryChangeAbove) {
  SceneObject& root = SceneObject::Create("root");
  SceneObject& middle = SceneObject::Create("middle", &root.Transform());
  SceneObject& leaf = SceneObject::Create("leaf", &middle.Transform());
  SceneObject& elsewhere = SceneObject::Create("elsewhere");
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  root.SetActive(false);
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  EXPECT_FALSE(middle.ActiveInHierarchy());
  middle.Transform().SetParent(&elsewhere.Transform());
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  elsewhere.SetActive(false);
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  middle.Transform().SetParent(nullptr);
  EXPECT_TRUE(leaf.ActiveInHierarchy());
  leaf.SetActive(false);
  EXPECT_FALSE(leaf.ActiveInHierarchy());
  EXPECT_TRUE(middle.ActiveInHierarchy());
  // A clone keeps its source's flags below its root and starts as active as its source.
  SceneObject& copy = SceneObject::Clone(middle, &elsewhere.Transform(), "copy");
  EXPECT_FALSE(copy.ActiveInHierarchy());
  ASSERT_EQ(copy.Transform().ChildCount(), 1u);
  SceneObject& copiedLeaf = copy.Transform().GetChild(0).Owner();
  EXPECT_FALSE(copiedLeaf.ActiveSelf());
  copiedLeaf.SetActive(true);
  EXPECT_FALSE(copiedLeaf.ActiveInHierarchy());
  elsewhere.SetActive(true);
  EXPECT_TRUE(copiedLeaf.ActiveInHierarchy());
}

TEST_F(HierarchyTest, ParentsAndTransforms) {
  SceneObject& parent = SceneObject::Create("parent");
  parent.Transform().SetLocalPosition({10, 0, 0});
  parent.Transform().SetLocalRotation(Euler(0, 90, 0));
  parent.Transform().SetLocalScale({2, 2, 2});
  SceneObject& child = SceneObject::Create("child");
  child.Transform().SetLocalPosition({0, 0, 1});

  ASSERT_TRUE(child.Transform().SetParent(&parent.Transform()));  // keeps its place in the world
  EXPECT_LT(glm::length(child.Transform().Position() - Vector3(0, 0, 1)), 1e-5f);
  EXPECT_LT(glm::length(child.Transform().LossyScale() - Vector3(1, 1, 1)), 1e-5f);

  ASSERT_TRUE(child.Transform().SetParent(nullptr));
  ASSERT_TRUE(child.Transform().SetParent(&parent.Transform(), false));  // keeps its local values
  EXPECT_LT(glm::length(child.Transform().Position() - Vector3(12, 0, 0)), 1e-5f);
  EXPECT_LT(glm::length(child.Transform().Forward() - vec::kRight), 1e-5f);
  child.Transform().SetPosition({0, 5, 0});
  EXPECT_LT(glm::length(child.Transform().Position() - Vector3(0, 5, 0)), 1e-4f);
  child.Transform().Translate({0, 0, 1});  // along its own forward, which points to world +x, unscaled
  EXPECT_LT(glm::length(child.Transform().Position() - Vector3(1, 5, 0)), 1e-4f);

  EXPECT_FALSE(parent.Transform().SetParent(&child.Transform()));  // no cycles
  EXPECT_FALSE(parent.Transform().SetParent(&parent.Transform()));
  EXPECT_EQ(parent.Transform().Parent(), nullptr);

  SceneObject& second = SceneObject::Create("second", &parent.Transform());
  EXPECT_EQ(parent.Transform().ChildCount(), 2u);
  second.Transform().SetAsFirstSibling();
  EXPECT_EQ(&parent.Transform().GetChild(0), &second.Transform());
  EXPECT_EQ(child.Transform().SiblingIndex(), 1u);
  EXPECT_THROW(parent.Transform().GetChild(2), IndexError);
  EXPECT_EQ(&child.Transform().Root(), &parent.Transform());
  EXPECT_EQ(child.GetComponentInParent<Transform>(), &child.Transform());

  // Destroying a child detaches it from a parent that lives on.
  SceneObject::Destroy(&second);
  StepFrame();
  EXPECT_EQ(parent.Transform().ChildCount(), 1u);
  EXPECT_THROW(child.AddComponent<Transform>(), Error);
}

// World values are kept between changes: every change of a transform, of one above it or of a parent shows at once
// below it, also where the values were read before the change, and a change elsewhere leaves them alone.
TEST_F(HierarchyTest, WorldValuesFollowEveryChangeAbove) {
  SceneObject& root = SceneObject::Create("root");
  SceneObject& middle = SceneObject::Create("middle", &root.Transform());
  SceneObject& leaf = SceneObject::Create("leaf", &middle.Transform());
  SceneObject& other = SceneObject::Create("other");
  leaf.Transform().SetLocalPosition({1, 2, 3});
  leaf.Transform().SetLocalRotation(Euler(10, 20, 30));
  other.Transform().SetLocalPosition({-4, 0, 2});
  other.Transform().SetLocalScale({1, 3, 1});
  Transform& r = root.Transform();
  Transform& m = middle.Transform();
  Transform& l = leaf.Transform();
  // Worked out afresh from the local values, walking up.
  const auto expected = [](const Transform& t) {
    Matrix4 world = t.LocalMatrix();
    Quaternion rotation = t.LocalRotation();
    Vector3 scale = t.LocalScale();
    for (const Transform* p = t.Parent(); p; p = p->Parent()) {
      world = p->LocalMatrix() * world;
      rotation = p->LocalRotation() * rotation;
      scale *= p->LocalScale();
    }
    return std::tuple{world, rotation, scale};
  };
  const auto check = [&](const char* step) {
    for (const Transform* t : {&m, &l}) {
      SCOPED_TRACE(std::string(step) + " / " + t->Owner().Name());
      const auto [world, rotation, scale] = expected(*t);
      EXPECT_LT(glm::length(t->Position() - Vector3(world[3])), 1e-4f);
      EXPECT_LT(std::abs(std::abs(glm::dot(t->Rotation(), rotation)) - 1), 1e-5f);
      EXPECT_LT(glm::length(t->LossyScale() - scale), 1e-5f);
      const Vector3 probe{0.5f, -1, 2};
      EXPECT_LT(glm::length(t->TransformPoint(probe) - MultiplyPoint(world, probe)), 1e-4f);
      EXPECT_LT(glm::length(t->InverseTransformPoint(t->TransformPoint(probe)) - probe), 1e-4f);
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"read first", [] {}},
      {"root moved",
       [&] {
         r.SetLocalPosition({5, 0, 0});
       }},
      {"root turned", [&] { r.SetLocalRotation(Euler(0, 90, 0)); }},
      {"root scaled",
       [&] {
         r.SetLocalScale({2, 2, 2});
       }},
      {"middle placed in the world",
       [&] {
         m.SetPosition({0, 1, 0});
       }},
      {"middle turned in the world", [&] { m.SetRotation(Euler(45, 0, 0)); }},
      {"middle moved under another", [&] { m.SetParent(&other.Transform()); }},
      {"new parent scaled",
       [&] {
         other.Transform().SetLocalScale({0.5f, 1, 4});
       }},
      {"old parent moved",
       [&] {
         r.SetLocalPosition({-9, 9, 9});
       }},
      {"middle back under root, local values kept", [&] { m.SetParent(&r, false); }},
      {"leaf translated",
       [&] {
         l.Translate({0, 0, 2});
       }},
      {"root moved twice before a read",
       [&] {
         r.SetLocalPosition({1, 1, 1});
         r.SetLocalPosition({2, 2, 2});
       }},
      {"middle to the top", [&] { m.SetParent(nullptr); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    check(name);
  }
}

// The change count of a transform moves with its own changes and those above it, never with those beside it; the
// changed flag below a parent follows it too.
TEST_F(HierarchyTest, ChangeCountsFollowTheChainAbove) {
  SceneObject& root = SceneObject::Create("root");
  SceneObject& leaf = SceneObject::Create("leaf", &root.Transform());
  SceneObject& beside = SceneObject::Create("beside", &root.Transform());
  Transform& l = leaf.Transform();
  l.SetHasChanged(false);
  EXPECT_FALSE(l.HasChanged());
  const std::uint64_t seen = l.ChangeCount();
  beside.Transform().SetLocalPosition({1, 0, 0});
  root.Transform().SetLocalPosition({0, 0, 0});  // no change: the same value
  EXPECT_EQ(l.ChangeCount(), seen);
  EXPECT_FALSE(l.HasChanged());
  root.Transform().SetLocalRotation(Euler(0, 0, 5));
  EXPECT_GT(l.ChangeCount(), seen);
  EXPECT_TRUE(l.HasChanged());
  EXPECT_EQ(l.ChangeCount(), root.Transform().ChangeCount());
  l.SetHasChanged(false);
  const std::uint64_t moved = l.ChangeCount();
  l.SetParent(&beside.Transform());
  EXPECT_GT(l.ChangeCount(), moved);
  EXPECT_TRUE(l.HasChanged());
  l.SetHasChanged(false);
  root.Transform().SetHasChanged(true);  // marking a parent changed marks what lies below it
  EXPECT_TRUE(l.HasChanged());
}

// Placing and turning in one write gives exactly what the two separate writes give, under any chain of parents, and
// marks a change only when a local value moves.
TEST_F(HierarchyTest, PlaceAndTurnInOneWriteMatchesTheTwoWrites) {
  SceneObject& top = SceneObject::Create("top");
  top.Transform().SetLocalPosition({3, -1, 2});
  top.Transform().SetLocalRotation(Euler(0, 35, 10));
  top.Transform().SetLocalScale({2, 0.5f, 1.5f});
  SceneObject& under = SceneObject::Create("under", &top.Transform());
  under.Transform().SetLocalPosition({-1, 4, 0});
  under.Transform().SetLocalRotation(Euler(20, 0, -70));
  const std::vector<std::pair<const char*, Transform*>> parents = {
      {"no parent", nullptr},
      {"moved, turned and scaled parent", &top.Transform()},
      {"two parents", &under.Transform()}};
  const std::vector<std::pair<Vector3, Quaternion>> poses = {
      {{0, 0, 0}, Quaternion(1, 0, 0, 0)}, {{4.25f, -2, 7}, Euler(0, 0, 33.3f)}, {{-8, 1e-3f, 3}, Euler(80, -45, 170)}};
  for (const auto& [name, parent] : parents) {
    SCOPED_TRACE(name);
    Transform& one = SceneObject::Create("one", parent).Transform();
    Transform& two = SceneObject::Create("two", parent).Transform();
    for (const auto& [position, rotation] : poses) {
      one.SetPositionAndRotation(position, rotation);
      two.SetPosition(position);
      two.SetRotation(rotation);
      EXPECT_EQ(one.LocalPosition(), two.LocalPosition());
      EXPECT_EQ(one.LocalRotation(), two.LocalRotation());
      EXPECT_EQ(one.Position(), two.Position());
      EXPECT_EQ(one.Rotation(), two.Rotation());
    }
    one.SetHasChanged(false);
    const std::uint64_t seen = one.ChangeCount();
    one.SetPositionAndRotation(one.Position(), one.Rotation());
    if (!parent) {
      EXPECT_EQ(one.ChangeCount(), seen);  // the same values: nothing moved
      EXPECT_FALSE(one.HasChanged());
    }
    one.SetPositionAndRotation(one.Position() + Vector3(1, 0, 0), one.Rotation());
    EXPECT_GT(one.ChangeCount(), seen);
    EXPECT_TRUE(one.HasChanged());
  }
}

using SceneLoadTest = hrx::test::SceneTest;

TEST_F(SceneLoadTest, PersistentObjectsSurviveALoad) {
  Scene::Register("test.first", [] {
    SceneObject& keeper = SceneObject::Create("keeper");
    SceneObject::MarkPersistent(keeper);
    AddProbe(SceneObject::Create("keeper child", &keeper.Transform()), "keeper");
    AddProbe(SceneObject::Create("scenery"), "scenery");
  });
  Scene::Register("test.second", [] { SceneObject::Create("second scenery"); });
  std::vector<std::string> loaded;
  Scene::Loaded().Add([&](const std::string& name) { loaded.push_back(name); });

  Scene::Load("test.first");
  StepFrame();
  const Handle<SceneObject> scenery(SceneObject::Find("scenery"));
  Scene::Load("test.second");
  EXPECT_FALSE(scenery);
  EXPECT_EQ(JournalOf("scenery").back(), "OnDestroy");
  StepFrame();
  EXPECT_NE(SceneObject::Find("keeper/keeper child"), nullptr);
  EXPECT_TRUE(SceneObject::Find("keeper child")->IsPersistent());
  EXPECT_NE(SceneObject::Find("second scenery"), nullptr);
  EXPECT_EQ(JournalOf("keeper").back(), "OnLateFrame");
  EXPECT_EQ(Scene::ActiveName(), "test.second");
  EXPECT_EQ(Scene::LoadCount(), 2);

  auto load = Scene::LoadAsync("test.first");
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(Scene::ActiveName(), "test.second");
  StepFrame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_EQ(loaded, (Strings{"test.first", "test.second", "test.first"}));
  EXPECT_EQ(SceneObject::Find("second scenery"), nullptr);
  EXPECT_THROW(Scene::Load("test.none"), MissingKey);
  EXPECT_THROW(Scene::LoadAsync("test.none"), MissingKey);
}

}  // namespace
}  // namespace platform
