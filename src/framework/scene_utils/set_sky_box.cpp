/*
 * When created, finds "Camera" under its own parent and sets that object's Skybox material; if a
 * link is missing, the sky stays unchanged.
 */
#include "framework/scene_utils/set_sky_box.h"

#include "platform/render/camera.h"

namespace HRX {

HRX_REGISTER(SetSkyBox);

void SetSkyBox::OnCreate() {
  platform::Transform* parent = Owner().Transform().Parent();
  platform::Transform* camera = parent ? parent->Find("Camera") : nullptr;
  skyBox = camera ? camera->Owner().GetComponent<platform::Skybox>() : nullptr;
  platform::Skybox* sky = skyBox.Get();
  if (sky && material) sky->material = material;
}

}  // namespace HRX
