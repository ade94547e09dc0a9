// The clips of the sample models, made in code for the model's animator when it has no states of its own: a gun's
// kick ("<gun>_shot") and a figure's "standby", "run" and "attack". Every figure clip also holds each part's rest
// position, so that a rag doll that fell apart stands up again when its animator runs again. Main thread only.
#pragma once

#include <string>

#include "platform/scene/scene_object.h"

namespace mq::ZedozeVezu {

class ModelClips : public platform::Behaviour {
  HRX_OBJECT(ModelClips, platform::Behaviour, "mq::ZedozeVezu::ModelClips")

 public:
  static void Describe(platform::Type<ModelClips>& type);

  // "gun" or "figure".
  std::string kind = "figure";
  // The gun's shot state; the game plays the gun object's name + "_shot".
  std::string shotState;

 private:
  void OnCreate() override;
};

}  // namespace mq::ZedozeVezu
