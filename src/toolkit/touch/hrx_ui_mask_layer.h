// The full-screen layer behind a screen's UI that catches touches and says whether a touch on it may still click or
// drag the map below: by two flags, or per touch position by two tests. It catches touches through an invisible
// graphic on the same object (HRXEmpty4Raycast); a layer that does not block clicks turns that graphic's raycasts
// off, so touches fall through to whatever lies below. Beside it: a marker for UI elements that block map clicks and
// drags, and a raycast filter that makes an element transparent to touches. Main thread only.
#pragma once

#include <functional>

#include "platform/math/math.h"
#include "platform/reflect/type.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace HRX::UI {

// A UI graphic that draws nothing and only catches raycasts.
class HRXEmpty4Raycast : public platform::Graphic {
  HRX_OBJECT(HRXEmpty4Raycast, platform::Graphic, "HRX::UI::HRXEmpty4Raycast")

 public:
  void PopulateMesh(platform::VertexHelper& vh) const override {}
};

class HRXUIMaskLayer : public platform::Behaviour {
  HRX_OBJECT(HRXUIMaskLayer, platform::Behaviour, "HRX::UI::HRXUIMaskLayer")

 public:
  static constexpr platform::Vector2 kReferenceSize{1920, 1080};

  // Touches on the layer do not count as map clicks; setting it switches the invisible graphic's raycasts with it.
  bool BlockClick() const { return mBlockClick; }
  void SetBlockClick(bool block);
  // Touches on the layer do not drag the map.
  bool BlockDrag = false;

  // When set, they decide BlockDrag and BlockClick per touch position (screen pixels); the touch facade calls them.
  std::function<bool(platform::Vector2)> JudgePostionDrag;
  std::function<bool(platform::Vector2)> JudgePostionClick;
  // Size the layer to cover the screen when it starts.
  bool isForceFullScreen = true;

  // The layer of the touch being judged; set and cleared by the touch facade.
  static HRXUIMaskLayer* m_GlobalBlockClick();
  static void SetGlobalBlockClick(HRXUIMaskLayer* layer);

  // The reference canvas (1920 x 1080) stretched to the screen's aspect on its longer side.
  static platform::Vector2 FullScreenSize(int screenWidth, int screenHeight);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  HRXEmpty4Raycast& Raycast();

  bool mBlockClick = false;
};

}  // namespace HRX::UI

namespace Framework::Script::UI {

// Marks a UI element that blocks map clicks and drags; the map's touch handling reads the flags.
class HRXMapBlock : public platform::Behaviour {
  HRX_OBJECT(HRXMapBlock, platform::Behaviour, "Framework::Script::UI::HRXMapBlock")

 public:
  static void Describe(platform::Type<HRXMapBlock>& type) {
    type.Field("BlockMapClick", &HRXMapBlock::BlockMapClick).Field("BlockMapDrag", &HRXMapBlock::BlockMapDrag);
  }

  bool BlockMapClick = true;
  bool BlockMapDrag = true;
};

}  // namespace Framework::Script::UI

namespace HRX {

// While enabled, pointers pass through the element (and its children) as if it were not there.
class TouchIgnore : public platform::Behaviour, public platform::RaycastFilter {
  HRX_OBJECT(TouchIgnore, platform::Behaviour, "HRX::TouchIgnore")

 public:
  static void Describe(platform::Type<TouchIgnore>& type) { type.Field("isEnable", &TouchIgnore::isEnable); }

  bool isEnable = true;

  bool IsRaycastLocationValid(platform::Vector2, const platform::Camera*) const override { return !isEnable; }
};

}  // namespace HRX
