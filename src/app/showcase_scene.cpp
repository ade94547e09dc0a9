/*
 * Builds a fixed scene in one pass under a root object named "Showcase": camera, sky and light
 * first, then coloured boxes, and last the mover on the cart. The sky setter's prototype is the
 * one object made outside the root, and it is destroyed once its clone exists. Block returns the
 * object it makes, which is how the posts' transforms reach the cart's mover.
 */
#include "app/showcase_scene.h"

#include "framework/scene_utils/move.h"
#include "framework/scene_utils/set_sky_box.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace hrx::app {
namespace {

using platform::Color;
using platform::Vector3;

platform::SceneObject& Block(const char* name, platform::Transform* parent, Vector3 at, Vector3 size, Color colour) {
  auto& object = platform::SceneObject::Create(name, parent);
  object.Transform().SetLocalPosition(at);
  object.Transform().SetLocalScale(size);
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &platform::Mesh::Cube();
  // The colour goes into a copy because the default material is shared: setting it there would
  // recolour whatever else draws with it.
  auto& material = platform::Material::Copy(platform::DefaultMaterials::Lit());
  material.SetColor(colour);
  renderer.material = &material;
  return object;
}

}  // namespace

void BuildShowcaseScene() {
  auto& root = platform::SceneObject::Create("Showcase");
  auto& camera = platform::SceneObject::Create("Camera", &root.Transform());
  camera.SetTag("MainCamera");
  camera.Transform().SetLocalPosition({0, 5, -10});
  camera.Transform().SetLocalEulerAngles({14, 0, 0});
  auto& view = camera.AddComponent<platform::Camera>();
  view.clearFlags = platform::CameraClear::kSkybox;
  camera.AddComponent<platform::Skybox>();

  // The sky material reaches the camera through the scene's own sky setter, as in the game's scenes.
  auto& sky = platform::Material::Create(*platform::Shader::Find("Skybox/Gradient"), "ShowcaseSky");
  sky.SetColor("_SkyColor", Color::FromBytes(86, 141, 214));
  sky.SetColor("_HorizonColor", Color::FromBytes(214, 228, 240));
  sky.SetColor("_GroundColor", Color::FromBytes(120, 128, 112));
  // The material is set before cloning so that the clone carries it. Destroying the prototype at
  // once leaves a single sky setter in the scene, the one under the root.
  auto& prototype = platform::SceneObject::Create("Sky");
  prototype.AddComponent<HRX::SetSkyBox>().material = &sky;
  platform::SceneObject::Clone(prototype, &root.Transform(), "Sky");
  platform::SceneObject::DestroyImmediate(&prototype);

  auto& light = platform::SceneObject::Create("Directional Light", &root.Transform());
  light.Transform().SetLocalEulerAngles({50, -30, 0});
  light.AddComponent<platform::Light>().intensity = 0.9f;
  platform::RenderSettings::SetAmbientLight({0.38f, 0.40f, 0.45f, 1});

  // A block's height is centred on its position, so y is chosen from the size: the ground's top is
  // at -0.25 + 0.5 / 2 = 0, and the keep's base at 1.5 - 3 / 2 = 0. A new height needs a new y as
  // well.
  Block("Ground", &root.Transform(), {0, -0.25f, 6}, {30, 0.5f, 40}, Color::FromBytes(112, 160, 96));
  Block("Keep", &root.Transform(), {-3.5f, 1.5f, 6}, {2.5f, 3, 2.5f}, Color::FromBytes(196, 150, 108));
  Block("Tower", &root.Transform(), {3.5f, 2.5f, 8}, {1.5f, 5, 1.5f}, Color::FromBytes(176, 176, 190));
  auto& from = Block("Post A", &root.Transform(), {-3, 0.5f, 1}, {0.4f, 1, 0.4f}, Color::FromBytes(90, 70, 60));
  auto& to = Block("Post B", &root.Transform(), {3, 0.5f, 1}, {0.4f, 1, 0.4f}, Color::FromBytes(90, 70, 60));
  auto& cart = Block("Cart", &root.Transform(), {-3, 0.5f, 1}, {1, 0.8f, 0.8f}, Color::FromBytes(220, 90, 70));
  // The cart is created at Post A's position and the posts differ only in x, so the path is a
  // straight 6 units from -3 to 3. The mover is given the posts' transforms, not copies of their
  // positions.
  cart.AddComponent<HRX::Move>().SetInfo(&from.Transform(), &to.Transform(), 4, nullptr, nullptr);
}

}  // namespace hrx::app
