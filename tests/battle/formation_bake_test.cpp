// Formations made from a laid-out hierarchy and selected by name, and the baked frame animation's clip ranges and
// offsets in the renderers' property blocks across speed changes, on a stepped clock.
#include <gtest/gtest.h>

#include "battle/bake/bake_anim.h"
#include "battle/formation/formation.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/renderers.h"
#include "platform/scene/scene.h"
#include "support/client_test.h"

namespace HRX {

// A controller that counts its builds, as a game's controller would place units there.
class CountingFormationController : public FormationController {
  HRX_OBJECT(CountingFormationController, FormationController, "HRX::CountingFormationController")

 public:
  int builds = 0;
  void BuildFormation() override { ++builds; }
};
HRX_REGISTER(CountingFormationController);

}  // namespace HRX

namespace hrx::test {
namespace {

using HRX::BakeAnim;
using platform::SceneObject;
using platform::Vector3;

using FormationTest = ClientTest;

// The builder reads two levels below its own object: each direct child becomes a slot, and that
// child's children become the slot's units. The scene therefore needs a slot with units, a slot
// without any, and objects one level deeper than the units, to show where the reading stops.
TEST_F(FormationTest, ABuilderMakesOneSlotPerChildWithItsChildrenAsUnits) {
  auto& root = SceneObject::Create("Wedge");
  auto& builder = root.AddComponent<HRX::FormationBuilder>();
  auto& front = SceneObject::Create("Front", &root.Transform());
  front.Transform().SetLocalPosition({0, 0, 4});
  const Vector3 units[] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (const Vector3& at : units) {
    auto& unit = SceneObject::Create("Unit", &front.Transform());
    unit.Transform().SetLocalPosition(at);
    // Deeper objects are not read.
    SceneObject::Create("Banner", &unit.Transform()).Transform().SetLocalPosition({9, 9, 9});
  }
  auto& rear = SceneObject::Create("Rear", &root.Transform());
  rear.Transform().SetLocalPosition({0, 0, -2});

  // Slots come in child order, "Front" before "Rear", and positions are local ones, so units are
  // relative to their slot. A slot without children is kept with an empty unit list.
  HRX::Formation& formation = builder.GenerateFormation();
  EXPECT_EQ(formation.name, "Wedge");
  ASSERT_EQ(formation.slotFormations.size(), 2u);
  const HRX::SlotFormation& first = formation.slotFormations[0];
  EXPECT_EQ(first.name, "Front");
  EXPECT_EQ(first.position, Vector3(0, 0, 4));
  EXPECT_EQ(first.unitsPosition, std::vector<Vector3>(std::begin(units), std::end(units)));
  EXPECT_EQ(formation.slotFormations[1].name, "Rear");
  EXPECT_TRUE(formation.slotFormations[1].unitsPosition.empty());
  // One line for the slot with its name and position, then one line per unit, with no newline at
  // the end.
  EXPECT_EQ(first.ToString(), "[Formation] Front (0, 0, 4)\n(-1, 0, 0)\n(0, 0, 1)\n(1, 0, 0)");
  EXPECT_EQ(HRX::FormationMgr::GetFormation("Wedge"), nullptr) << "making one registers nothing";
}

TEST_F(FormationTest, AControllerSelectsByNameAndBuildsOnlyWhenTheSelectionChanges) {
  auto& controller = SceneObject::Create("Troop").AddComponent<HRX::CountingFormationController>();
  controller.SetFormation("Nowhere");
  EXPECT_FALSE(controller.m_Formation);
  EXPECT_EQ(controller.builds, 1) << "an unknown name selects none and still builds";

  auto& wedge = platform::AssetStore::Make<HRX::Formation>("Wedge");
  // The registry is filled by hand, because SetFormation finds a formation through this map and
  // the name alone would select none.
  HRX::FormationMgr::m_Formations()["Wedge"] = &wedge;
  // One build came from "Nowhere" above. The first of these calls changes the selection and makes
  // it two, the second changes nothing and adds none.
  controller.SetFormation("Wedge");
  controller.SetFormation("Wedge");
  EXPECT_EQ(controller.m_Formation.Get(), &wedge);
  EXPECT_EQ(controller.builds, 2) << "the same formation twice builds once";
  // Going from a formation to none is a change as well, so it brings the third build.
  controller.SetFormation("Nowhere");
  EXPECT_FALSE(controller.m_Formation);
  EXPECT_EQ(controller.builds, 3);
}

// A baked model: two renderers below the component (one on an inactive object), clips "idle" at frames 0..9,
// "cast_hit" at 10..29 and "run" at 40..49.
class BakeAnimTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    platform::Scene::Register("BakeAnimTest", [] {});
    platform::Scene::Load("BakeAnimTest");
    // Fifty frames of 0.02 s bring the shader time to 1. At time 0 the product of time and speed
    // would vanish from the offsets, and the tests could not see it.
    StepFrames(50, 0.02);  // one second since the scene was built
    root_ = &SceneObject::Create("Model");
    // The model stays inactive while its renderers and clips are put in place. Activating it last
    // lets the component start with its clip list filled; on an active object it would start
    // without clips, as the last test does on purpose.
    root_->SetActive(false);
    body_ = &SceneObject::Create("Body", &root_->Transform()).AddComponent<platform::MeshRenderer>();
    auto& hidden = SceneObject::Create("Hidden", &root_->Transform());
    hidden.SetActive(false);
    hidden_ = &hidden.AddComponent<platform::MeshRenderer>();
    anim_ = &root_->AddComponent<BakeAnim>();
    // Each entry is a name, a first frame and a frame count. {"cast_hit", 10, 20} covers frames 10
    // to 29, and its written end is 30, one past the last frame.
    anim_->anim.datas = {{"idle", 0, 10}, {"cast_hit", 10, 20}, {"run", 40, 10}};
    root_->SetActive(true);
  }

  float Block(const char* name) const { return body_->PropertyBlock().GetFloat(name); }

  SceneObject* root_ = nullptr;
  platform::MeshRenderer* body_ = nullptr;
  platform::MeshRenderer* hidden_ = nullptr;
  BakeAnim* anim_ = nullptr;
};

TEST_F(BakeAnimTest, PlaysCastHitWhenCreatedAndAClipByNameFromItsFirstFrame) {
  ASSERT_NEAR(platform::RenderPipeline::ShaderTime(), 1, 1e-6);
  ASSERT_TRUE(anim_->animData.has_value());
  EXPECT_EQ(anim_->animData->name, "cast_hit");
  EXPECT_EQ(Block("_AnimStart"), 10);
  EXPECT_EQ(Block("_AnimEnd"), 30);
  // The written offset is the frame offset minus time times speed: 0 - 1 * 30 = -30. Added to the
  // shader's own time * speed it gives 0 at the moment the clip starts.
  EXPECT_FLOAT_EQ(Block("_AnimOff"), 0 - 1 * 30.0f);
  EXPECT_EQ(Block("_Speed"), 30);
  EXPECT_TRUE(hidden_->PropertyBlock().IsEmpty()) << "renderers of inactive objects are left alone";

  // Set between two plays, so that a play which replaced the whole property block would lose it.
  body_->SetPropertyBlockFloat("_Tint", 0.5f);
  anim_->PlayAnim("nothing");
  EXPECT_EQ(Block("_AnimStart"), 10) << "no clip of that name: nothing changes";
  EXPECT_EQ(anim_->animData->name, "cast_hit");
  anim_->PlayAnim("run");
  EXPECT_EQ(Block("_AnimStart"), 40);
  EXPECT_EQ(Block("_AnimEnd"), 50);
  EXPECT_EQ(Block("_Tint"), 0.5f) << "the block's other values stay";
}

TEST_F(BakeAnimTest, AnOffsetIsTakenModuloTheClipAndAShortClipStopsThePlaying) {
  // This clip is not in the component's list; PlayFrame works from the clip it is handed, not from
  // a name.
  const BakeAnim::AnimData clip{"slash", 40, 10};
  // 25 mod 10 leaves an offset of 5, while frameCurrent takes the offset before it is reduced: 40
  // + 25 = 65.
  anim_->PlayFrame(&clip, 25);
  EXPECT_EQ(anim_->frameOffset, 5);
  EXPECT_EQ(anim_->frameCurrent, 65);
  EXPECT_EQ(anim_->frameBegin, 40);
  EXPECT_EQ(anim_->frameCount, 10);
  EXPECT_EQ(Block("_AnimStart"), 40);
  EXPECT_EQ(Block("_AnimEnd"), 50);
  // At time 1 and speed 30 the written value is 5 - 30 = -25.
  EXPECT_FLOAT_EQ(Block("_AnimOff"), 5 - 30.0f);
  anim_->PlayFrame(&clip, -13);
  EXPECT_EQ(anim_->frameOffset, -3) << "the remainder takes the offset's sign";

  // A clip of no frames leaves nothing to divide by, so it is turned away before the remainder is
  // taken. The current clip is cleared, and the renderer keeps the range of the last clip that was
  // written.
  const BakeAnim::AnimData empty{"empty", 70, 0};
  anim_->PlayFrame(&empty, 3);
  EXPECT_FALSE(anim_->animData.has_value());
  EXPECT_EQ(Block("_AnimStart"), 40) << "nothing written";
  anim_->PlayFrame(nullptr, 0);
  EXPECT_FALSE(anim_->animData.has_value());
}

TEST_F(BakeAnimTest, ASpeedChangeMovesTheOffsetByWholeFramesAndKeepsTheClipRange) {
  // The fixture has already used one second; 25 * 0.02 adds half a second.
  StepFrames(25, 0.02);  // t = 1.5
  anim_->ChangeSpeed(12);
  // (0 + ceil(1.5 * 12 - 1.5 * 30)) mod 20 = -27 mod 20 = -7.
  EXPECT_EQ(anim_->frameOffset, -7);
  EXPECT_EQ(anim_->speed, 12);
  // Time times the new speed is taken off the new offset: -7 - 1.5 * 12 = -25.
  EXPECT_FLOAT_EQ(Block("_AnimOff"), -7 - 1.5f * 12);
  EXPECT_EQ(Block("_Speed"), 12);
  EXPECT_EQ(Block("_AnimStart"), 10) << "the clip's range survives the change";
  EXPECT_EQ(Block("_AnimEnd"), 30);

  StepFrames(5, 0.02);  // t = 1.6
  // The second change starts from the -7 stored by the first, so the two must run in this order.
  // 13.6 is rounded up to whole frames before it is added.
  anim_->ChangeSpeed(20.5f);
  // ceil(1.6 * 20.5 - 1.6 * 12) = ceil(13.6) = 14: (-7 + 14) mod 20 = 7.
  EXPECT_EQ(anim_->frameOffset, 7);
  EXPECT_EQ(Block("_AnimEnd"), 30);
}

// Without a clip there is no length to reduce an offset by, so it stays 0. The speed still reaches
// the renderer, and the written offset is 0 - 1 * 10 at the fixture's time of one second.
TEST_F(BakeAnimTest, ASpeedChangeBeforeAnyClipOnlyStoresTheSpeed) {
  auto& bare = SceneObject::Create("Bare");
  auto& renderer = bare.AddComponent<platform::MeshRenderer>();
  auto& anim = bare.AddComponent<BakeAnim>();  // no clips: nothing plays
  EXPECT_FALSE(anim.animData.has_value());
  anim.ChangeSpeed(10);
  EXPECT_EQ(anim.frameOffset, 0);
  EXPECT_EQ(anim.speed, 10);
  EXPECT_FLOAT_EQ(renderer.PropertyBlock().GetFloat("_AnimOff"), -1.0f * 10);
  EXPECT_EQ(renderer.PropertyBlock().GetFloat("_Speed"), 10);
}

}  // namespace
}  // namespace hrx::test
