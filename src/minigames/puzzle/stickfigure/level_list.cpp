/*
 * Fills the level buttons and flips the light, sending both changes through the DataManager passed
 * in, whose record is written to disk on the spot.
 */
#include "minigames/puzzle/stickfigure/level_list.h"

namespace mq::KRTHuoChaiRen {

void ChooseLevelUI::RefreshButton(std::size_t levelCount, DataManager& data, std::function<void()> clickSound,
                                  std::function<void()> hide) {
  if (!hasLevelItem) return;
  for (std::size_t i = 0; i < levelCount; ++i) {
    if (i >= buttons.size()) buttons.emplace_back();
    LevelButton& button = buttons[i];
    button.label = std::to_string(i + 1);
    // Captured by value: the buttons keep these callbacks after RefreshButton has returned.
    button.onClick = [clickSound, hide] {
      if (clickSound) clickSound();
      if (hide) hide();
    };
    button.passedSprite = true;
    button.tickShown = false;
    button.heartShown = false;
    data.SaveData();
  }
}

void LightSwitch::ChangeLight(DataManager& data, const std::function<void()>& clickSound) {
  bLight = !bLight;
  // The record is changed first because SaveData writes whatever GetData holds.
  data.GetData().bLight = bLight;
  data.SaveData();
  if (clickSound) clickSound();
}

}  // namespace mq::KRTHuoChaiRen
