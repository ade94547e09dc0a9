// Gives the sibling camera object "Camera" the sky material chosen in the scene.
#pragma once

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

namespace HRX {

class SetSkyBox : public platform::Behaviour {
  HRX_OBJECT(SetSkyBox, platform::Behaviour, "HRX::SetSkyBox")

 public:
  static void Describe(platform::Type<SetSkyBox>& type) { type.Field("material", &SetSkyBox::material); }

  platform::Handle<platform::Material> material;

 private:
  void OnCreate() override;

  platform::Handle<platform::Skybox> skyBox;
};

}  // namespace HRX
