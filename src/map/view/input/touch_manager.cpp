/*
 * Turns the engine's touches and the mouse wheel into touch records, works out what the UI blocks
 * for each, and feeds the rest to the gestures. EngineInput keeps the records and renews them when
 * the input handler is called. TouchManager passes calls to the installed source, adds the UI
 * flags when a record is first fetched, and does nothing without a source. RawMapMgr::Update ties
 * these together each frame: collect the touches, run the gestures, then update the source.
 */
#include "map/view/input/touch_manager.h"

#include <algorithm>

#include "framework/input/input_mgr.h"
#include "map/view/input/gesture_manager.h"
#include "platform/core/run_local.h"
#include "platform/scene/layers.h"
#include "platform/ui/event_system.h"
#include "toolkit/touch/hrx_ui_mask_layer.h"

namespace HRX::Map {
namespace {

// The wheel's record stands apart from every finger id the engine gives (0 and up) and from a reset record's -1.
constexpr std::int32_t kWheelFingerId = -2;
constexpr float kNoTouchScrollSquared = 1e-10f;

struct TouchState {
  std::vector<platform::RaycastHit> mRaycastRet4UI;
  std::unique_ptr<ITouchManagerImpl> mImpl;
  // Refilled every frame; emptied after the gestures ran, since the records may go at the next input update.
  std::vector<ITouch*> mValidTouches;
};

platform::RunLocal<TouchState> gTouch;

// Looked up once, during static initialisation.
const int mUILayerMask = platform::Layers::NameToLayer("UI");

bool HasScroll(platform::Vector2 delta) { return glm::dot(delta, delta) >= kNoTouchScrollSquared; }

// The mask layer's answer for a touch at `position`; its judge functions, when set, also change the layer.
void debugTouchBlock(UI::HRXUIMaskLayer& layer, platform::Vector2 position, UIFlags& flags) {
  flags.blockClick = false;
  flags.blockDrag = false;
  // Leaves the layer where the tap and drag gestures look for it later in the frame.
  UI::HRXUIMaskLayer::SetGlobalBlockClick(&layer);
  flags.blockClick = layer.BlockClick();
  flags.blockDrag = layer.BlockDrag;
  // A judge function overrides the layer's stored setting, and its answer is written back, so a
  // later BlockClick() call on the layer reflects this position.
  if (layer.JudgePostionDrag) {
    flags.blockDrag = layer.JudgePostionDrag(position);
    layer.BlockDrag = flags.blockDrag;
  }
  if (layer.JudgePostionClick) {
    flags.blockClick = layer.JudgePostionClick(position);
    layer.SetBlockClick(flags.blockClick);
  }
}

}  // namespace

// ---- EngineInput ----

EngineInput::EngineInput() : mSelf(std::make_shared<EngineInput*>(this)) {}

ITouch* EngineInput::GetTouch(std::int32_t index) {
  if (index < 0 || index >= touchCount()) return nullptr;
  return mTouchies[static_cast<std::size_t>(index)].get();
}

void EngineInput::RegisterTouch() {
  // The handler holds a weak reference to a token owned by this object, not a bare pointer. If the
  // source is destroyed while still registered, lock() fails and the handler returns false without
  // touching it.
  std::weak_ptr<EngineInput*> self = mSelf;
  InputMgr::RegisterMultiPointTouch(kHandlerId, [self](const std::vector<platform::Touch>& touches) {
    const auto source = self.lock();
    return source && (*source)->OnTouchStateChanged(touches);
  });
}

void EngineInput::UnRegisterTouch() { InputMgr::UnRegisterMultiPointTouch(kHandlerId); }

EngineTouch* EngineInput::Find(std::int32_t fingerId) {
  for (auto& touch : mTouchies) {
    if (touch->fingerId() == fingerId) return touch.get();
  }
  return nullptr;
}

bool EngineInput::OnTouchStateChanged(const std::vector<platform::Touch>& touches) {
  // Records marked dead by the previous call go now and not when the finger was lifted, so a
  // Release stays readable between two calls. Walking backwards keeps the remaining indices valid
  // while erasing.
  for (std::size_t i = mTouchies.size(); i-- > 0;) {
    if (!mTouchies[i]->alive()) mTouchies.erase(mTouchies.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Each record counts as gone until this call's touches prove otherwise, so a finger that
  // disappears without an ended or cancelled phase is removed on the next call.
  for (auto& touch : mTouchies) touch->setAlive(false);
  for (const platform::Touch& touch : touches) {
    EngineTouch* record = nullptr;
    switch (touch.phase) {
      case platform::TouchPhase::kBegan:
        record = mTouchies.emplace_back(std::make_unique<EngineTouch>(touch.fingerId, MapTouchState::Touch)).get();
        record->setAlive(true);
        break;
      case platform::TouchPhase::kMoved:
      case platform::TouchPhase::kStationary:
        // A moved, held or lifted finger without a record is ignored; records are created by the
        // began phase.
        record = Find(touch.fingerId);
        if (record) {
          record->setState(MapTouchState::Touching);
          record->setAlive(true);
        }
        break;
      case platform::TouchPhase::kEnded:
      case platform::TouchPhase::kCanceled:
        record = Find(touch.fingerId);
        if (record) {
          record->setState(MapTouchState::Release);
          record->setAlive(false);
        }
        break;
    }
    if (record) record->AddPosition(touch.position);
  }
  // Comes after the finger loop because it looks at whether any records are present.
  AddWheelRecord();
  return false;
}

void EngineInput::AddWheelRecord() {
  // Added up on every call, including the pause after a wheel record, so no turn is lost there.
  // With a turn of 1 in two calls running, the first makes a record, the second only adds, and the
  // third makes a record from the stored 1.
  mPendingScroll += platform::Input::MouseScrollDelta();
  if (mWheelLastRun) {
    mWheelLastRun = false;
    return;
  }
  if (!HasScroll(mPendingScroll)) return;
  const platform::Vector2 delta = mPendingScroll;
  // Cleared before the checks below, so a turn that is refused is dropped and does not zoom the
  // map later, once the finger is lifted or the pointer leaves the UI.
  mPendingScroll = {0, 0};
  // A turn while a finger is down, or over UI that keeps the map still, is not the map's.
  if (!mTouchies.empty()) return;
  const platform::Vector2 at = platform::Input::MousePosition();
  if (TouchManager::_GetUIFlags(at).blockDrag) return;
  // Created directly in the Release state: the wheel has no press, and the scroll delta is what
  // tells this record from a lifted finger.
  auto& wheel = *mTouchies.emplace_back(std::make_unique<EngineTouch>(kWheelFingerId, MapTouchState::Release));
  wheel.AddPosition(at);
  wheel.setScrollDelta(delta);
  mWheelLastRun = true;
}

// ---- TouchManager ----

int TouchManager::UILayer() { return mUILayerMask; }

// Takes ownership of the source given; null selects EngineInput.
void TouchManager::Init(std::unique_ptr<ITouchManagerImpl> impl) {
  gTouch->mImpl = impl ? std::move(impl) : std::make_unique<EngineInput>();
}

// Null until Init has run, and the forwarding functions below rely on that check.
ITouchManagerImpl* TouchManager::impl() { return gTouch.Exists() ? gTouch->mImpl.get() : nullptr; }

std::int32_t TouchManager::touchCount() {
  ITouchManagerImpl* source = impl();
  return source ? source->touchCount() : 0;
}

std::int32_t TouchManager::deviceTouchCount() {
  ITouchManagerImpl* source = impl();
  return source ? source->deviceTouchCount() : 0;
}

ITouch* TouchManager::GetTouch(std::int32_t index) {
  ITouchManagerImpl* source = impl();
  ITouch* touch = source ? source->GetTouch(index) : nullptr;
  // The UI ray cast runs on the first fetch, and the debug flag then skips it for this record. The
  // block flags therefore describe where the finger was at that time, and a drag that started on
  // the map is not cut off when it passes over UI.
  if (touch && !touch->debugFlagIsSet()) {
    touch->setDebugFlagIsSet(true);
    const UIFlags flags = _GetUIFlags(touch->position());
    touch->setDebugUIObj(flags.overUI);
    touch->setBlockUIClick(flags.blockClick);
    touch->setBlockUIDrag(flags.blockDrag);
  }
  return touch;
}

void TouchManager::ClearTouches() {
  if (ITouchManagerImpl* source = impl()) source->ClearTouches();
}
void TouchManager::Update() {
  if (ITouchManagerImpl* source = impl()) source->Update();
}
void TouchManager::RegisterTouch() {
  if (ITouchManagerImpl* source = impl()) source->RegisterTouch();
}
void TouchManager::UnRegisterTouch() {
  if (ITouchManagerImpl* source = impl()) source->UnRegisterTouch();
}

void TouchManager::debugGetTouches4Map(std::vector<ITouch*>& list) {
  const std::int32_t count = touchCount();
  for (std::int32_t i = 0; i < count; ++i) {
    ITouch* touch = GetTouch(i);
    // Only a touch blocked for both clicks and drags is left out. One on a layer that blocks
    // clicks but lets drags through still reaches the gestures.
    if (touch && !(touch->blockUIClick() && touch->blockUIDrag())) list.push_back(touch);
  }
}

UIFlags TouchManager::_GetUIFlags(platform::Vector2 position) {
  UIFlags flags;
  // Cleared first, so every early return below leaves no layer from an earlier position behind.
  UI::HRXUIMaskLayer::SetGlobalBlockClick(nullptr);
  if (!platform::EventSystem::Enabled()) return flags;
  std::vector<platform::RaycastHit>& hits = gTouch->mRaycastRet4UI;
  hits.clear();
  hits = platform::EventSystem::RaycastAll(position);
  // Only the first hit counts; objects behind it are not looked at.
  if (hits.empty() || !hits.front().object) return flags;
  flags.overUI = true;
  platform::SceneObject& object = *hits.front().object;
  UI::HRXUIMaskLayer* layer = nullptr;
  // An object is treated as UI by its layer or by having a UiRect transform. Without a mask layer
  // of its own it blocks clicks and drags alike. Other objects block nothing unless they or a
  // parent carry a mask layer.
  const bool uiElement = object.Layer() == mUILayerMask || dynamic_cast<platform::UiRect*>(&object.Transform());
  if (uiElement) {
    layer = object.GetComponent<UI::HRXUIMaskLayer>();
    if (!layer) {
      flags.blockClick = true;
      flags.blockDrag = true;
    }
  } else {
    layer = object.GetComponentInParent<UI::HRXUIMaskLayer>();
  }
  // The layer's own answer decides both flags.
  if (layer) debugTouchBlock(*layer, position, flags);
  return flags;
}

// ---- RawMapMgr ----

void RawMapMgr::Init() { TouchManager::Init(); }

void RawMapMgr::Update() {
  std::vector<ITouch*>& touches = gTouch->mValidTouches;
  touches.clear();
  // Must come before the gestures: besides filling the list, fetching a new touch sets the global
  // mask layer that they read.
  TouchManager::debugGetTouches4Map(touches);
  GestureManager::Update(touches);
  touches.clear();
  TouchManager::Update();
}

MapTouchManagerProxy* MapTouchManagerProxy::Instance() {
  // Created on the first call and shared by all callers.
  static MapTouchManagerProxy proxy;
  return &proxy;
}

}  // namespace HRX::Map
