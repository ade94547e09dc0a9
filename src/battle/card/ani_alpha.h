// Drives a card's transparency from an animated value: each frame the card's sprite meshes, sprites, meshes and
// skinned meshes take `alpha` (particles keep theirs).
#pragma once

#include "battle/card/card.h"
#include "platform/scene/scene_object.h"

class AniAlpha : public platform::Behaviour {
  HRX_OBJECT(AniAlpha, platform::Behaviour, "AniAlpha")

 public:
  static void Describe(platform::Type<AniAlpha>& type);

  float alpha = 1;
  platform::Handle<War::Battle::Card> card;

 private:
  void OnFrame() override;
};
