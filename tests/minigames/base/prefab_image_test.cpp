// The prefab image: instances of a template put back at their recorded places with their recorded changes replayed,
// and a restore that ends at the first record that does not fit. The records are JSON written out by hand.
#include "minigames/base/prefab_image.h"

#include <gtest/gtest.h>

#include "platform/assets/template.h"
#include "platform/ui/canvas.h"
#include "support/client_test.h"

namespace {

using namespace Tiny::Rush;
using platform::SceneObject;
using platform::Vector3;

// A crate: a root with a lid (a canvas, as a behaviour with no reader of its own) and a UI label.
platform::Template& CrateTemplate() {
  // A node's parent is an index into this list, so Lid and Label, both under node 0, become the
  // children 0 and 1 that the records' sibling paths point at.
  std::vector<platform::TemplateNode> nodes(3);
  nodes[0].name = "Crate";
  nodes[1].name = "Lid";
  nodes[1].parent = 0;
  nodes[1].components.push_back({"platform::Canvas", {}});
  nodes[2].name = "Label";
  nodes[2].parent = 0;
  // Gives the label a UiRect in place of a plain transform, which the UiRect record and the cast
  // in the first test rely on.
  nodes[2].ui = true;
  auto& asset = platform::AssetStore::Make<platform::Template>("crate.prefab");
  asset.SetNodes(std::move(nodes));
  return asset;
}

// Builds one record: the address says where it applies (a sibling path and a type), the
// serialization what to set. The reference is for added objects; the other kinds leave it null.
PropertyModification Change(EModification kind, std::string address, std::string serialization,
                            platform::Object* reference = nullptr) {
  PropertyModification change;
  change.modType = kind;
  change.address = std::move(address);
  change.serialization = std::move(serialization);
  change.objectReference = reference;
  return change;
}

// Each test gets a fresh holder with a PrefabImage on it; image addresses count from the holder's
// children.
class PrefabImageTest : public hrx::test::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    holder_ = &SceneObject::Create("Holder");
    image_ = &holder_->AddComponent<PrefabImage>();
  }
  SceneObject* holder_ = nullptr;
  PrefabImage* image_ = nullptr;
};

TEST_F(PrefabImageTest, InstancesGoBackToTheirPlacesWithTheirChangesReplayed) {
  // Two children stand ready so that an instance put at index 1 has to land between them, not at
  // the end.
  SceneObject::Create("First", &holder_->Transform());
  SceneObject::Create("Second", &holder_->Transform());
  platform::Template& crate = CrateTemplate();
  // Made as a scene root, outside the holder, so that finding it under the label later proves the
  // move.
  auto& extra = SceneObject::Create("Sticker");

  Image placed;
  placed.prefab = &crate;
  placed.address = R"({"sibling":[1],"type":""})";
  // Paths here count from the instance: [] is the crate's root, [0] the lid, [1] the label. The
  // type picks what is written, so [0] is addressed both as a scene object and as a canvas.
  placed.properties = {
      Change(EModification::Property, R"({"sibling":[],"type":"platform::Transform"})",
             R"({"localPos":{"x":1,"y":2,"z":3},"localScale":{"x":2,"y":2,"z":2},"localRot":{"x":0,"y":90,"z":0}})"),
      Change(EModification::Property, R"({"sibling":[0],"type":"platform::SceneObject"})",
             R"({"name":"OpenLid","tag":"Lid","layer":5,"activeSelf":false})"),
      Change(EModification::Property, R"({"sibling":[0],"type":"platform::Canvas"})", R"({"enabled":false})"),
      Change(EModification::Property, R"({"sibling":[1],"type":"platform::UiRect"})",
             R"({"pivot":{"x":0,"y":0},"offsetMin":{"x":-10,"y":-5},"offsetMax":{"x":30,"y":15},)"
             R"("anchorMin":{"x":0,"y":0},"anchorMax":{"x":1,"y":1},"anchor3D":{"x":4,"y":6,"z":-2},)"
             R"("localScale":{"x":1,"y":1,"z":1},"localRot":{"x":0,"y":0,"z":45}})"),
      Change(EModification::AddComponent, R"({"sibling":[0],"type":"platform::Canvas"})", ""),
      Change(EModification::RemoveComponent, R"({"sibling":[0],"type":"platform::Canvas"})", ""),
      Change(EModification::AddGameObject, "", R"({"siblings":[1,0],"localPos":{"x":0,"y":0.5,"z":0}})", &extra),
  };
  image_->Images = {placed};
  image_->Restore();

  // First, the new instance and Second.
  ASSERT_EQ(holder_->Transform().ChildCount(), 3u);
  platform::Transform& instance = holder_->Transform().GetChild(1);
  EXPECT_EQ(instance.Owner().Name(), "Crate") << "one path entry: directly under the image's object, at that index";
  EXPECT_EQ(instance.LocalPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(instance.LocalScale(), Vector3(2));
  EXPECT_TRUE(platform::Approximately(instance.LocalEulerAngles().y, 90.0f));

  SceneObject& lid = instance.GetChild(0).Owner();
  EXPECT_EQ(lid.Name(), "OpenLid") << "a change on the scene-object type applies to the object itself";
  EXPECT_EQ(lid.Tag(), "Lid");
  EXPECT_EQ(lid.Layer(), 5);
  EXPECT_FALSE(lid.ActiveSelf());
  ASSERT_NE(lid.GetComponent<platform::Canvas>(), nullptr);
  EXPECT_FALSE(lid.GetComponent<platform::Canvas>()->Enabled()) << "a behaviour without a reader only switches";
  EXPECT_EQ(lid.Components().size(), 2u) << "component records change nothing";

  auto& label = static_cast<platform::UiRect&>(instance.GetChild(1));
  EXPECT_EQ(label.Pivot(), (platform::Vector2{0, 0}));
  EXPECT_EQ(label.AnchorMin(), (platform::Vector2{0, 0}));
  EXPECT_EQ(label.AnchorMax(), (platform::Vector2{1, 1}));
  // offsetMax less offsetMin: 30 - (-10) = 40 across and 15 - (-5) = 20 up.
  EXPECT_EQ(label.SizeDelta(), (platform::Vector2{40, 20})) << "from the two offsets";
  EXPECT_EQ(label.AnchoredPosition(), (platform::Vector2{4, 6})) << "the anchored position is set after them";
  // The third part of anchor3D; its x and y became the anchored position.
  EXPECT_EQ(label.LocalPosition().z, -2);

  ASSERT_EQ(label.ChildCount(), 1u);
  // The siblings [1,0] split into the parent path [1], which is the label, and the index 0 beneath
  // it.
  EXPECT_EQ(&label.GetChild(0), &extra.Transform()) << "the added object goes under the path but its last entry";
  EXPECT_EQ(extra.Transform().LocalPosition(), (Vector3{0, 0.5f, 0}));

  image_->Restore();
  EXPECT_EQ(holder_->Transform().ChildCount(), 4u) << "each restore instantiates again";
}

TEST_F(PrefabImageTest, ARecordThatDoesNotFitEndsTheRestoreAndKeepsWhatWasMade) {
  platform::Template& crate = CrateTemplate();
  struct Case {
    const char* what;
    PropertyModification change;
  };
  // Each row breaks one thing. The crate has two children, so [7] leads nowhere; the canvas sits
  // on the lid at [0], so the label at [1] lacks it; the vector row is valid JSON but gives an
  // array where an object with x, y and z is read.
  const Case cases[] = {
      {"a path past the hierarchy", Change(EModification::Property, R"({"sibling":[7],"type":"platform::Transform"})",
                                           R"({"localPos":{"x":1,"y":1,"z":1}})")},
      {"a type that does not resolve", Change(EModification::Property, R"({"sibling":[0],"type":"No::Such"})", "{}")},
      {"a component the object lacks",
       Change(EModification::Property, R"({"sibling":[1],"type":"platform::Canvas"})", R"({"enabled":true})")},
      {"an empty record", Change(EModification::Property, R"({"sibling":[],"type":"platform::Transform"})", "")},
      {"a record that is not JSON",
       Change(EModification::Property, R"({"sibling":[],"type":"platform::Transform"})", R"({"localPos":)")},
      {"a vector of the wrong kind",
       Change(EModification::Property, R"({"sibling":[],"type":"platform::Transform"})", R"({"localPos":[1,2,3]})")},
      {"an added object that is none", Change(EModification::AddGameObject, "", R"({"siblings":[0]})")},
  };
  std::size_t made = 0;
  for (const Case& c : cases) {
    Image broken;
    broken.prefab = &crate;
    broken.address = R"({"sibling":[0]})";
    broken.properties = {c.change};
    // A twin with no records, which has nothing to fail on: were the restore to go on after the
    // bad record, the holder would gain two children in a case instead of one.
    Image after = broken;
    after.properties.clear();
    image_->Images = {broken, after};
    EXPECT_THROW(image_->Restore(), platform::Error) << c.what;
    // The instance is made before its records are replayed, so a failed case still adds one; after
    // seven cases made is 7.
    made += 1;
    EXPECT_EQ(holder_->Transform().ChildCount(), made) << c.what << ": the instance made so far stays, no later one";
  }
  image_->Images = {};
  // An empty image list is no error: nothing is thrown and the count stays at 7.
  image_->Restore();
  EXPECT_EQ(holder_->Transform().ChildCount(), made);
}

}  // namespace
