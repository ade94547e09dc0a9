// The ink-dot decal on real surfaces of a scene: the mesh it builds from a quad renderer, which renderers and
// terrains it takes, the far edge of a heightmap terrain, the aspect fix, copies, and the dots the ball's emitter
// leaves, fading over their life.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "minigames/arcade/ridodevod/ball.h"
#include "minigames/arcade/ridodevod/decal.h"
#include "minigames/arcade/ridodevod/ink.h"
#include "platform/render/texture.h"
#include "platform/scene/frame_loop.h"
#include "support/client_test.h"

namespace mq::RidoDevod {
namespace {

using platform::Vector3;

// A square in the plane z = 0 of half size `half`, wound so that it faces -z.
platform::Mesh& Square(float half) {
  platform::Mesh& mesh = platform::Mesh::Create("Square");
  mesh.SetVertices({{-half, -half, 0}, {half, -half, 0}, {-half, half, 0}, {half, half, 0}});
  mesh.SetTriangles({0, 2, 1, 1, 2, 3});
  return mesh;
}

class DecalTest : public hrx::test::ClientTest {
 protected:
  // A decal at the origin with a material and a sprite covering the middle half of a 64 × 32 texture.
  Decal& MakeDecal(std::string name = "Dot") {
    auto& obj = platform::SceneObject::Create(std::move(name));
    auto& decal = obj.AddComponent<Decal>();
    platform::Texture& texture = platform::Texture::Create(64, 32);
    decal.Material = &platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "Ink");
    decal.Sprite = &platform::Sprite::Create(texture, {16, 0, 32, 32});
    return decal;
  }
  platform::MeshRenderer& MakeSurface(float half, Vector3 at = {0, 0, 0}) {
    auto& obj = platform::SceneObject::Create("Surface");
    obj.Transform().SetPosition(at);
    auto& renderer = obj.AddComponent<platform::MeshRenderer>();
    renderer.mesh = &Square(half);
    return renderer;
  }
  static const platform::Mesh& Built(Decal& decal) { return *decal.MeshRenderer().mesh.Get(); }
};

TEST_F(DecalTest, AQuadInTheBoxBecomesTheDecalsMeshMappedThroughTheSprite) {
  struct Case {
    float half;
    float edge;  // where the mesh's corners lie
    float uvLow, uvHigh;
  };
  // Inside the box the square keeps its corners; a larger one is cut to the box's face.
  for (const Case& c : {Case{0.4f, 0.4f, 0.1f, 0.9f}, Case{5, 0.5f, 0, 1}}) {
    Decal& decal = MakeDecal();
    platform::MeshRenderer& surface = MakeSurface(c.half);
    decal.BuildAndSetDirty();
    const platform::Mesh& mesh = Built(decal);
    EXPECT_EQ(mesh.Vertices().size(), 4u) << c.half;
    EXPECT_EQ(mesh.Triangles().size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.Vertices().size(); ++i) {
      const Vector3 v = mesh.Vertices()[i];
      EXPECT_NEAR(std::abs(v.x), c.edge, 1e-5f);
      EXPECT_NEAR(std::abs(v.y), c.edge, 1e-5f);
      EXPECT_NEAR(v.z, -0.009f, 1e-6f);  // pushed off along the normal
      EXPECT_NEAR(mesh.Normals()[i].z, -1, 1e-6f);
      // The sprite is x 0.25 to 0.75 and y 0 to 1 of the texture.
      const platform::Vector2 uv = mesh.Uvs()[i];
      const float u = (uv.x - 0.25f) / 0.5f;
      EXPECT_TRUE(std::abs(u - c.uvLow) < 1e-5f || std::abs(u - c.uvHigh) < 1e-5f) << uv.x;
      EXPECT_TRUE(std::abs(uv.y - c.uvLow) < 1e-5f || std::abs(uv.y - c.uvHigh) < 1e-5f) << uv.y;
    }
    EXPECT_EQ(decal.MeshRenderer().material.Get(), decal.Material.Get());
    platform::SceneObject::Destroy(&decal.Owner());
    platform::SceneObject::Destroy(&surface.Owner());
    StepFrame();
  }
}

TEST_F(DecalTest, OnlyRenderersOnTheMaskOverlappingTheBoxAndStaticForAStaticDecalReceiveIt) {
  struct Case {
    const char* what;
    bool receives;
    void (*arrange)(Decal&, platform::MeshRenderer&);
  };
  const Case cases[] = {
      {"plain", true, [](Decal&, platform::MeshRenderer&) {}},
      {"layer left out of the mask", false,
       [](Decal& d, platform::MeshRenderer& s) {
         s.Owner().SetLayer(8);
         d.LayerMask = ~(1 << 8);
       }},
      {"far from the box", false,
       [](Decal&, platform::MeshRenderer& s) {
         s.Transform().SetPosition({0, 3, 0});
       }},
      {"touching the box's face", true,
       [](Decal&, platform::MeshRenderer& s) {
         s.Transform().SetPosition({0.9f, 0, 0});
       }},
      {"static decal, moving surface", false, [](Decal& d, platform::MeshRenderer&) { d.Owner().SetStatic(true); }},
      {"static decal, static surface", true,
       [](Decal& d, platform::MeshRenderer& s) {
         d.Owner().SetStatic(true);
         s.Owner().SetStatic(true);
       }},
      {"surface carries a decal", false, [](Decal&, platform::MeshRenderer& s) { s.Owner().AddComponent<Decal>(); }},
      {"inactive surface", false, [](Decal&, platform::MeshRenderer& s) { s.Owner().SetActive(false); }},
  };
  for (const Case& c : cases) {
    Decal& decal = MakeDecal();
    platform::MeshRenderer& surface = MakeSurface(0.4f);
    c.arrange(decal, surface);
    const auto taken = DecalUtils::GetAffectedObjects(decal);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), &surface), c.receives ? 1 : 0) << c.what;
    decal.BuildAndSetDirty();
    EXPECT_EQ(Built(decal).Triangles().empty(), !c.receives) << c.what;
    platform::SceneObject::Destroy(&decal.Owner());
    platform::SceneObject::Destroy(&surface.Owner());
    StepFrame();
  }
}

TEST_F(DecalTest, ADecalOverATerrainsFarCornerReadsItsLastSample) {
  auto& ground = platform::SceneObject::Create("Ground");
  ground.Transform().SetPosition({10, 0, 20});
  auto& terrain = ground.AddComponent<platform::Terrain>();
  // 4 × 4 samples over 3 × 3 units: one unit a cell; only the far corner stands up.
  terrain.terrainData.size = {3, 1, 3};
  terrain.terrainData.heightmapResolution = 4;
  terrain.terrainData.heights.assign(16, 0);
  terrain.terrainData.heights.back() = 0.2f;
  terrain.Refresh();
  ASSERT_EQ(terrain.mesh->Vertices().size(), 16u);
  EXPECT_NEAR(terrain.mesh->Normals()[0].y, 1, 1e-5f);  // drawn facing up

  Decal& decal = MakeDecal();
  // Looking down: the box's back faces up. It reaches past the terrain's far edge.
  decal.Transform().SetPosition({12.75f, 0, 22.75f});
  decal.Transform().SetLocalEulerAngles({90, 0, 0});
  ASSERT_EQ(DecalUtils::GetAffectedTerrains(decal).size(), 1u);
  const SampleRange range = TerrainUtils::GetMinMax(
      TerrainUtils::Transform(DecalUtils::GetBounds(decal), glm::inverse(TerrainUtils::GetLocalToWorldMatrix(terrain))),
      terrain.terrainData);
  EXPECT_EQ(range.maxX, 2);
  EXPECT_EQ(range.maxZ, 2);
  decal.BuildAndSetDirty();
  const platform::Mesh& mesh = Built(decal);
  ASSERT_FALSE(mesh.Triangles().empty());
  Vector3 far{-1e9f};
  for (const Vector3& v : mesh.Vertices()) {
    const Vector3 world = decal.Transform().TransformPoint(v);
    if (world.x + world.z > far.x + far.z) far = world;
  }
  EXPECT_NEAR(far.x, 13, 0.01f);
  EXPECT_NEAR(far.z, 23, 0.01f);
  EXPECT_NEAR(far.y, 0.2f, 0.012f);  // the corner's height, pushed off by the offset
}

TEST_F(DecalTest, WithoutASpriteTheMeshGoesAndNothingIsDrawn) {
  Decal& decal = MakeDecal();
  MakeSurface(0.4f);
  decal.BuildAndSetDirty();
  platform::Handle<platform::Mesh> mesh = decal.MeshRenderer().mesh;
  ASSERT_TRUE(mesh);
  decal.Sprite = nullptr;
  decal.BuildAndSetDirty();
  EXPECT_FALSE(mesh);
  EXPECT_EQ(decal.MeshRenderer().mesh.Get(), nullptr);
  EXPECT_EQ(decal.MeshRenderer().material.Get(), nullptr);
}

TEST_F(DecalTest, TheBoxKeepsTheSpritesAspectFollowingTheAxisThatChanged) {
  Vector3 old{1, 1, 1};
  Vector3 scale{2, 1, 1};
  DecalUtils::FixRatio(scale, old, 2);
  EXPECT_EQ(scale, Vector3(2, 1, 1));
  scale.y = 2;
  DecalUtils::FixRatio(scale, old, 2);
  EXPECT_EQ(scale, Vector3(4, 2, 1));
  EXPECT_EQ(old, scale);
  // Nothing changed, but the aspect is off: x follows y.
  scale = old = {1, 1, 1};
  DecalUtils::FixRatio(scale, old, 2);
  EXPECT_EQ(scale, Vector3(2, 1, 1));
}

TEST_F(DecalTest, ACopyNeverDrawsIntoItsSourcesMesh) {
  Decal& decal = MakeDecal();
  MakeSurface(0.4f);
  decal.BuildAndSetDirty();
  const platform::Mesh* source = decal.MeshRenderer().mesh.Get();
  const std::size_t sourceVertices = source->Vertices().size();
  auto& copy = platform::SceneObject::Clone(decal.Owner());
  auto* copied = copy.GetComponent<Decal>();
  EXPECT_EQ(copied->MeshRenderer().mesh.Get(), nullptr);
  copy.Transform().SetPosition({0.7f, 0, 0});  // half over the square
  copied->BuildAndSetDirty();
  EXPECT_NE(copied->MeshRenderer().mesh.Get(), source);
  EXPECT_EQ(source->Vertices().size(), sourceVertices);
}

class InkTest : public DecalTest {
 protected:
  void SetUp() override {
    DecalTest::SetUp();
    // The dot to copy, kept out of the scene's way.
    auto& dot = MakeDecal("InkDot").Owner();
    dot.Transform().SetPosition({0, 100, 0});
    dot.AddComponent<platform::MeshRenderer>();
    dot.AddComponent<InqDot>();
    ball_ = &platform::SceneObject::Create("Ball");
    ball_->AddComponent<Ball>().SetColor({0.2f, 0.4f, 0.6f, 1});
    mover_ = &ball_->AddComponent<BallMover>();
    auto& emitter = platform::SceneObject::Create("Ink", &ball_->Transform());
    emitter.AddComponent<Inq>().m_prefInq = &dot;
    emitter_ = &emitter;
    ring_ = &MakeSurface(0.4f);
  }
  InqDot* OnlyDot() const {
    const auto dots = ring_->Owner().GetComponentsInChildren<InqDot>();
    return dots.size() == 1 ? dots[0] : nullptr;
  }

  platform::SceneObject* ball_ = nullptr;
  platform::SceneObject* emitter_ = nullptr;
  BallMover* mover_ = nullptr;
  platform::MeshRenderer* ring_ = nullptr;
};

TEST_F(InkTest, ADotLandsUnderTheEmitterInTheBallsColourAndFadesOverItsLife) {
  emitter_->Transform().SetPosition({0.1f, 0, 0});
  BornInq(*emitter_, ring_->Transform(), nullptr, {0, 0, 0});
  InqDot* dot = OnlyDot();
  ASSERT_NE(dot, nullptr);
  const platform::Transform& t = dot->Transform();
  EXPECT_NEAR(t.Position().x, 0.1f, 1e-6f);
  EXPECT_GE(t.LocalScale().x, 0.4f);
  EXPECT_LE(t.LocalScale().x, 0.64f);
  EXPECT_EQ(t.LocalScale().x, t.LocalScale().z);
  const float turn = t.LocalEulerAngles().z;
  EXPECT_TRUE((turn >= -1e-3f && turn <= 300.01f) || turn > 359.99f) << turn;
  EXPECT_GE(dot->m_lifeTime, 15);
  EXPECT_LE(dot->m_lifeTime, 25);
  EXPECT_FALSE(dot->mr->mesh->Triangles().empty());
  const auto colour = [&] { return dot->mr->PropertyBlock().GetVector("_Color"); };
  EXPECT_FLOAT_EQ(colour().z, 0.6f);
  EXPECT_FLOAT_EQ(colour().w, 1);

  const platform::Handle<InqDot> held(dot);
  const float life = dot->m_lifeTime;
  StepFrames(static_cast<int>(life / 2 / 0.05f), 0.05f);
  EXPECT_NEAR(colour().w, 0.5f, 0.01f);
  StepFrames(static_cast<int>(life / 2 / 0.05f) + 4, 0.05f);
  EXPECT_FALSE(held);
}

TEST_F(InkTest, NoDotWhileTheBallIsDrivenDownAndAnUncolouredOneWithoutABall) {
  mover_->m_moveUp = true;
  BornInq(*emitter_, ring_->Transform(), nullptr, {0, 0, 0});
  EXPECT_EQ(OnlyDot(), nullptr);
  mover_->m_moveUp = false;
  // An emitter that no ball carries still spawns, but the dot stays unshaped.
  emitter_->Transform().SetParent(nullptr);
  BornInq(*emitter_, ring_->Transform(), nullptr, {0, 0, 0});
  InqDot* dot = OnlyDot();
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->mr->mesh.Get(), nullptr);
  // Something without an emitter leaves nothing.
  BornInq(*ball_, ring_->Transform(), nullptr, {0, 0, 0});
  EXPECT_EQ(ring_->Owner().GetComponentsInChildren<InqDot>().size(), 1u);
}

}  // namespace
}  // namespace mq::RidoDevod
