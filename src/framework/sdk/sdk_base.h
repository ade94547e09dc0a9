// The base of every SDK module: the wrappers around the platform services (analytics, debugging, sharing, login)
// that the service SDKs implement. A module registers itself with SDKMgr, which initialises the modules in ascending
// Order, ticks them each frame, passes on focus and pause changes and releases them in reverse order.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

namespace HRX {

class SDKBase {
 public:
  virtual ~SDKBase() = default;

  std::int32_t Order() const { return _Order; }
  const std::string& IdentifyID() const { return _IdentifyID; }

  virtual void SDKInit() {}
  virtual void SDKUpdate() {}
  virtual void SDKRelease() {}
  virtual void SDKAppFocusChange(bool isFocus) {}
  virtual void SDKAppPauseChange(bool isPause) {}

 protected:
  std::int32_t _Order = 0;  // lower first
  std::string _IdentifyID = "SDKBase";
};

// An action that a module's platform callback queues for the main thread.
struct SDKAction {
  std::function<void(std::any&)> mAction;
  std::any mUserData;

  void Run() {
    if (mAction) mAction(mUserData);
  }
};

}  // namespace HRX
