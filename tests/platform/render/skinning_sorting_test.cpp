// Skinned meshes bent by their bones, sorting layers and orders in the drawing of transparent work, the stencil test
// a material asks for, renderers' instance materials and the shader time, as pixels of an offscreen screen.
#include <gtest/gtest.h>

#include "gfx_test.h"
#include "platform/render/camera.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/scene/scene.h"

namespace hrx::test {
namespace {

using platform::Color32;
using platform::Vector3;

const Color32 kSkinningBackground{20, 30, 60, 255};
const Color32 kRed{255, 0, 0, 255};
const Color32 kBlue{0, 0, 255, 255};
const Color32 kGreen{0, 255, 0, 255};

// An orthographic camera looking down +z at the origin: 80 pixels a world unit, world (0, 0) at pixel (160, 240).
class SkinningSortingTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    auto& o = platform::SceneObject::Create("Camera");
    o.SetTag("MainCamera");
    o.Transform().SetPosition({0, 0, -10});
    auto& camera = o.AddComponent<platform::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 3;
    camera.backgroundColor = platform::Color::FromBytes(20, 30, 60);
  }

  static int X(float world) { return 160 + int(world * 80); }
  static int Y(float world) { return 240 + int(world * 80); }

  static platform::Material& Flat(platform::Color color, bool transparent = true) {
    auto& m = platform::Material::Create(*platform::Shader::Find(transparent ? "Unlit/Transparent" : "Unlit/Texture"));
    m.SetColor(color);
    return m;
  }

  // A quad of `size` at `at` drawn with `material`.
  static platform::MeshRenderer& Quad(const char* name, Vector3 at, float size, platform::Material& material) {
    auto& o = platform::SceneObject::Create(name);
    o.Transform().SetPosition(at);
    o.Transform().SetLocalScale({size, size, 1});
    auto& r = o.AddComponent<platform::MeshRenderer>();
    r.mesh = &platform::Mesh::Quad();
    r.material = &material;
    return r;
  }

  // An upright strip two units tall and 0.4 wide from y 0 to 2, in two segments: the lower four vertices follow
  // bone 0 (at the origin), the upper pair bone 1 (at y 1, a child of bone 0).
  struct Arm {
    platform::SkinnedMeshRenderer* renderer;
    platform::Transform* lower;
    platform::Transform* upper;
  };
  static Arm MakeArm() {
    auto& root = platform::SceneObject::Create("Arm");
    auto& lower = platform::SceneObject::Create("Lower", &root.Transform());
    auto& upper = platform::SceneObject::Create("Upper", &lower.Transform());
    upper.Transform().SetLocalPosition({0, 1, 0});
    auto& mesh = platform::Mesh::Create("Strip");
    mesh.SetVertices({{-0.2f, 0, 0}, {0.2f, 0, 0}, {-0.2f, 1, 0}, {0.2f, 1, 0}, {-0.2f, 2, 0}, {0.2f, 2, 0}});
    std::vector<Vector3> back(6, platform::vec::kBack);
    mesh.SetNormals(back);
    mesh.SetTriangles({0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5});
    auto& skin = root.AddComponent<platform::SkinnedMeshRenderer>();
    skin.sharedMesh = &mesh;
    skin.bones = {&lower.Transform(), &upper.Transform()};
    skin.boneIndices = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    skin.boneWeights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    skin.material = &Flat(platform::Color::Red(), false);
    return {&skin, &lower.Transform(), &upper.Transform()};
  }
};

TEST_F(SkinningSortingTest, ASkinnedMeshFollowsItsBonesFromTheirBindPose) {
  Arm arm = MakeArm();
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(1.8f)), kRed)) << "straight in the bind pose";
  // The upper bone turns a right angle about z: the strip's top now points along -x from y 1.
  arm.upper->SetLocalEulerAngles({0, 0, 90});
  Draw();
  Keep("skinned_bent");
  EXPECT_TRUE(Near(Pixel(X(0), Y(1.8f)), kSkinningBackground));
  EXPECT_TRUE(Near(Pixel(X(-0.8f), Y(1.0f)), kRed));
  EXPECT_TRUE(Near(Pixel(X(0), Y(0.5f)), kRed)) << "the lower bone did not move";
  const auto& bent = arm.renderer->BentMesh()->Vertices();
  ASSERT_EQ(bent.size(), 6u);
  EXPECT_NEAR(bent[4].x, -1, 1e-4f);
  EXPECT_NEAR(bent[4].y, 0.8f, 1e-4f);

  // Moving the whole object moves the bones with it and leaves the bent shape in its own space alone.
  arm.renderer->Transform().SetPosition({1, -1, 0});
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0.2f), Y(0.0f)), kRed));
  EXPECT_NEAR(arm.renderer->BentMesh()->Vertices()[4].x, -1, 1e-4f);
}

TEST_F(SkinningSortingTest, WeightsBlendBonesAndAVertexWithoutALiveBoneKeepsItsPlace) {
  Arm arm = MakeArm();
  // The middle pair half on each bone; the top pair on a bone index that is not there.
  arm.renderer->boneIndices[2] = arm.renderer->boneIndices[3] = {0, 1, 0, 0};
  arm.renderer->boneWeights[2] = arm.renderer->boneWeights[3] = {1, 1, 0, 0};
  arm.renderer->boneIndices[4] = arm.renderer->boneIndices[5] = {7, 0, 0, 0};
  arm.renderer->CaptureBindPose();
  arm.lower->SetLocalPosition({0, 0.5f, 0});
  platform::Mesh& into = platform::Mesh::Create("Baked");
  arm.renderer->BakeMesh(into);
  ASSERT_EQ(into.Vertices().size(), 6u);
  EXPECT_NEAR(into.Vertices()[0].y, 0.5f, 1e-5f);
  // Both bones moved up half a unit (the upper with its parent): half and half is still half a unit.
  EXPECT_NEAR(into.Vertices()[2].y, 1.5f, 1e-5f);
  EXPECT_NEAR(into.Vertices()[4].y, 2.0f, 1e-5f) << "no live bone: the mesh's own place";
  EXPECT_EQ(into.Triangles().size(), 12u);

  // A bone that is destroyed counts as missing.
  platform::SceneObject::DestroyImmediate(&arm.upper->Owner());
  arm.renderer->BakeMesh(into);
  EXPECT_NEAR(into.Vertices()[2].y, 1.5f, 1e-5f) << "the live bone's share alone";
}

TEST_F(SkinningSortingTest, ACopyOfATemplateBendsFromTheTemplatesBindPose) {
  Arm arm = MakeArm();
  platform::SceneObject& source = arm.renderer->Owner();
  source.SetActive(false);
  platform::SceneObject& copy = platform::SceneObject::Clone(source);
  auto* skin = copy.GetComponent<platform::SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->bones.size(), 2u);
  EXPECT_EQ(skin->bones[1].Get(), copy.Transform().Find("Lower/Upper")) << "bones name the copy's own";
  ASSERT_EQ(skin->BindPoses().size(), 2u);
  skin->bones[1]->SetLocalEulerAngles({0, 0, 90});
  copy.SetActive(true);
  Draw();
  EXPECT_NEAR(skin->BentMesh()->Vertices()[4].x, -1, 1e-4f) << "bent from the template's rest, not from now";
}

TEST_F(SkinningSortingTest, TransparentWorkDrawsBySortingLayerThenOrder) {
  const int front = platform::SortingLayer::Add("Front");
  EXPECT_EQ(platform::SortingLayer::Add("Front"), front) << "a name is added once";
  EXPECT_EQ(platform::SortingLayer::NameToID("Default"), 0);
  EXPECT_EQ(platform::SortingLayer::NameToID("Nowhere"), 0) << "an unknown name is the default layer";
  EXPECT_EQ(platform::SortingLayer::GetLayerValueFromID(front), 1);
  EXPECT_EQ(platform::SortingLayer::IDToName(front), "Front");
  EXPECT_EQ(platform::SortingLayer::IDToName(99), "");

  // Three overlapping quads, the nearest drawn first by distance: order and layer must overrule that.
  auto& red = Quad("Red", {-0.3f, 0, -1}, 2, Flat(platform::Color::Red()));
  auto& green = Quad("Green", {0, 0, 0}, 2, Flat(platform::Color::Green()));
  auto& blue = Quad("Blue", {0.3f, 0, 1}, 2, Flat(platform::Color::Blue()));
  red.sortingOrder = 5;
  green.sortingOrder = 9;
  blue.sortingOrder = -3;
  blue.SetSortingLayerName("Front");
  EXPECT_EQ(blue.SortingLayerName(), "Front");
  Draw();
  Keep("sorting_layers");
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), kBlue)) << "the front layer over any order of the default one";
  EXPECT_TRUE(Near(Pixel(X(-0.9f), Y(0)), kGreen)) << "order 9 over order 5 in one layer";
  EXPECT_TRUE(Near(Pixel(X(-1.2f), Y(0)), kRed));

  blue.sortingLayerID = 0;
  green.sortingOrder = 0;
  Draw();
  EXPECT_TRUE(Near(Pixel(X(0), Y(0)), kRed)) << "back in the default layer: 5 over 0 over -3";
}

TEST_F(SkinningSortingTest, AMaterialsStencilTestMasksWhatItDraws) {
  // The mask writes 5 where it draws (before the rest: an earlier queue); the masked quad passes only where 5 is.
  platform::Material& mask = Flat(platform::Color::Green(), false);
  mask.SetRenderQueue(platform::kOpaqueQueue - 100);
  mask.SetInt("_Stencil", 5);
  mask.SetInt("_StencilComp", static_cast<int>(platform::CompareFunction::kAlways));
  mask.SetInt("_StencilOp", static_cast<int>(platform::StencilOp::kReplace));
  Quad("Mask", {-1, 0, 0}, 1.5f, mask);
  platform::Material& masked = Flat(platform::Color::Red());
  masked.SetInt("_Stencil", 5);
  masked.SetInt("_StencilReadMask", 5);
  masked.SetInt("_StencilComp", static_cast<int>(platform::CompareFunction::kEqual));
  Quad("Masked", {0, 0, 0}, 3, masked);
  ASSERT_TRUE(masked.Stencil().has_value());
  EXPECT_EQ(masked.Stencil()->readMask, 5);
  EXPECT_EQ(masked.Stencil()->writeMask, 255);
  Draw();
  Keep("material_stencil");
  EXPECT_TRUE(Near(Pixel(X(-1), Y(0)), kRed)) << "inside the mask";
  EXPECT_TRUE(Near(Pixel(X(1), Y(0)), kSkinningBackground)) << "outside it";

  // Always with no write draws everywhere; a comparison of 0 asks for no test at all.
  masked.SetInt("_StencilComp", static_cast<int>(platform::CompareFunction::kAlways));
  Draw();
  EXPECT_TRUE(Near(Pixel(X(1), Y(0)), kRed));
  masked.SetInt("_StencilComp", 0);
  EXPECT_FALSE(masked.Stencil().has_value());
}

TEST_F(SkinningSortingTest, AnInstanceMaterialIsTheRenderersOwnCopyMadeOnce) {
  platform::Material& shared = Flat(platform::Color::Red());
  auto& left = Quad("Left", {-1, 0, 0}, 1, shared);
  auto& right = Quad("Right", {1, 0, 0}, 1, shared);
  platform::Material* own = left.InstanceMaterial();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &shared);
  EXPECT_EQ(left.material.Get(), own);
  EXPECT_EQ(left.InstanceMaterial(), own) << "asked again, the same copy";
  own->SetColor(platform::Color::Blue());
  Draw();
  EXPECT_TRUE(Near(Pixel(X(-1), Y(0)), kBlue));
  EXPECT_TRUE(Near(Pixel(X(1), Y(0)), kRed)) << "the other renderer keeps the shared one";
  EXPECT_EQ(right.material.Get(), &shared);

  auto& bare = platform::SceneObject::Create("Bare").AddComponent<platform::MeshRenderer>();
  EXPECT_EQ(bare.InstanceMaterial(), nullptr) << "nothing to copy";
}

TEST_F(SkinningSortingTest, ShaderTimeCountsFromTheSceneLoad) {
  platform::Scene::Register("SkinningSortingTest.Empty", [] {});
  StepFrames(10, 0.1);
  const double before = platform::RenderPipeline::ShaderTime();
  EXPECT_GT(before, 0.9);
  platform::Scene::Load("SkinningSortingTest.Empty");
  EXPECT_NEAR(platform::RenderPipeline::ShaderTime(), 0, 1e-9);
  StepFrames(3, 0.1);
  EXPECT_NEAR(platform::RenderPipeline::ShaderTime(), 0.3, 1e-6);
}

}  // namespace
}  // namespace hrx::test
