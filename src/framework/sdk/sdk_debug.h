// The game's facades over the crash-report service (SDKDebug) and the two modules that only take their place in the
// SDK registry (SDKHelper, SDKShare). SDKDebug forwards to the proxy put into SDebug::Proxy::Proxies for the mode,
// once its module exists and only on a device; otherwise nothing happens. A proxy's errors reach the caller. Main
// thread.
#pragma once

#include <exception>
#include <map>
#include <memory>
#include <string>

#include "framework/sdk/sdk_base.h"

namespace HRX {

class SDKDebug : public SDKBase {
 public:
  enum class Mode : std::int32_t { Bugly = 0 };

  SDKDebug() {
    _Order = 1;
    _IdentifyID = "SDKDebug";
  }

  // Makes the module and registers it with SDKMgr; an error on the way is logged and goes no further.
  static void Bootstrap();
  static bool CheckInst();
  static void ResetInstance();

  static void Init(Mode mode, const std::string& appid, bool debugMode = false);
  static void ReportException(Mode mode, const std::string& errName, const std::string& errMsg,
                              const std::string& errStack);
  static void ReportSystemException(Mode mode, const std::exception& e, const std::string& extraMsg);
};

namespace SDebug {

// The base of a crash-report service's proxy; every operation does nothing until a service overrides it.
class Proxy {
 public:
  virtual ~Proxy() = default;
  virtual void Init(const std::string& appid, bool debugMode) {}
  virtual void ReportException(const std::string& errName, const std::string& errMsg, const std::string& errStack) {}
  virtual void ReportSystemException(const std::exception& e, const std::string& extraMsg) {}

  // The proxies of this run by mode, put in directly.
  static std::map<SDKDebug::Mode, std::shared_ptr<Proxy>>& Proxies();
};

}  // namespace SDebug

class SDKHelper : public SDKBase {
 public:
  SDKHelper() {
    _Order = 4;
    _IdentifyID = "SDKHelper";
  }
  static void Bootstrap();
  static bool CheckInst();
};

class SDKShare : public SDKBase {
 public:
  SDKShare() {
    _Order = 8;
    _IdentifyID = "SDKShare";
  }
  static void Bootstrap();
  static bool CheckInst();
};

}  // namespace HRX
