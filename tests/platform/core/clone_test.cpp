// Copies of scene objects with their references remapped, and type descriptions looked up by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reflect/type.h"
#include "platform/scene/scene.h"
#include "scene_probe.h"

namespace platform {
namespace {

using hrx::test::AddProbe;
using hrx::test::JournalOf;
using hrx::test::Probe;

// No description of its own: the scene cannot make one by name.
class Undescribed : public Behaviour {};

using CloneTest = hrx::test::SceneTest;

// The source tree holds every state a copy must carry over: a moved root, a child on layer 5 with
// a disabled probe, an inactive child, and references pointing both into and out of the tree.
TEST_F(CloneTest, CopiesTheTreeAndRemapsReferencesInsideIt) {
  SceneObject& outside = SceneObject::Create("outside");
  Probe& outsideProbe = AddProbe(outside, "outside");
  SceneObject& source = SceneObject::Create("source");
  source.Transform().SetLocalPosition({1, 2, 3});
  SceneObject& child = SceneObject::Create("child", &source.Transform());
  child.SetLayer(5);
  Probe& childProbe = AddProbe(child, "child");
  childProbe.SetEnabled(false);
  SceneObject& hidden = SceneObject::Create("hidden", &source.Transform());
  hidden.SetActive(false);
  Probe& rootProbe = AddProbe(source, "root");
  rootProbe.target = Handle<SceneObject>(child);
  // One entry for each way a reference can point: to a component on a child, to one outside the
  // tree, and back to the probe that holds the list. The checks on targets[0] to targets[2] follow
  // this order.
  rootProbe.targets = {Handle<Component>(&childProbe), Handle<Component>(&outsideProbe), Handle<Component>(&rootProbe)};

  SceneObject& parent = SceneObject::Create("parent");
  // The copies take over the labels "root" and "child", so lines logged while the sources were
  // being set up would otherwise be counted as the copies' own.
  hrx::test::Journal().clear();
  Probe::nextLabel = "fresh";  // a copy that woke before its fields were copied would log under this label
  SceneObject& copy = SceneObject::Clone(source, &parent.Transform());

  EXPECT_EQ(copy.Name(), "source(Clone)");
  EXPECT_EQ(copy.Transform().Parent(), &parent.Transform());
  EXPECT_EQ(copy.Transform().LocalPosition(), Vector3(1, 2, 3));
  // The null check lets a missing child fail at the assertion below instead of crashing the test
  // run.
  SceneObject* copyChild = copy.Transform().Find("child") ? &copy.Transform().Find("child")->Owner() : nullptr;
  ASSERT_NE(copyChild, nullptr);
  EXPECT_NE(copyChild, &child);
  EXPECT_EQ(copyChild->Layer(), 5);
  // The lookup by name also reaches inactive children, and the copy keeps its own inactive flag.
  EXPECT_FALSE(copy.Transform().Find("hidden")->Owner().ActiveSelf());

  Probe* copyProbe = copy.GetComponent<Probe>();
  Probe* copyChildProbe = copyChild->GetComponent<Probe>();
  ASSERT_TRUE(copyProbe && copyChildProbe);
  EXPECT_EQ(copyProbe->label, "root");
  EXPECT_EQ(copyProbe->target.Get(), copyChild);
  ASSERT_EQ(copyProbe->targets.size(), 3u);
  EXPECT_EQ(copyProbe->targets[0].Get(), copyChildProbe);
  EXPECT_EQ(copyProbe->targets[1].Get(), &outsideProbe);  // outside the copied tree: unchanged
  EXPECT_EQ(copyProbe->targets[2].Get(), copyProbe);
  EXPECT_FALSE(copyChildProbe->Enabled());
  // Both copies woke with their fields in place; the disabled one was made but not enabled.
  EXPECT_EQ(JournalOf("root"), (std::vector<std::string>{"OnCreate", "OnEnable"}));
  EXPECT_EQ(JournalOf("child"), (std::vector<std::string>{"OnCreate"}));

  // The source is untouched.
  EXPECT_EQ(rootProbe.target.Get(), &child);
  // Without a parent or a name, the copy gets the source's name plus "(Clone)"; a name passed as
  // the third argument is used as it is, with no suffix.
  EXPECT_EQ(SceneObject::Clone(outside).Name(), "outside(Clone)");
  EXPECT_EQ(SceneObject::Clone(outside, nullptr, "named").Name(), "named");
}

TEST_F(CloneTest, AFailedCloneLeavesNothingBehind) {
  SceneObject& source = SceneObject::Create("source");
  source.AddComponent<Undescribed>();
  // Counted after the source is made, so the source is included; a half-built copy left among the
  // roots would raise the number by one.
  const std::size_t roots = Scene::Roots().size();
  EXPECT_THROW(SceneObject::Clone(source), NotImplemented);
  EXPECT_EQ(Scene::Roots().size(), roots);
  // Destroy leaves the memory in place until the end of the frame, so the reference may still be
  // passed to Clone, which must notice the destroyed state. StepFrame has to stay after that call.
  SceneObject::Destroy(&source);
  EXPECT_THROW(SceneObject::Clone(source), MissingObject);
  StepFrame();
}

TEST_F(CloneTest, TypesAreFoundAndFilledByName) {
  (void)TypeOf<Probe>();
  // The registered name is "test::Probe", although the C++ type is hrx::test::Probe, so lookups
  // must use the registered form.
  const TypeInfo* type = TypeRegistry::Find("test::Probe");
  ASSERT_NE(type, nullptr);
  EXPECT_TRUE(type->IsA(TypeOf<Behaviour>()));
  EXPECT_EQ(TypeRegistry::Find("platform::Transform"), &TypeOf<Transform>());
  EXPECT_EQ(TypeRegistry::Find("test::Nothing"), nullptr);

  SceneObject& object = SceneObject::Create("object");
  // Adding by description returns only a Component&, hence the cast to prove that a real Probe was
  // made.
  Component& made = object.AddComponent(*type);
  auto* probe = dynamic_cast<Probe*>(&made);
  ASSERT_NE(probe, nullptr);
  const FieldInfo* label = type->FindField("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->kind, FieldKind::kString);
  label->set(probe, Value("by name"));
  EXPECT_EQ(label->get(probe).As<std::string>(), "by name");
  // A number is not turned into text for a string field; the setter throws instead.
  EXPECT_THROW(label->set(probe, Value(3)), FormatError);

  const FieldInfo* target = type->FindField("target");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->kind, FieldKind::kObject);
  // Object fields are written through the object's id rather than a pointer, and the handle then
  // resolves to that same object.
  target->set(probe, Value(object.Id()));
  EXPECT_EQ(probe->target.Get(), &object);
  // A reference to an object of the wrong type is refused.
  EXPECT_THROW(target->set(probe, Value(object.Transform().Id())), FormatError);
  EXPECT_EQ(type->FindField("missing"), nullptr);
  // Behaviour has a description that can be passed here but cannot be made from it, which gives
  // the same error as cloning the undescribed component.
  EXPECT_THROW(object.AddComponent(TypeOf<Behaviour>()), NotImplemented);
}

}  // namespace
}  // namespace platform
