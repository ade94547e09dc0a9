/*
 * Exposes the card frame's settings by name to the reflection layer, and makes sure when the
 * object starts that a Card stands beside them.
 */
#include "battle/card/card_config.h"

#include "battle/card/card.h"

namespace War::Battle {

HRX_REGISTER(CardConfig);

void CardConfig::Describe(platform::Type<CardConfig>& type) {
  type.Field("anchor", &CardConfig::anchor)
      .Field("center", &CardConfig::center)
      .Field("size", &CardConfig::size)
      .Field("shifaPoint", &CardConfig::shifaPoint)
      .Field("shoujiPoint", &CardConfig::shoujiPoint)
      .Field("aligment", &CardConfig::aligment);
}

void CardConfig::OnFirstFrame() {
  if (!GetComponent<Card>()) Owner().AddComponent<Card>();
}

}  // namespace War::Battle
