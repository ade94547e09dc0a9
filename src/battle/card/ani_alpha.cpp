/*
 * Pushes an animated alpha value into the card's parts, and does nothing once the card is gone.
 */
#include "battle/card/ani_alpha.h"

HRX_REGISTER(AniAlpha);

void AniAlpha::Describe(platform::Type<AniAlpha>& type) {
  type.Field("alpha", &AniAlpha::alpha).Field("card", &AniAlpha::card);
}

void AniAlpha::OnFrame() {
  if (War::Battle::Card* target = card.Get()) target->SetSpriteAlpha(alpha, War::Battle::Card::kAllLayers);
}
