// The stick-figure puzzle's level list and light switch, the two writers of the save file after it is made. The
// list shows a button per level record, each marked passed; choosing one only closes the list (the host picks the
// level). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "minigames/puzzle/stickfigure/save_data.h"

namespace mq::KRTHuoChaiRen {

struct LevelButton {
  std::string label;
  bool passedSprite = false;
  bool tickShown = true;   // child "duihao"
  bool heartShown = true;  // child "xin"
  std::function<void()> onClick;
};

class ChooseLevelUI {
 public:
  // Rebuilds one button per level record, reusing existing ones in order and adding the rest; the record is written
  // once per button. `clickSound` and `hide` run on a button's click.
  void RefreshButton(std::size_t levelCount, DataManager& data, std::function<void()> clickSound,
                     std::function<void()> hide);

  bool hasLevelItem = true;  // without its button template the list shows nothing
  std::vector<LevelButton> buttons;
};

// The root's light switch: starts off with each new root, whatever the file says.
class LightSwitch {
 public:
  // Inverts the switch, stores it in the record and writes the record; the click sound follows.
  void ChangeLight(DataManager& data, const std::function<void()>& clickSound = {});
  bool bLight = false;
};

}  // namespace mq::KRTHuoChaiRen
