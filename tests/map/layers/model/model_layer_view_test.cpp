// A model layer drawn: on a map of the editing tool, one object shows its template and one flagged object its
// template's picture on the impostor quad; both go when the viewport leaves them. Kept as screenshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gfx_test.h"
#include "map/core/model/model.h"
#include "map/core/model/model_template.h"
#include "map/core/model/model_template_render_to_texture.h"
#include "map/core/model/render_object_to_texture.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "map/layers/model/model_layer.h"
#include "map_runtime_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace {

using namespace HRX::Map;
using hrx::test::Near;
using platform::Color;
using platform::Color32;
using platform::Vector3;

constexpr const char* kHut = "Map/hut.mdl";
const Color kWalls = Color::FromBytes(222, 196, 150);
const Color kRoof = Color::FromBytes(178, 84, 60);
// Has the same bytes as grassColour in the test, which compares drawn pixels against it; change
// both together.
const Color kGrass = Color::FromBytes(112, 160, 96);

// The hut: cream walls a metre high under a red roof slab, on a 1.2 m square.
class HutResources : public hrx::test::FakeMapResources {
 public:
  // The walls are centred at 0.5 and reach from 0 to 1 m; the roof slab, 0.2 m thick and centred
  // at 1.1, sits on them and ends at 1.2 m, the height at which the test samples the roof.
  platform::SceneObject* LoadGameObject(const std::string& path) override {
    platform::SceneObject& root = platform::SceneObject::Create(path);
    Part(root, {0, 0.5f, 0}, {1, 1, 1}, kWalls);
    Part(root, {0, 1.1f, 0}, {1.2f, 0.2f, 1.2f}, kRoof);
    return &root;
  }

 private:
  static void Part(platform::SceneObject& parent, Vector3 at, Vector3 size, Color colour) {
    platform::SceneObject& part = platform::SceneObject::Create("Part", &parent.Transform());
    part.Transform().SetLocalPosition(at);
    part.Transform().SetLocalScale(size);
    auto& renderer = part.AddComponent<platform::MeshRenderer>();
    renderer.mesh = platform::Mesh::Cube();
    auto& material = platform::Material::Create(*platform::Shader::Find("Lit/Diffuse"));
    material.SetColor(colour);
    renderer.material = material;
  }
};

class ModelLayerViewTest : public hrx::test::MapRuntimeFixture<hrx::test::GfxTest> {
 protected:
  void SetUp() override {
    MapRuntimeFixture::SetUp();
    MapModuleResourceMgr::SetResourceManagerImpl(&huts);
  }
  // The test makes its map itself instead of going through MapManager, so it must unload it here,
  // while the runtime of the base fixture still stands. The check covers a test that ended before
  // making one.
  void TearDown() override {
    if (map) map->Unload();
    map.reset();
    MapRuntimeFixture::TearDown();
  }

  HutResources huts;
  std::unique_ptr<Map> map;
};

TEST_F(ModelLayerViewTest, ModelsAndPicturesWhereTheMapLooks) {
  map = std::make_unique<Map>("edit", Vector3(0, 0, 0), true, nullptr);
  auto data = hrx::test::SmallMap(100, 100);
  map->Load(*data, nullptr, {0, 0, 0}, {});
  data->OnDestroy();
  // The rectangle is the roof's 1.2 m square around the hut's origin, so a hut at x = 3 covers 2.4
  // to 3.6.
  ModelTemplate* hut = map->AddModelTemplate(kHut, {-0.6f, -0.6f, 1.2f, 1.2f}, false, {}, {}, nullptr, 0, false);
  ASSERT_NE(hut, nullptr);
  ModelLayer* layer = map->CreateModelLayer("LayerHuts", 100, 100, true, 0);
  ASSERT_NE(layer, nullptr);
  // Must be set before the objects are added: an object added after loading gets its view at once
  // only if it lies in the map's viewport. Both huts, at x = 3 and x = 6, fall within 0 to 10.
  map->viewport = {0, 0, 10, 10};
  const auto add = [&](std::int32_t id, Vector3 at, std::uint32_t flag) {
    return layer->layerData()->AddObjectData(
        std::make_shared<ModelData>(id, flag, at, platform::IdentityQuaternion(), Vector3{1, 1, 1}, hut, true));
  };
  ASSERT_TRUE(add(1, {3, 0, 3}, 0));
  ASSERT_TRUE(add(2, {6, 0, 3}, kUseRenderTextureModel));

  platform::SceneObject* model = map->GetMapObjectGameObject(1);
  platform::SceneObject* picture = map->GetMapObjectGameObject(2);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(model->Name(), kHut);
  EXPECT_EQ(picture->Name(), ModelTemplateRenderToTextureGameObjectManager::kObjectName);
  EXPECT_EQ(picture->Transform().Parent(), &layer->gameObject()->Transform());
  EXPECT_NE(map->view()->modelTemplateRenderToTextureGameObjectManager()->GetRenderTexture(hut->id()), nullptr);

  // The scene's sun as warm as the pictures' own light and from the same side, kept off the picture layer.
  platform::RenderSettings::SetAmbientLight(Color::FromBytes(50, 52, 60));
  auto& sunObject = platform::SceneObject::Create("Sun");
  sunObject.Transform().SetLocalEulerAngles({66.7f, -56.3f, 16.7f});
  auto& sun = sunObject.AddComponent<platform::Light>();
  sun.color = Color::FromBytes(233, 212, 166);
  // Clears the one bit of the picture layer and leaves the others set, so this light does not add
  // to the pictures' own.
  sun.cullingMask = ~(1u << RenderObjectToTexture::RenderLayer());
  platform::SceneObject& ground = platform::SceneObject::Create("Ground");
  // The slab is 0.1 m thick, so a centre at -0.05 puts its top at height 0, where the huts stand.
  ground.Transform().SetPosition({50, -0.05f, 50});
  ground.Transform().SetLocalScale({200, 0.1f, 200});
  auto& groundRenderer = ground.AddComponent<platform::MeshRenderer>();
  groundRenderer.mesh = platform::Mesh::Cube();
  // Unlit, so the grass reaches the screen in its own colour whatever the sun does, and can be
  // compared with fixed bytes.
  auto& grass = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"));
  grass.SetColor(kGrass);
  groundRenderer.material = grass;
  platform::SceneObject& eye = platform::SceneObject::Create("Eye");
  // At x = 4.5 the camera is midway between the two huts, so model and picture are seen from
  // matching angles.
  eye.Transform().SetPosition({4.5f, 7, -1});
  eye.Transform().LookAt({4.5f, 0, 3});
  auto& camera = eye.AddComponent<platform::Camera>();
  camera.backgroundColor = {0.1f, 0.12f, 0.15f, 1};
  // Reads the pixel a world point projects to. It shows the frame drawn last, so Draw must come
  // before it.
  const auto seen = [&](Vector3 p) {
    const Vector3 s = camera.WorldToScreenPoint(p);
    return Pixel(int(s.x), int(s.y));
  };
  const Color32 grassColour{112, 160, 96, 255};

  Draw();
  Keep("model_layer_model_and_picture");
  const Color32 roof = seen({3, 1.2f, 3});
  // The picture is flat and lies close to the ground, so its roof is sampled at 0.05 m and not at
  // the model's 1.2 m.
  const Color32 roofPicture = seen({6, 0.05f, 3});
  // Red above green above blue holds for the roof's 178, 84, 60 but fails for the grass's 112,
  // 160, 96, so a hut that was not drawn is caught.
  for (const Color32 c : {roof, roofPicture}) EXPECT_TRUE(c.r > c.g && c.g > c.b) << "the red roof";
  // The picture's own light falls on the flat roof from straight above: a little brighter than the sun's.
  EXPECT_TRUE(Near(roofPicture, roof, 32)) << "the picture shows the roof much as the model does";
  // The huts end at x = 3.6 and start again at 5.4, so the ground at 4.5 must show through, free
  // of the picture's quad.
  EXPECT_TRUE(Near(seen({4.5f, 0, 3}), grassColour, 3)) << "between the two";

  // Out of view, both give their scene objects back and nothing is drawn where they stood.
  layer->UpdateViewport({400, 400, 10, 10}, 0);
  // The objects are still in the layer; only the scene objects of their views are gone.
  EXPECT_EQ(map->GetMapObjectGameObject(1), nullptr);
  EXPECT_EQ(map->GetMapObjectGameObject(2), nullptr);
  Draw();
  Keep("model_layer_out_of_view");
  // Sampled at ground height, as the grass itself should now be visible at the spots where the
  // huts stood.
  EXPECT_TRUE(Near(seen({3, 0, 3}), grassColour, 3));
  EXPECT_TRUE(Near(seen({6, 0, 3}), grassColour, 3));
}

}  // namespace
