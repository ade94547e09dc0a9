// Template impostors: pictures of a template taken off screen, the flat quads that carry them, their recycling per
// template, and the renderer's cameras, light and textures; read back as pixels, and kept as a screenshot of an
// impostor beside its template.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "gfx_test.h"
#include "map/core/layer_helper.h"
#include "map/core/model/model.h"
#include "map/core/model/model_template.h"
#include "map/core/model/model_template_render_to_texture.h"
#include "map/core/model/render_object_to_texture.h"
#include "map/core/primitive_objects.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_manager.h"
#include "map/core/runtime/map_view.h"
#include "map/core/utils.h"
#include "map_runtime_fixture.h"
#include "platform/core/console.h"
#include "platform/core/error.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"
#include "platform/scene/layers.h"

namespace {

using namespace HRX::Map;
using hrx::test::Near;
using platform::Color;
using platform::Color32;
using platform::Vector3;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kTransparent{0, 0, 0, 0};
const Color kTerracotta = Color::FromBytes(196, 150, 108);
const Color kSlate = Color::FromBytes(110, 130, 200);
constexpr const char* kHouse = "Map/house.mdl";
constexpr const char* kLitHouse = "Map/lit_house.mdl";
constexpr const char* kNothing = "Map/nothing.mdl";
constexpr const char* kCottage = "Map/cottage.mdl";
constexpr const char* kBroken = "Map/broken.mdl";
const Color kCream = Color::FromBytes(232, 220, 190);
const Color kRoof = Color::FromBytes(186, 82, 58);
const Color kBark = Color::FromBytes(112, 80, 52);
const Color kLeaves = Color::FromBytes(58, 112, 64);

// A part whose material cannot be had: drawing it raises.
class FailingRenderer : public platform::MeshRenderer {
  HRX_OBJECT(FailingRenderer, platform::MeshRenderer, "test::FailingRenderer")

 protected:
  platform::Material* DefaultMaterial() const override { throw platform::Error("no material to draw with"); }
};

// Template instances: the house is a red unit cube standing on the origin and a blue one standing on (2, 0, 2), so
// from above its picture is red at the bottom left, blue at the top right and clear elsewhere. The lit house is the
// same in terracotta and slate under the lit shader; "nothing" draws nothing. The cottage, lit, has cream walls under
// a gabled roof whose ridge runs along z, and a round tree behind it. "broken" has a part that fails to draw.
class HouseResources : public hrx::test::FakeMapResources {
 public:
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    ++instances[path];
    platform::SceneObject& root = platform::SceneObject::Create(path);
    if (path == kNothing) return &root;
    if (path == kBroken) {
      platform::SceneObject& part = platform::SceneObject::Create("Broken", &root.Transform());
      part.AddComponent<FailingRenderer>().mesh = platform::Mesh::Cube();
      return &root;
    }
    if (path == kCottage) {
      Part(root, platform::Mesh::Cube(), {0, 0.4f, 0}, {1.2f, 0.8f, 1.6f}, {}, kCream);
      Part(root, platform::Mesh::Cube(), {0, 0.8f, 0}, {0.85f, 0.85f, 1.56f}, platform::Euler({0, 0, 45}), kRoof);
      Part(root, platform::Mesh::Cube(), {0, 0.3f, 1.5f}, {0.16f, 0.6f, 0.16f}, {}, kBark);
      Part(root, CreateSphereMesh(), {0, 0.9f, 1.5f}, {0.9f, 0.9f, 0.9f}, {}, kLeaves);
      return &root;
    }
    const bool lit = path == kLitHouse;
    const platform::Quaternion upright = platform::IdentityQuaternion();
    Part(root, platform::Mesh::Cube(), {0, 0.5f, 0}, {1, 1, 1}, upright, lit ? kTerracotta : Color::Red(), lit);
    Part(root, platform::Mesh::Cube(), {2, 0.5f, 2}, {1, 1, 1}, upright, lit ? kSlate : Color::Blue(), lit);
    return &root;
  }

  std::map<std::string, int> instances;

 private:
  static void Part(platform::SceneObject& parent, platform::Mesh& mesh, Vector3 at, Vector3 size,
                   platform::Quaternion turn, Color colour, bool lit = true) {
    platform::SceneObject& part = platform::SceneObject::Create("Part", &parent.Transform());
    part.Transform().SetLocalPosition(at);
    part.Transform().SetLocalRotation(turn);
    part.Transform().SetLocalScale(size);
    auto& renderer = part.AddComponent<platform::MeshRenderer>();
    renderer.mesh = mesh;
    auto& material = platform::Material::Create(*platform::Shader::Find(lit ? "Lit/Diffuse" : "Unlit/Texture"));
    material.SetColor(colour);
    renderer.material = material;
  }
};

class ImpostorTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    MapRuntimeFixture::SetUp();
    MapModuleResourceMgr::SetResourceManagerImpl(&houses);
  }
  void TearDown() override {
    if (map) map->Unload();
    map.reset();
    MapRuntimeFixture::TearDown();
  }

  // A map of the editing tool, the only kind that takes pictures.
  Map& EditorMap() {
    map = std::make_unique<Map>("impostors", Vector3(0, 0, 0), true, nullptr);
    auto data = hrx::test::SmallMap(100, 100);
    map->Load(*data, nullptr, {0, 0, 0}, {});
    data->OnDestroy();
    return *map;
  }

  std::int32_t Template(Map& on, const char* path) {
    ModelTemplate* made = on.AddModelTemplate(path, {-0.5f, -0.5f, 3, 3}, false, {}, {}, nullptr, 0, false);
    EXPECT_NE(made, nullptr);
    return made ? made->id() : 0;
  }

  ModelTemplateRenderToTextureGameObjectManager& Manager() {
    return *map->view()->modelTemplateRenderToTextureGameObjectManager();
  }

  static Color32 At(platform::RenderTexture& picture, float u, float v) {
    picture.ReadBack();
    return picture.GetPixel(int(u * picture.Width()), int(v * picture.Height()));
  }

  HouseResources houses;
  std::unique_ptr<Map> map;
};

// The house spans x and z from -0.5 to 2.5: the red cube's middle lies at a sixth of the picture, the blue one's at
// five sixths.
constexpr float kNear = 1 / 6.0f;
constexpr float kFar = 5 / 6.0f;

TEST_F(ImpostorTest, APictureOfTheTemplateFromAboveOnAQuadOverItsGroundBox) {
  Map& m = EditorMap();
  const std::int32_t id = Template(m, kHouse);
  const platform::Quaternion turned = platform::Euler({0, 30, 0});
  platform::SceneObject* impostor = Manager().Require(id, {10, 0, 20}, {2, 2, 2}, turned);
  ASSERT_NE(impostor, nullptr);

  platform::RenderTexture* picture = Manager().GetRenderTexture(id);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 512);
  EXPECT_EQ(picture->Height(), 512);
  EXPECT_EQ(picture->DepthBits(), 16);
  EXPECT_EQ(picture->Wrap(), platform::WrapMode::kClamp);
  // +x runs right and +z up the picture; where the house is not, the picture is clear.
  EXPECT_TRUE(Near(At(*picture, kNear, kNear), kRed));
  EXPECT_TRUE(Near(At(*picture, kFar, kFar), kBlue));
  EXPECT_TRUE(Near(At(*picture, kNear, kFar), kTransparent));
  EXPECT_TRUE(Near(At(*picture, kFar, kNear), kTransparent));

  EXPECT_EQ(impostor->Name(), "RenderTextureGameObject");
  EXPECT_TRUE(impostor->ActiveSelf());
  EXPECT_EQ(impostor->Transform().Parent(), m.root());
  EXPECT_TRUE(Utils::Approximately(impostor->Transform().Position(), {10, 0.05f, 20}));
  EXPECT_EQ(impostor->Transform().LocalScale(), (Vector3{2, 2, 2}));
  EXPECT_GT(glm::dot(impostor->Transform().Rotation(), turned), 0.99999f);

  auto* renderer = impostor->GetComponent<platform::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  const platform::Mesh& quad = *renderer->mesh;
  EXPECT_EQ(quad.Vertices(),
            (std::vector<Vector3>{{-0.5f, 0, -0.5f}, {-0.5f, 0, 2.5f}, {2.5f, 0, 2.5f}, {2.5f, 0, -0.5f}}));
  EXPECT_EQ(quad.Triangles(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(quad.Uvs(), (std::vector<platform::Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_TRUE(Utils::Approximately(quad.Normals().at(0), {0, 1, 0}));
  const platform::Material& material = *renderer->material;
  EXPECT_EQ(material.GetShader()->Name(), "Vellorn/Transparent");
  EXPECT_EQ(material.GetTexture(), picture);
  EXPECT_EQ(material.RenderQueue(), 3202);

  // The instance the picture was taken of went back to the pool, on its own layer again.
  EXPECT_EQ(houses.instances[kHouse], 1);
  platform::SceneObject* instance = m.view()->reusableGameObjectPool()->Require(kHouse);
  EXPECT_EQ(houses.instances[kHouse], 1);
  for (platform::Transform* cube : instance->Transform().Children()) EXPECT_EQ(cube->Owner().Layer(), 0);
}

TEST_F(ImpostorTest, OnePicturePerTemplateAndImpostorsRecycledPerTemplate) {
  Map& m = EditorMap();
  const std::int32_t id = Template(m, kHouse);
  platform::SceneObject* first = Manager().Require(id, {}, {1, 1, 1}, platform::IdentityQuaternion());
  platform::RenderTexture* picture = Manager().GetRenderTexture(id);
  platform::SceneObject* second = Manager().Require(id, {}, {1, 1, 1}, platform::IdentityQuaternion());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(Manager().GetRenderTexture(id), picture) << "the picture is taken once";
  EXPECT_EQ(second->GetComponent<platform::MeshRenderer>()->material->GetTexture(), picture);

  Manager().Release(id, first);
  Manager().Release(id, second);
  EXPECT_EQ(Manager().idleCount(id), 2u);
  for (platform::SceneObject* idle : {first, second}) {
    EXPECT_FALSE(idle->ActiveSelf());
    EXPECT_EQ(idle->Transform().Parent(), nullptr) << "idle impostors wait at the top of the scene";
  }
  const std::set<platform::SceneObject*> again = {Manager().Require(id, {1, 0, 1}, {1, 1, 1}, {}),
                                                  Manager().Require(id, {2, 0, 2}, {1, 1, 1}, {})};
  EXPECT_EQ(again, (std::set<platform::SceneObject*>{first, second})) << "no new impostors";
  EXPECT_EQ(Manager().idleCount(id), 0u);
  EXPECT_TRUE(first->ActiveSelf());

  // Each template has its own picture and its own idle list.
  const std::int32_t lit = Template(m, kLitHouse);
  platform::SceneObject* other = Manager().Require(lit, {}, {1, 1, 1}, {});
  EXPECT_NE(Manager().GetRenderTexture(lit), picture);
  Manager().Release(lit, other);
  EXPECT_EQ(Manager().idleCount(lit), 1u);
  EXPECT_EQ(Manager().idleCount(id), 0u);
}

TEST_F(ImpostorTest, CallerErrorsAndMapsThatCannotTakePictures) {
  Map& m = EditorMap();
  EXPECT_THROW(Manager().Require(12345, {}, {1, 1, 1}, {}), platform::MissingObject) << "no such template";
  Manager().Release(12345, nullptr);  // ignored

  // A template whose picture fails raises, and its instance goes back to the pool instead of standing in the map.
  const std::int32_t broken = Template(m, kBroken);
  EXPECT_THROW(Manager().Require(broken, {}, {1, 1, 1}, {}), platform::Error);
  EXPECT_EQ(Manager().GetRenderTexture(broken), nullptr);
  EXPECT_TRUE(m.view()->reusableGameObjectPool()->HasCache(kBroken));

  // An object released for a template that never had an impostor is destroyed, not kept.
  auto errors = platform::Console::Count(platform::LogType::kError);
  platform::SceneObject& stray = platform::SceneObject::Create("stray");
  Manager().Release(Template(m, kHouse), &stray);
  EXPECT_EQ(platform::Console::Count(platform::LogType::kError), errors + 1);
  EXPECT_TRUE(stray.IsDestroyed());
  m.Unload();
  map.reset();

  // A map the game opens has no renderer, so no template there gets a picture or an impostor.
  resources.Put("maps/maplist.bytes", R"({"maps": [{"name": "small", "file_folder": "maps/small"}]})");
  PutMap("small", *hrx::test::SmallMap(100, 100));
  houses.files = resources.files;
  InitCameras();
  Map* loaded = MapManager::LoadMap("small");
  ASSERT_NE(loaded, nullptr);
  Map& game = *loaded;
  const std::int32_t id = Template(game, kHouse);
  auto& manager = *game.view()->modelTemplateRenderToTextureGameObjectManager();
  EXPECT_EQ(manager.renderObjectToTexture(), nullptr);
  errors = platform::Console::Count(platform::LogType::kError);
  EXPECT_EQ(manager.Require(id, {}, {1, 1, 1}, {}), nullptr);
  EXPECT_EQ(manager.GetRenderTexture(id), nullptr);
  EXPECT_EQ(platform::Console::Count(platform::LogType::kError), errors + 1);
  RenderTextureModel* model = RenderTextureModel::Require(id, {}, {1, 1, 1}, {});
  EXPECT_EQ(model->gameObject(), nullptr);
  model->Release();
  MapManager::UnloadMap("small");
}

TEST_F(ImpostorTest, RenderTextureModelsTakeAndGiveBackImpostors) {
  Map& m = EditorMap();
  const std::int32_t id = Template(m, kHouse);
  RenderTextureModel* model = RenderTextureModel::Require(id, {5, 1, 5}, {3, 3, 3}, platform::IdentityQuaternion());
  EXPECT_EQ(model->mModelTemplateID, id);
  platform::SceneObject* impostor = model->gameObject();
  ASSERT_NE(impostor, nullptr);
  EXPECT_EQ(impostor->Name(), "RenderTextureGameObject");
  EXPECT_TRUE(Utils::Approximately(impostor->Transform().Position(), {5, 1.05f, 5}));
  EXPECT_EQ(model->scaling(), (Vector3{3, 3, 3}));
  model->Release();
  EXPECT_EQ(Manager().idleCount(id), 1u);
  EXPECT_FALSE(impostor->ActiveSelf());

  RenderTextureModel* next = RenderTextureModel::Require(id, {}, {1, 1, 1}, {});
  EXPECT_EQ(next->gameObject(), impostor);
  next->Release();
  EXPECT_THROW(RenderTextureModel::Require(999, {}, {1, 1, 1}, {}), platform::MissingObject);
}

TEST_F(ImpostorTest, TheManagerGoesWithTheViewAndTakesItsObjectsAndTexturesAlong) {
  Map& m = EditorMap();
  const std::int32_t id = Template(m, kHouse);
  auto& manager = Manager();
  RenderObjectToTexture& renderer = *manager.renderObjectToTexture();
  EXPECT_TRUE(renderer.destroyCamera());
  platform::Handle<platform::SceneObject> root = renderer.root();
  EXPECT_EQ(root->Name(), "RenderObjectToTexture");
  EXPECT_EQ(root->Transform().Parent(), m.root()) << "under the map view's root";
  platform::Handle<platform::Camera> camera = renderer.camera();
  EXPECT_EQ(camera->Owner().Name(), "Camera");
  EXPECT_EQ(renderer.replacementCamera()->Owner().Name(), "Replacement Camera");

  platform::Handle<platform::SceneObject> idle = manager.Require(id, {}, {1, 1, 1}, {});
  platform::Handle<platform::SceneObject> shown = manager.Require(id, {}, {1, 1, 1}, {});
  platform::Handle<platform::Material> idleMaterial = idle->GetComponent<platform::MeshRenderer>()->material;
  platform::Handle<platform::Mesh> shownMesh = shown->GetComponent<platform::MeshRenderer>()->mesh;
  platform::Handle<platform::RenderTexture> picture = manager.GetRenderTexture(id);
  platform::Handle<platform::Light> light = renderer.light();
  manager.Release(id, idle.Get());
  const std::size_t assets = platform::AssetStore::Count();

  m.Unload();
  map.reset();
  // An editor map frees its pictures, quads and materials at once, shown impostors' too.
  EXPECT_LE(platform::AssetStore::Count(), assets - 5);
  for (bool gone : {!idle, !shown, !root, !camera, !light, !picture, !idleMaterial, !shownMesh}) EXPECT_TRUE(gone);
}

TEST_F(ImpostorTest, RenderFramesFromAboveOrFrontAndLeavesCameraAndLightOff) {
  Map& m = EditorMap();
  RenderObjectToTexture renderer(nullptr, nullptr);
  EXPECT_EQ(renderer.textureSize(), 1024);
  platform::Camera& camera = *renderer.camera();
  EXPECT_TRUE(camera.orthographic);
  EXPECT_EQ(camera.cullingMask, 1u << platform::Layers::NameToLayer("RenderToTexture"));
  EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.1f);
  EXPECT_FLOAT_EQ(camera.farClipPlane, 100000);
  EXPECT_FLOAT_EQ(camera.depth, 1);
  EXPECT_FALSE(camera.Enabled());
  EXPECT_EQ(camera.backgroundColor, (Color{0, 0, 0, 0}));

  platform::SceneObject* house = m.view()->reusableGameObjectPool()->Require(kHouse);
  house->Transform().SetPosition({10, 0, 0});
  // From the front with zero override bounds: the house's own box, seen from +z looking back.
  platform::RenderTexture* own = renderer.Render(house, true, 25, nullptr, false, false, {});
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Width(), 1024);
  EXPECT_EQ(own->DepthBits(), 24);
  const platform::Bounds box = GameObjectBoundsCalculator::CalculateBounds(house, false);
  EXPECT_TRUE(Utils::Approximately(camera.Transform().Position(), box.center + Vector3{0, 0, 25}));
  EXPECT_TRUE(Utils::Approximately(camera.Transform().Forward(), {0, 0, -1}));
  EXPECT_FLOAT_EQ(camera.orthographicSize, box.extents.y);
  EXPECT_FLOAT_EQ(camera.Aspect(), box.extents.x / box.extents.y);
  EXPECT_EQ(camera.targetTexture.Get(), own);
  EXPECT_FALSE(camera.Enabled());
  EXPECT_FALSE(camera.Owner().ActiveSelf());
  EXPECT_EQ(renderer.light(), nullptr) << "made only when asked for";
  // Seen from +z looking back, +x runs to the left: the blue cube (x = 2) on the left, the red one on the right.
  EXPECT_TRUE(Near(At(*own, kNear, 0.5f), kBlue));
  EXPECT_TRUE(Near(At(*own, kFar, 0.5f), kRed));
  EXPECT_EQ(renderer.Render(house, true, 25, nullptr, false, false, {}), own) << "the same size keeps the texture";

  // From above, framed by the override bounds and lit by its own light.
  auto& custom = platform::RenderTexture::Create(64, 32);
  const platform::Bounds framed{{0, 0, 0}, {4, 1, 2}};
  EXPECT_EQ(renderer.Render(house, false, 40, &custom, true, false, framed), &custom);
  EXPECT_TRUE(Utils::Approximately(camera.Transform().Position(), {0, 40, 0}));
  EXPECT_TRUE(Utils::Approximately(camera.Transform().Forward(), {0, -1, 0}));
  EXPECT_TRUE(Utils::Approximately(camera.Transform().Up(), {0, 0, 1}));
  EXPECT_FLOAT_EQ(camera.orthographicSize, 2);
  EXPECT_FLOAT_EQ(camera.Aspect(), 2);
  platform::Light* light = renderer.light();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->Owner().Name(), "Light");
  EXPECT_EQ(light->cullingMask, camera.cullingMask);
  EXPECT_FALSE(light->Enabled());
  EXPECT_TRUE(Utils::Approximately(light->Owner().Transform().Position(), {424.6f, 10.6f, 63.9f}));
  EXPECT_TRUE(Utils::Approximately(light->Owner().Transform().EulerAnglesWorld(), {66.70f, 303.68f, 16.69f}, 0.01f));

  // Something that draws nothing leaves a clear picture and no broken camera.
  platform::SceneObject* nothing = m.view()->reusableGameObjectPool()->Require(kNothing);
  renderer.Render(nothing, false, 40, &custom, false, false, {});
  EXPECT_TRUE(Near(At(custom, 0.5f, 0.5f), kTransparent));

  // A part that fails to draw fails the picture; the house comes back to its own layer all the same, and the
  // camera and light are off again.
  platform::SceneObject& broken = platform::SceneObject::Create("Broken", &house->Transform());
  broken.AddComponent<FailingRenderer>().mesh = platform::Mesh::Cube();
  EXPECT_THROW(renderer.Render(house, false, 40, &custom, true, false, {}), platform::Error);
  for (platform::Transform* part : house->Transform().Children()) EXPECT_EQ(part->Owner().Layer(), 0);
  EXPECT_EQ(house->Layer(), 0);
  platform::SceneObject::DestroyImmediate(&broken);
  EXPECT_FALSE(camera.Enabled());
  EXPECT_FALSE(camera.Owner().ActiveSelf());
  EXPECT_FALSE(light->Enabled());
  renderer.OnDestroy(true);
  EXPECT_EQ(renderer.camera(), nullptr);

  // A camera given to the renderer takes its settings and outlives it.
  auto& given = platform::SceneObject::Create("Given").AddComponent<platform::Camera>();
  RenderObjectToTexture borrowing(&given, nullptr);
  EXPECT_FALSE(borrowing.destroyCamera());
  EXPECT_TRUE(given.orthographic);
  EXPECT_FALSE(given.Enabled());
  borrowing.Render(house, false, 40, &custom, false, false, {});
  borrowing.OnDestroy(false);
  EXPECT_FALSE(given.Owner().IsDestroyed());
  EXPECT_FALSE(given.Owner().ActiveSelf()) << "left as a render leaves it";
}

TEST_F(ImpostorTest, ThePicturesOwnLightAndTheReplacementPass) {
  Map& m = EditorMap();
  RenderObjectToTexture renderer(nullptr, nullptr);
  platform::RenderSettings::SetAmbientLight(Color::FromBytes(40, 40, 40));
  // A scene light that keeps off the picture layer changes nothing in the picture.
  auto& sun = platform::SceneObject::Create("Sun").AddComponent<platform::Light>();
  sun.cullingMask = ~(1u << RenderObjectToTexture::RenderLayer());
  platform::SceneObject* house = m.view()->reusableGameObjectPool()->Require(kLitHouse);
  auto& picture = platform::RenderTexture::Create(96, 96);
  renderer.Render(house, false, 40, &picture, false, false, {});
  const Color32 unlit = At(picture, kNear, kNear);
  EXPECT_TRUE(Near(unlit, {31, 24, 17, 255}, 2)) << "ambient only";
  renderer.Render(house, false, 40, &picture, true, false, {});
  const Color32 lit = At(picture, kNear, kNear);
  EXPECT_GT(lit.r, unlit.r + 60);
  EXPECT_GT(lit.r, lit.b) << "a warm light";

  // The replacement pass redraws the opaque work flat and unshaded over the lit picture, with the built-in
  // replacement shader when the content has none.
  ASSERT_EQ(platform::Shader::Find(RenderObjectToTexture::kReplacementShaderName), nullptr);
  renderer.Render(house, false, 40, &picture, true, true, {});
  EXPECT_TRUE(Near(At(picture, kNear, kNear), {196, 150, 108, 255}));
  EXPECT_TRUE(Near(At(picture, kNear, kFar), kTransparent));
  renderer.OnDestroy(false);
}

// Seen up close, the edge of a picture fades from the template's colour straight into what lies beneath: the
// filtered texels at the edge carry their own coverage and do not darken it.
TEST_F(ImpostorTest, AnImpostorsEdgeBlendsIntoTheGroundWithoutADarkSeam) {
  Map& m = EditorMap();
  const std::int32_t id = Template(m, kHouse);
  ASSERT_NE(Manager().Require(id, {}, {1, 1, 1}, platform::IdentityQuaternion()), nullptr);

  // Straight down at the red cube's right edge (x = 0.5), so close that one texel of the picture spans about half
  // the screen; behind the impostor only the white background.
  platform::SceneObject& eye = platform::SceneObject::Create("Eye");
  eye.Transform().SetPosition({0.5f, 5, 0});
  eye.Transform().LookAt({0.5f, 0, 0}, platform::vec::kForward);
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = 0.01f;
  camera.backgroundColor = Color::White();
  Draw();

  const int row = kHeight / 2;
  EXPECT_TRUE(Near(Pixel(0, row), kRed));
  EXPECT_TRUE(Near(Pixel(kWidth - 1, row), {255, 255, 255, 255}));
  int lastGreen = 0;
  for (int x = 0; x < kWidth; ++x) {
    const Color32 c = Pixel(x, row);
    ASSERT_GE(c.r, 250) << "red over white never darkens, at " << x;
    ASSERT_GE(c.g + 2, lastGreen) << "the edge fades one way, at " << x;
    lastGreen = c.g;
  }
}

// Resizing leaves nothing of its drawing in the asset store: the render target, quad and material go at once.
TEST_F(ImpostorTest, ResizingATextureKeepsOnlyTheResizedTexture) {
  auto& source = platform::Texture::Create(2, 2);
  source.SetFilter(platform::FilterMode::kPoint);
  const Color32 colours[4] = {kRed, {0, 255, 0, 255}, kBlue, {255, 255, 255, 128}};
  source.SetPixels(colours);
  platform::AssetStore::Release(&Utils::ResizeTexture(source, 1, 1));  // registers the shaders it draws with
  const std::size_t assets = platform::AssetStore::Count();
  platform::Texture& resized = Utils::ResizeTexture(source, 6, 4);
  EXPECT_EQ(platform::AssetStore::Count(), assets + 1);
  ASSERT_EQ(resized.Width(), 6);
  ASSERT_EQ(resized.Height(), 4);
  // Each source pixel fills its block of three by two, the right way up and with its alpha.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_TRUE(Near(resized.GetPixel(x, y), colours[(y / 2) * 2 + x / 3], 2)) << x << ", " << y;
    }
  }
}

// The screenshot: a cottage (left) and its impostor (right) side by side under the same sun, seen from above at an
// angle. The template stands up in three dimensions; the impostor lies flat on the ground, and its picture keeps the
// light and shade of the roof's two slopes and the round tree as the picture's own light gave them.
TEST_F(ImpostorTest, AnImpostorBesideItsTemplate) {
  Map& m = EditorMap();
  const std::int32_t id = Template(m, kCottage);
  platform::RenderSettings::SetAmbientLight(Color::FromBytes(50, 52, 60));
  // The scene's sun, as warm as the pictures' own light and from the same side, keeps off the picture layer: a
  // picture is lit once.
  auto& sunObject = platform::SceneObject::Create("Sun");
  sunObject.Transform().SetLocalEulerAngles({66.7f, -56.3f, 16.7f});
  auto& sun = sunObject.AddComponent<platform::Light>();
  sun.color = Color::FromBytes(233, 212, 166);
  sun.cullingMask = ~(1u << RenderObjectToTexture::RenderLayer());

  constexpr float kTemplateX = -1;
  constexpr float kImpostorX = 1;
  platform::SceneObject* cottage = m.view()->reusableGameObjectPool()->Require(kCottage);
  cottage->Transform().SetPosition({kTemplateX, 0, 0});
  platform::SceneObject* impostor =
      Manager().Require(id, {kImpostorX, 0, 0}, {1, 1, 1}, platform::IdentityQuaternion());
  ASSERT_NE(impostor, nullptr);

  // A ground the colour of grass under both, reaching past the horizon of the view.
  platform::SceneObject& ground = platform::SceneObject::Create("Ground");
  ground.Transform().SetPosition({0, -0.05f, 0});
  ground.Transform().SetLocalScale({200, 0.1f, 200});
  auto& groundRenderer = ground.AddComponent<platform::MeshRenderer>();
  groundRenderer.mesh = platform::Mesh::Cube();
  auto& grass = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  grass.SetColor(Color::FromBytes(112, 160, 96));
  groundRenderer.material = grass;

  platform::SceneObject& eye = platform::SceneObject::Create("Eye");
  eye.Transform().SetPosition({0, 5.6f, -4.6f});
  eye.Transform().LookAt({0, 0.3f, 0.5f});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.backgroundColor = {0.1f, 0.12f, 0.15f, 1};
  Draw();
  Keep("impostor_beside_template");

  auto lookAt = [&](Vector3 p) {
    const Vector3 s = camera.WorldToScreenPoint(p);
    return Pixel(int(s.x), int(s.y));
  };
  const Color32 groundColour{112, 160, 96, 255};
  EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight - 1), groundColour, 3)) << "the ground fills the view";
  EXPECT_TRUE(Near(lookAt({0, 0, 0}), groundColour, 3)) << "between the two";

  // Points on the template's roof slopes and tree top, and where the impostor's picture shows them.
  const Vector3 eastSlope{0.3f, 1.1f, 0};
  const Vector3 westSlope{-0.3f, 1.1f, 0};
  const Vector3 treeTop{0, 1.35f, 1.5f};
  struct Seen {
    Color32 east, west, tree;
  };
  auto seen = [&](float x, float lift) {
    auto at = [&](Vector3 p) { return lookAt({x + p.x, lift < 0 ? p.y : lift, p.z}); };
    return Seen{at(eastSlope), at(westSlope), at(treeTop)};
  };
  const Seen model = seen(kTemplateX, -1);
  const Seen picture = seen(kImpostorX, 0.05f);
  for (const Seen& s : {model, picture}) {
    // The light comes from the east (+x): that slope is the brighter one; both are the roof's red.
    EXPECT_GT(s.east.r, s.west.r + 30);
    EXPECT_TRUE(s.east.r > s.east.g && s.east.g > s.east.b);
    EXPECT_TRUE(s.west.r > s.west.g && s.west.g >= s.west.b);
    EXPECT_TRUE(s.tree.g > s.tree.r && s.tree.g > s.tree.b && s.tree.g < 150) << "the tree, darker than the grass";
  }
  // The picture was lit as the scene lights the template, so they match.
  EXPECT_TRUE(Near(picture.east, model.east, 16));
  EXPECT_TRUE(Near(picture.west, model.west, 16));
  EXPECT_TRUE(Near(picture.tree, model.tree, 16));
}

}  // namespace
