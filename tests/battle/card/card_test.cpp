// Battle cards on a stepped clock: what a card collects from its hierarchy and the material copies it makes, the
// framing of its frame in a space, its points and avatars, drawing-order ranges and offsets, sorting layers,
// stencil, layer switching, grey, dissolve, colour and alpha, and Reset.
#include <gtest/gtest.h>

#include <limits>

#include "battle/card/ani_alpha.h"
#include "battle/card/card.h"
#include "battle/card/card_utility.h"
#include "battle/card/skeletal_accessors.h"
#include "platform/core/console.h"
#include "platform/render/particle_system.h"
#include "platform/scene/layers.h"
#include "support/client_test.h"

// Stand-ins for the 2D skeletal package's components, under the names the card looks for.
namespace Game {

class SpriteMesh : public platform::Behaviour {
  HRX_OBJECT(SpriteMesh, platform::Behaviour, "Game::SpriteMesh")

 public:
  static void Describe(platform::Type<SpriteMesh>& type) {
    type.Field("sharedMaterial", &SpriteMesh::sharedMaterial)
        .Field("sortingOrder", &SpriteMesh::sortingOrder)
        .Field("sortingLayerID", &SpriteMesh::sortingLayerID)
        .Field("color", &SpriteMesh::color)
        .Field("combined", &SpriteMesh::combined);
  }
  platform::Handle<platform::Material> sharedMaterial;
  int sortingOrder = 0;
  int sortingLayerID = 0;
  platform::Color color = platform::Color::White();
  bool combined = false;
};

class MeshCombiner : public platform::Behaviour {
  HRX_OBJECT(MeshCombiner, platform::Behaviour, "Game::MeshCombiner")

 public:
  static void Describe(platform::Type<MeshCombiner>& type) {
    type.Field("sortingOrder", &MeshCombiner::sortingOrder).Field("sortingLayerID", &MeshCombiner::sortingLayerID);
  }
  int sortingOrder = 0;
  int sortingLayerID = 0;
};

HRX_REGISTER(SpriteMesh);
HRX_REGISTER(MeshCombiner);

}  // namespace Game

namespace hrx::test {
namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;
using War::Battle::Card;
using War::Battle::CardConfig;
using War::Battle::CardResetting;

constexpr int kBodyLayer = 8;
constexpr int kShadowLayer = 9;

std::int32_t Bit(int layer) { return static_cast<std::int32_t>(1u << layer); }

// A card of every kind of part: sprite meshes on two render layers (one of them drawn by a combiner), a mesh
// beside a sprite mesh, a mesh alone, a sprite on an inactive object, a particle system, a skinned mesh and a
// combiner, each part on an object of its own below the card's root.
class CardTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    shader_ = &platform::Shader::Register("Test/Card", platform::Shader::CommonVertexSource(), "void main() {}", {});
    shader_->SetDefaultFloat("_EnableGray", 0);
    shader_->SetDefaultFloat("_UseDissolve", 0);
    platform::Layers::SetName(kBodyLayer, "Body");
    platform::Layers::SetName(kShadowLayer, "Shadow");
  }

  platform::Material& NewMaterial(const char* name) { return platform::Material::Create(*shader_, name); }

  SceneObject& Part(const char* name, int layer, SceneObject* parent = nullptr) {
    auto& o = SceneObject::Create(name, parent ? &parent->Transform() : &root_->Transform());
    o.SetLayer(layer);
    return o;
  }

  // Builds the hierarchy and then the card on its root, as a template's copy wakes.
  Card& MakeCard(bool isOffline = false) {
    root_ = &SceneObject::Create("Unit");
    root_->SetActive(false);
    root_->AddComponent<CardConfig>();
    root_->AddComponent<platform::Animator>();
    bodyMaterial_ = &NewMaterial("Body");
    auto& head = Part("Head", kBodyLayer).AddComponent<Game::SpriteMesh>();
    head.sharedMaterial = bodyMaterial_;
    head.sortingOrder = 3;
    headMesh_ = &head.Owner().AddComponent<platform::MeshRenderer>();
    headMesh_->material = &NewMaterial("HeadMesh");
    auto& arm = Part("Arm", kBodyLayer).AddComponent<Game::SpriteMesh>();
    arm.sharedMaterial = bodyMaterial_;
    arm.sortingOrder = 7;
    arm.combined = true;
    auto& shadow = Part("Shadow", kShadowLayer).AddComponent<Game::SpriteMesh>();
    shadow.sharedMaterial = &NewMaterial("Shadow");
    shadow.sortingOrder = -2;
    shield_ = &Part("Shield", kBodyLayer).AddComponent<platform::MeshRenderer>();
    shield_->material = &NewMaterial("Shield");
    shield_->sortingOrder = 1;
    SceneObject& flag = Part("Flag", kShadowLayer);
    flag.SetActive(false);
    sprite_ = &flag.AddComponent<platform::SpriteRenderer>();
    sprite_->material = &NewMaterial("Flag");
    SceneObject& sparks = Part("Sparks", kBodyLayer);
    system_ = &sparks.AddComponent<platform::ParticleSystem>();
    system_->playOnAwake = false;
    sparkRenderer_ = &sparks.AddComponent<platform::ParticleSystemRenderer>();
    sparkRenderer_->material = &NewMaterial("Sparks");
    skinned_ = &Part("Cape", kBodyLayer).AddComponent<platform::SkinnedMeshRenderer>();
    skinned_->material = &NewMaterial("Cape");
    combiner_ = &Part("Combiner", kBodyLayer).AddComponent<Game::MeshCombiner>();
    head_ = &head;
    arm_ = &arm;
    shadow_ = &shadow;
    Card& card = root_->AddComponent<Card>();
    card.isOffline = isOffline;
    root_->SetActive(true);
    return card;
  }

  static std::vector<platform::Component*> Alive(const std::vector<platform::Handle<platform::Component>>& list) {
    std::vector<platform::Component*> out;
    for (const auto& h : list) out.push_back(h.Get());
    return out;
  }
  static int CountMaterials(const Card& card) {
    int n = 0;
    for (const auto& [layer, list] : card.materials) n += static_cast<int>(list.size());
    return n;
  }

  platform::Shader* shader_ = nullptr;
  SceneObject* root_ = nullptr;
  platform::Material* bodyMaterial_ = nullptr;
  Game::SpriteMesh* head_ = nullptr;
  Game::SpriteMesh* arm_ = nullptr;
  Game::SpriteMesh* shadow_ = nullptr;
  platform::MeshRenderer* headMesh_ = nullptr;
  platform::MeshRenderer* shield_ = nullptr;
  platform::SpriteRenderer* sprite_ = nullptr;
  platform::ParticleSystem* system_ = nullptr;
  platform::ParticleSystemRenderer* sparkRenderer_ = nullptr;
  platform::SkinnedMeshRenderer* skinned_ = nullptr;
  Game::MeshCombiner* combiner_ = nullptr;
};

TEST_F(CardTest, CollectsEachKindOfPartInHierarchyOrderAndLeavesMeshesBesideSpriteMeshesToThemUnlessOffline) {
  struct Case {
    bool isOffline;
    std::vector<const char*> meshes;
    std::size_t skinned;
  };
  for (const Case& c : {Case{false, {"Shield"}, 0}, Case{true, {"Head", "Shield"}, 1}}) {
    SCOPED_TRACE(c.isOffline ? "offline" : "in game");
    Card& card = MakeCard(c.isOffline);
    EXPECT_EQ(card.config.Get(), root_->GetComponent<CardConfig>());
    EXPECT_EQ(card.animator.Get(), root_->GetComponent<platform::Animator>());
    EXPECT_EQ(Alive(card.spriteMeshes), (std::vector<platform::Component*>{head_, arm_, shadow_}));
    std::vector<std::string> meshes;
    for (const auto& m : card.meshes) meshes.push_back(m->Owner().Name());
    EXPECT_EQ(meshes, std::vector<std::string>(c.meshes.begin(), c.meshes.end()));
    ASSERT_EQ(card.sprites.size(), 1u) << "inactive objects are walked too";
    EXPECT_EQ(card.sprites[0].Get(), sprite_);
    ASSERT_EQ(card.particleSystems.size(), 1u);
    EXPECT_EQ(card.particleSystems[0].Get(), system_);
    ASSERT_EQ(card.particles.size(), 1u);
    EXPECT_EQ(card.particles[0].Get(), sparkRenderer_) << "the system's renderer, and not as a mesh";
    EXPECT_EQ(card.skinnedMeshes.size(), c.skinned);
    EXPECT_EQ(Alive(card.combiners), (std::vector<platform::Component*>{combiner_}));
    SceneObject::DestroyImmediate(root_);
  }
}

TEST_F(CardTest, SpriteMeshesOfOneLayerShareOneCopyAndEveryRendererGetsItsOwn) {
  Card& card = MakeCard();
  platform::Material* body = head_->sharedMaterial.Get();
  EXPECT_NE(body, bodyMaterial_) << "a copy, not the shared original";
  EXPECT_EQ(arm_->sharedMaterial.Get(), body) << "one copy for the layer";
  EXPECT_NE(shadow_->sharedMaterial.Get(), body);
  for (platform::Renderer* r : std::initializer_list<platform::Renderer*>{shield_, sprite_, sparkRenderer_}) {
    EXPECT_EQ(r->InstanceMaterial(), r->material.Get()) << r->Owner().Name() << " draws with its instance copy";
  }
  EXPECT_EQ(headMesh_->material->Name(), "HeadMesh") << "a mesh left to its sprite mesh keeps its material";
  // Body layer: the sprite meshes' copy, the particles' and the shield's (the cape is not collected in game);
  // shadow: its sprite mesh's and the flag's sprite's.
  ASSERT_EQ(card.materials.size(), 2u);
  EXPECT_EQ(card.materials.at(kBodyLayer).size(), 3u);
  EXPECT_EQ(card.materials.at(kBodyLayer)[0].Get(), body);
  EXPECT_EQ(card.materials.at(kShadowLayer).size(), 2u);

  // Effects reach the card's copies and never the originals another card would share.
  card.SetDissolve(0.4f);
  EXPECT_FLOAT_EQ(body->GetFloat("_SliceAmount"), 0.4f);
  EXPECT_FALSE(bodyMaterial_->HasProperty("_SliceAmount"));

  platform::Handle<platform::Material> copy = body;
  SceneObject::Destroy(root_);
  EXPECT_FALSE(copy) << "the copies go with the card";
  EXPECT_TRUE(platform::Handle<platform::Material>(bodyMaterial_));
}

TEST_F(CardTest, AConfigThatStartsWithoutACardAddsOne) {
  auto& unit = SceneObject::Create("Unit");
  unit.AddComponent<CardConfig>();
  EXPECT_EQ(unit.GetComponent<Card>(), nullptr);
  StepFrame();
  Card* card = unit.GetComponent<Card>();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->config.Get(), unit.GetComponent<CardConfig>());
  StepFrame();
  EXPECT_EQ(unit.GetComponents<Card>().size(), 1u) << "once";
}

TEST_F(CardTest, ACardWithoutAConfigSaysSoAndFramesNothing) {
  std::vector<std::string> lines;
  const auto listener =
      platform::Console::Subscribe([&lines](const platform::ConsoleEntry& entry) { lines.push_back(entry.message); });
  auto& bare = SceneObject::Create("Bare");
  Card& card = bare.AddComponent<Card>();
  auto& space = SceneObject::Create("Space");
  card.SetupTransform({{0, 0, 0}, {1, 1, 1}}, &space.Transform());
  EXPECT_EQ(bare.Transform().Parent(), nullptr);
  platform::Console::Unsubscribe(listener);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Bare has no CardConfig."), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("Config is null name:"), std::string::npos) << lines[1];
  EXPECT_EQ(card.GetSortingOrderRange(), 0) << "no parts: no range";
}

// The default frame (5.82 by 8.9) in a space scaled by 2, fitted to boxes whose numbers come out by hand.
TEST_F(CardTest, FramingFitsTheFrameByItsAlignment) {
  auto& space = SceneObject::Create("Space");
  space.Transform().SetPosition({10, 0, 0});
  space.Transform().SetLocalScale({2, 2, 2});
  auto& unit = SceneObject::Create("Unit");
  auto& config = unit.AddComponent<CardConfig>();
  Card& card = unit.AddComponent<Card>();
  const float w = 5.82f;
  const float h = 8.9f;
  struct Case {
    CardConfig::Alignment alignment;
    platform::Bounds box;  // world centre and extents
    float k;
    Vector2 at;
  };
  // A box of 4 by 2 at world (12, 1): in the space it spans x 0..2 and y 0..1, centre (1, 0.5).
  const platform::Bounds wide{{12, 1, 0}, {2, 1, 0}};
  const float kw = 2.0f * 2 / 2 / w;  // width fit: (2 * 2) / 2 / 5.82
  const float kh = 2.0f * 1 / 2 / h;
  const Case cases[] = {
      // Twice as wide as high, wider than the frame: width fit, x from the upper right, y from the head offset,
      // where the fitted frame is the longer: the anchor (the centre here) on the box's centre.
      {CardConfig::Alignment::Auto, wide, kw, {2 - w / 2 * kw, 0.5f}},
      {CardConfig::Alignment::UpperFit, wide, kw, {2 - w / 2 * kw, 1 - h / 2 * kw}},
      {CardConfig::Alignment::LowerFit, wide, kw, {0 + w / 2 * kw, 0 + h / 2 * kw}},
      {CardConfig::Alignment::FitCenter, wide, kh, {1, 0.5f}},
      {CardConfig::Alignment::FitLeft, wide, kh, {0 + w / 2 * kh, 0 + h / 2 * kh}},
      // Height fit: on x the box is the longer, so the head offset takes the upper right.
      {CardConfig::Alignment::FitHead, wide, kh, {2 - w / 2 * kh, 1 - h / 2 * kh}},
      // Not a value of the enumeration: as Auto.
      {static_cast<CardConfig::Alignment>(42), wide, kw, {2 - w / 2 * kw, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    config.aligment = c.alignment;
    card.SetupTransform(c.box, &space.Transform());
    EXPECT_EQ(unit.Transform().Parent(), &space.Transform());
    EXPECT_NEAR(unit.Transform().LocalScale().x, c.k, 1e-5f);
    EXPECT_NEAR(unit.Transform().LocalPosition().x, c.at.x, 1e-4f);
    EXPECT_NEAR(unit.Transform().LocalPosition().y, c.at.y, 1e-4f);
    EXPECT_EQ(unit.Transform().LocalPosition().z, 0);
  }

  // The head offset pulls the anchor onto the box's centre unless that carries the frame past the box.
  config.anchor = {0, 3};
  const float k = 1;
  const platform::Bounds tall{{10, 0, 0}, {10, 10, 0}};  // in the space: -5..5 both ways, longer than the frame
  const Vector2 head = War::Battle::CardUtility::GetOffsetHeadCenterFixed(tall, config, k, space.Transform());
  const Vector2 upper = War::Battle::CardUtility::GetOffsetUpperRight(tall, config, k, space.Transform());
  EXPECT_NEAR(head.x, upper.x, 1e-5f);
  EXPECT_NEAR(head.y, upper.y, 1e-5f) << "the anchor's place is below the upper-right fit: clamped to it";

  std::vector<std::string> lines;
  const auto listener =
      platform::Console::Subscribe([&lines](const platform::ConsoleEntry& entry) { lines.push_back(entry.message); });
  card.SetupTransform(wide, nullptr);
  platform::Console::Unsubscribe(listener);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("space is null"), std::string::npos);
}

TEST_F(CardTest, PointsAreCardLocalPointsCarriedIntoTheSpaceAndAvatarsEndAtTheLastCard) {
  auto& unit = SceneObject::Create("Unit");
  unit.Transform().SetPosition({1, 2, 3});
  unit.Transform().SetLocalScale({2, 2, 2});
  auto& config = unit.AddComponent<CardConfig>();
  config.anchor = {0.5f, 1};
  config.shifaPoint = {1, 0};
  config.shoujiPoint = {0, -1};
  Card& card = unit.AddComponent<Card>();
  EXPECT_EQ(card.GetAnchorPoint(nullptr), Vector2(2, 4)) << "world x and y without a space";
  auto& space = SceneObject::Create("Space");
  space.Transform().SetPosition({0, 2, 0});
  EXPECT_EQ(card.GetShifaPoint(&space.Transform()), Vector3(3, 0, 3));
  EXPECT_EQ(card.GetShoujiPoint(nullptr), Vector3(1, 0, 3));

  EXPECT_EQ(card.GetAvatarCard(), &card);
  Card& first = SceneObject::Create("First").AddComponent<Card>();
  Card& second = SceneObject::Create("Second").AddComponent<Card>();
  card.avatar = &first;
  first.avatar = &second;
  EXPECT_EQ(card.GetAvatarCard(), &second);
  // A link back into the chain ends the walk at the last new card instead of going round for ever.
  second.avatar = &card;
  EXPECT_EQ(card.GetAvatarCard(), &second);
  second.avatar = &second;
  EXPECT_EQ(second.GetAvatarCard(), &second);
}

TEST_F(CardTest, SortOrderRangesAndOffsetsCoverEveryPart) {
  Card& card = MakeCard(true);
  // Orders: sprite meshes 3, 7, -2; the rest 0 but the shield's 1; the combiner (5) is not counted.
  combiner_->sortingOrder = 5;
  std::int32_t min = 0;
  std::int32_t max = 0;
  card.GetSortingOrderRange(min, max);
  EXPECT_EQ(min, -2);
  EXPECT_EQ(max, 7);
  EXPECT_EQ(card.GetSortingOrderRange(), 10);

  card.SetupSortingOrderOffset(100);
  EXPECT_EQ(card.sortingOffset, 100);
  EXPECT_EQ(head_->sortingOrder, 103);
  EXPECT_EQ(combiner_->sortingOrder, 105);
  EXPECT_EQ(sparkRenderer_->sortingOrder, 100);
  EXPECT_EQ(sprite_->sortingOrder, 100);
  card.RevertSortingOrderOffset();
  card.RevertSortingOrderOffset();
  EXPECT_EQ(card.sortingOffset, 100) << "the revert keeps the offset";
  EXPECT_EQ(head_->sortingOrder, 3 - 100);
  EXPECT_EQ(shield_->sortingOrder, 1 - 100);
  EXPECT_EQ(skinned_->sortingOrder, -100);
  EXPECT_EQ(combiner_->sortingOrder, 5 - 100);

  // The widest orders give a range past 32 bits, not a wrapped one.
  head_->sortingOrder = std::numeric_limits<std::int32_t>::max();
  shield_->sortingOrder = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(card.GetSortingOrderRange(), std::int64_t{1} << 32);
  card.SetupSortingOrderOffset(1);
  EXPECT_EQ(head_->sortingOrder, std::numeric_limits<std::int32_t>::min()) << "wraps, as two's complement does";

  // Parts that are gone are skipped.
  SceneObject::DestroyImmediate(&shield_->Owner());
  SceneObject::DestroyImmediate(&head_->Owner());
  card.GetSortingOrderRange(min, max);
  EXPECT_EQ(max, 7 - 100 + 1) << "the arm's";
}

// A card whose only part is a combiner (not counted) or whose counted parts are all gone has no range: 0, not the
// wrapped difference of the start values; the two-value form hands back those start values.
TEST_F(CardTest, ACardWithNoCountedPartHasNoSortingRange) {
  auto& unit = SceneObject::Create("Combined");
  unit.SetActive(false);
  unit.AddComponent<CardConfig>();
  auto& combiner = SceneObject::Create("Combiner", &unit.Transform()).AddComponent<Game::MeshCombiner>();
  combiner.sortingOrder = 4;
  auto& ring = SceneObject::Create("Ring", &unit.Transform()).AddComponent<platform::MeshRenderer>();
  ring.sortingOrder = 9;
  Card& card = unit.AddComponent<Card>();
  unit.SetActive(true);
  ASSERT_EQ(card.combiners.size(), 1u);
  ASSERT_EQ(card.meshes.size(), 1u);
  EXPECT_EQ(card.GetSortingOrderRange(), 1) << "one counted part";

  SceneObject::DestroyImmediate(&ring.Owner());
  EXPECT_EQ(card.GetSortingOrderRange(), 0);
  std::int32_t min = 0;
  std::int32_t max = 0;
  card.GetSortingOrderRange(min, max);
  EXPECT_EQ(min, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(max, std::numeric_limits<std::int32_t>::min());
}

TEST_F(CardTest, SortingLayersReachEveryPartAndTheResetPutsThemBackOnDefault) {
  Card& card = MakeCard(true);
  const int front = platform::SortingLayer::Add("CardFront");
  card.SetupSortingLayerName("CardFront");
  for (int id : {head_->sortingLayerID, arm_->sortingLayerID, combiner_->sortingLayerID, shield_->sortingLayerID,
                 sprite_->sortingLayerID, sparkRenderer_->sortingLayerID, skinned_->sortingLayerID}) {
    EXPECT_EQ(id, front);
  }
  card.ResetSortingLayer();
  EXPECT_EQ(shield_->sortingLayerID, front) << "not marked: nothing to reset";
  card.MarkResetting(CardResetting::SortingLayer);
  card.MarkResetting(CardResetting::CardColor);
  card.ResetSortingLayer();
  EXPECT_EQ(shield_->sortingLayerID, 0);
  EXPECT_EQ(head_->sortingLayerID, 0);
  EXPECT_EQ(card.resetFlag, static_cast<int>(CardResetting::CardColor)) << "only the sorting layer's bit goes";
}

TEST_F(CardTest, TheStencilMasksTheLayersOfTheMaskAndLeavesTheOthersUnmasked) {
  Card& card = MakeCard();
  card.SetupStencil(5, Bit(kBodyLayer));
  for (const auto& m : card.materials.at(kBodyLayer)) {
    EXPECT_EQ(m->GetInt("_Stencil"), 5);
    EXPECT_EQ(m->GetInt("_StencilReadMask"), 5);
    EXPECT_EQ(m->Stencil()->compare, platform::CompareFunction::kEqual);
  }
  for (const auto& m : card.materials.at(kShadowLayer)) {
    EXPECT_EQ(m->GetInt("_Stencil"), 1);
    EXPECT_EQ(m->GetInt("_StencilReadMask"), 255);
    EXPECT_EQ(m->Stencil()->compare, platform::CompareFunction::kAlways);
  }
}

TEST_F(CardTest, LayersSwitchPartsAndACombinedSpriteMeshStaysOff) {
  Card& card = MakeCard(true);
  card.SetupLayer(Bit(kBodyLayer));
  EXPECT_TRUE(head_->Owner().ActiveSelf());
  EXPECT_FALSE(arm_->Owner().ActiveSelf()) << "drawn by the combiner";
  EXPECT_TRUE(combiner_->Owner().ActiveSelf());
  EXPECT_FALSE(shadow_->Owner().ActiveSelf());
  EXPECT_FALSE(sprite_->Owner().ActiveSelf());
  EXPECT_TRUE(skinned_->Owner().ActiveSelf());

  card.SetLayerActive(true, Bit(kShadowLayer));
  EXPECT_TRUE(shadow_->Owner().ActiveSelf());
  EXPECT_TRUE(sprite_->Owner().ActiveSelf());
  EXPECT_TRUE(head_->Owner().ActiveSelf()) << "outside the mask: unchanged";
  card.SetLayerActive(false, Bit(kBodyLayer));
  EXPECT_FALSE(head_->Owner().ActiveSelf());
  EXPECT_FALSE(sparkRenderer_->Owner().ActiveSelf());
  EXPECT_TRUE(shadow_->Owner().ActiveSelf());

  // The background is the render layer of that name, and nothing while no layer has it.
  card.SetBackgroudActive(false);
  EXPECT_TRUE(shadow_->Owner().ActiveSelf());
  platform::Layers::SetName(kShadowLayer, std::string(Card::kBackgroundLayerName));
  card.SetBackgroudActive(false);
  EXPECT_FALSE(shadow_->Owner().ActiveSelf());
}

TEST_F(CardTest, GreyAndDissolveSetTheirValuesAndKeywordsOnMaterialsThatHaveTheSwitch) {
  Card& card = MakeCard();
  platform::Material& plain = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "Plain");
  card.materials[kBodyLayer].emplace_back(&plain);  // a material whose shader has no grey switch
  platform::Material* body = head_->sharedMaterial.Get();

  card.SetGrayness(0.5f);
  EXPECT_FLOAT_EQ(body->GetFloat("_Grayness"), 0.5f);
  EXPECT_FALSE(body->IsKeywordEnabled("GRAY_ON"));
  card.SetGrayness(1);
  EXPECT_TRUE(body->IsKeywordEnabled("GRAY_ON"));
  EXPECT_EQ(body->GetFloat("_EnableGray"), 1);
  EXPECT_FLOAT_EQ(plain.GetFloat("_Grayness"), 1) << "every material gets the value";
  EXPECT_FALSE(plain.IsKeywordEnabled("GRAY_ON")) << "only those with the switch get the keyword";

  card.SetDissolveSeed({1, 2, 3, 4});
  EXPECT_EQ(body->GetVector("_BurnSeed"), platform::Vector4(1, 2, 3, 4));
  card.MarkResetting(CardResetting::CardDisslove);
  EXPECT_TRUE(body->IsKeywordEnabled("DISSOLVE_ON"));
  card.SetDissolve(0.7f);
  card.Reset();
  EXPECT_EQ(body->GetFloat("_SliceAmount"), 0);
  EXPECT_FALSE(body->IsKeywordEnabled("DISSOLVE_ON"));
  EXPECT_EQ(body->GetFloat("_UseDissolve"), 0);
  EXPECT_TRUE(body->IsKeywordEnabled("GRAY_ON")) << "grey was not marked";
  EXPECT_EQ(card.resetFlag, 0);

  // A combined value is only recorded; Reset then undoes both.
  card.MarkResetting(static_cast<int>(CardResetting::Grayness) | static_cast<int>(CardResetting::AnimationSpeed));
  card.animator->speed = 3;
  card.Reset();
  EXPECT_FALSE(body->IsKeywordEnabled("GRAY_ON"));
  EXPECT_EQ(body->GetFloat("_Grayness"), 0);
  EXPECT_EQ(card.animator->speed, 1);
}

TEST_F(CardTest, ColourAndAlphaReachThePartsOfTheMaskAndNeverTheParticles) {
  Card& card = MakeCard(true);
  const Color red = Color::Red();
  card.SetSpriteColor(red, Bit(kBodyLayer));
  EXPECT_EQ(head_->color, red);
  EXPECT_EQ(shadow_->color, Color::White()) << "outside the mask";
  EXPECT_EQ(shield_->material->GetColor(), red);
  EXPECT_EQ(skinned_->material->GetColor(), red);
  EXPECT_EQ(sprite_->color, Color::White()) << "sprites keep their colour";
  EXPECT_EQ(sparkRenderer_->material->GetColor(), Color::White());

  card.MarkResetting(CardResetting::CardColor);
  card.Reset();
  EXPECT_EQ(head_->color, Color::White());
  EXPECT_EQ(shield_->material->GetColor(), Color::White());

  // AniAlpha fades the whole card each frame.
  auto& fade = root_->AddComponent<AniAlpha>();
  fade.card = &card;
  fade.alpha = 0.25f;
  StepFrame();
  EXPECT_EQ(head_->color.a, 0.25f);
  EXPECT_EQ(shadow_->color.a, 0.25f);
  EXPECT_EQ(sprite_->color.a, 0.25f);
  EXPECT_EQ(shield_->material->GetColor().a, 0.25f);
  EXPECT_EQ(skinned_->material->GetColor().a, 0.25f);
  EXPECT_EQ(shield_->material->GetColor().r, 1) << "the colour stays";
  EXPECT_EQ(sparkRenderer_->material->GetColor().a, 1);
  head_->color.a = 1;
  StepFrame();
  EXPECT_EQ(head_->color.a, 0.25f) << "every frame";
}

TEST_F(CardTest, TheAccessorsReadNothingOfAComponentOfAnotherType) {
  auto& o = SceneObject::Create("Other");
  auto& combiner = o.AddComponent<Game::MeshCombiner>();
  EXPECT_FALSE(War::Battle::SpriteMeshAccessor::Is(combiner));
  EXPECT_TRUE(War::Battle::MeshCombinerAccessor::Is(combiner));
  combiner.sortingOrder = 4;
  EXPECT_EQ(War::Battle::MeshCombinerAccessor::GetSortingOrder(combiner), 4);
  auto& mesh = o.AddComponent<Game::SpriteMesh>();
  EXPECT_EQ(War::Battle::SpriteMeshAccessor::GetSharedMaterial(mesh), nullptr);
  EXPECT_FALSE(War::Battle::SpriteMeshAccessor::GetCombined(mesh));
}

}  // namespace
}  // namespace hrx::test
