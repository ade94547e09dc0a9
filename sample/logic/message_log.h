// The map HUD's message log: a recycling list of thousands of lines of mixed heights with inline icons and links,
// which grows as lines arrive, snaps the line nearest its centre onto the centre when the scrolling slows, jumps to
// the newest line and now and then edits a line already shown (its row changes height). A tap on a link is logged
// with the link's name and id. Built in code under the HUD; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace HRX::UI {
class HRXRecyclingListView;
class HRXRecyclingListViewItem;
}  // namespace HRX::UI

namespace Game {

class MessageLog : public platform::Behaviour {
  HRX_OBJECT(MessageLog, platform::Behaviour, "Game::MessageLog")

 public:
  static constexpr int kFirstLines = 3000;
  static constexpr float kSecondsPerLine = 1.5f;

  // The log panel under `hud`, at its lower left.
  static MessageLog& Build(platform::Transform& hud);
  HRX::UI::HRXRecyclingListView* List() const;
  const std::vector<std::string>& Lines() const { return lines_; }
  void AddLine(std::string line);

 private:
  void OnFrame() override;
  HRX::UI::HRXRecyclingListViewItem* Row(HRX::UI::HRXRecyclingListView& list, int index);
  void OnLink(const std::string& name, std::int32_t id);

  std::vector<std::string> lines_;
  platform::Handle<platform::Behaviour> list_;
  float nextLine_ = kSecondsPerLine;
  int arrived_ = 0;
};

}  // namespace Game
