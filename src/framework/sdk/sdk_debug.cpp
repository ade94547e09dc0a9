/*
 * Sends crash reports to the proxy stored for their mode and creates the three modules through one
 * shared template. Target makes the whole decision for a forwarded call, so the public methods
 * only call what it returns. Modules and proxies share one per-run state yet are independent: a
 * proxy may be stored before the SDKDebug module exists and is simply not reached until then.
 */
#include "framework/sdk/sdk_debug.h"

#include "framework/sdk/sdk_mgr.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"

namespace HRX {

namespace {

struct DebugState {
  std::shared_ptr<SDKDebug> debug;
  std::shared_ptr<SDKHelper> helper;
  std::shared_ptr<SDKShare> share;
  std::map<SDKDebug::Mode, std::shared_ptr<SDebug::Proxy>> proxies;
};

platform::RunLocal<DebugState> g_debug;

// The slot and SDKMgr's list each hold a share of the module, so clearing the slot later does not
// take the module out of the registry.
template <typename Module>
void Make(std::shared_ptr<Module>& slot) {
  try {
    auto inst = std::make_shared<Module>();
    slot = inst;
    SDKMgr::RegisterSDK(inst);
  } catch (const std::exception& e) {
    platform::Console::Warning("SDK module bootstrap failed: " + std::string(e.what()));
  }
}

// The proxy a call goes to: none before Bootstrap, inside the editor, or for a mode nobody filled in.
std::shared_ptr<SDebug::Proxy> Target(SDKDebug::Mode mode) {
  if (!SDKDebug::CheckInst() || SDKMgr::InEditor()) return nullptr;
  const auto& proxies = SDebug::Proxy::Proxies();
  auto found = proxies.find(mode);
  // The shared copy keeps the proxy alive through its call even if that call replaces the map
  // entry. A null stored for the mode is skipped just like a missing one.
  return found == proxies.end() ? nullptr : found->second;
}

}  // namespace

void SDKDebug::Bootstrap() { Make(g_debug->debug); }
bool SDKDebug::CheckInst() { return g_debug->debug != nullptr; }
void SDKDebug::ResetInstance() { g_debug->debug.reset(); }

void SDKDebug::Init(Mode mode, const std::string& appid, bool debugMode) {
  if (const auto proxy = Target(mode)) proxy->Init(appid, debugMode);
}

void SDKDebug::ReportException(Mode mode, const std::string& errName, const std::string& errMsg,
                               const std::string& errStack) {
  if (const auto proxy = Target(mode)) proxy->ReportException(errName, errMsg, errStack);
}

void SDKDebug::ReportSystemException(Mode mode, const std::exception& e, const std::string& extraMsg) {
  if (const auto proxy = Target(mode)) proxy->ReportSystemException(e, extraMsg);
}

std::map<SDKDebug::Mode, std::shared_ptr<SDebug::Proxy>>& SDebug::Proxy::Proxies() { return g_debug->proxies; }

void SDKHelper::Bootstrap() { Make(g_debug->helper); }
bool SDKHelper::CheckInst() { return g_debug->helper != nullptr; }
void SDKShare::Bootstrap() { Make(g_debug->share); }
bool SDKShare::CheckInst() { return g_debug->share != nullptr; }

}  // namespace HRX
