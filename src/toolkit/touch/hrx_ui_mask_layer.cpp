/*
 * Keeps the invisible graphic's raycast flag equal to the layer's click blocking, and on the first
 * frame covers the screen if asked and moves the layer behind its siblings.
 */
#include "toolkit/touch/hrx_ui_mask_layer.h"

#include <cmath>

#include "platform/core/run_local.h"
#include "platform/render/display.h"

namespace HRX::UI {
namespace {

platform::RunLocal<platform::Handle<HRXUIMaskLayer>> gGlobalBlockClick;

}  // namespace

HRXUIMaskLayer* HRXUIMaskLayer::m_GlobalBlockClick() { return gGlobalBlockClick->Get(); }
void HRXUIMaskLayer::SetGlobalBlockClick(HRXUIMaskLayer* layer) { *gGlobalBlockClick = layer; }

void HRXUIMaskLayer::OnCreate() {
  Raycast().raycastTarget = mBlockClick;
}

// Adds the graphic only when the object has none, so repeated calls share one.
HRXEmpty4Raycast& HRXUIMaskLayer::Raycast() {
  if (auto* graphic = Owner().GetComponent<HRXEmpty4Raycast>()) return *graphic;
  return Owner().AddComponent<HRXEmpty4Raycast>();
}

void HRXUIMaskLayer::SetBlockClick(bool block) {
  mBlockClick = block;
  Raycast().raycastTarget = block;
}

platform::Vector2 HRXUIMaskLayer::FullScreenSize(int screenWidth, int screenHeight) {
  // A screen without a positive size gets the reference size, which also avoids dividing by zero
  // below.
  if (screenWidth <= 0 || screenHeight <= 0) return kReferenceSize;
  const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  const float reference = kReferenceSize.x / kReferenceSize.y;
  if (aspect == reference) return kReferenceSize;
  // Only the longer side grows: a 2000 x 1000 screen has aspect 2 and gives 2160 x 1080, while a
  // square one gives 1920 x 1920.
  if (aspect > reference) return {std::floor(aspect * kReferenceSize.y), kReferenceSize.y};
  return {kReferenceSize.x, std::floor(kReferenceSize.x / aspect)};
}

void HRXUIMaskLayer::OnFirstFrame() {
  if (isForceFullScreen) {
    if (auto* rect = dynamic_cast<platform::UiRect*>(&Transform())) {
      rect->SetSizeDelta(FullScreenSize(platform::Screen::Width(), platform::Screen::Height()));
    }
  }
  Transform().SetAsFirstSibling();
}

}  // namespace HRX::UI

namespace Framework::Script::UI {
HRX_REGISTER(HRXMapBlock);
}  // namespace Framework::Script::UI

namespace HRX {
HRX_REGISTER(TouchIgnore);
}  // namespace HRX
