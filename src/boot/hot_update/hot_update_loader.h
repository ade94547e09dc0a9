// The last step of the boot: loads the updatable game logic and hands the client over to it.
//
// HotUpdateLoader reads the module list from the read-only data folder (assembly_list.h), loads each module in list
// order from the bytes that the boot's loader callbacks fetch (normally a text asset of the content, through the
// resource manager), checks the package's metadata images, and calls the entry that the first loaded module with a
// usable HotUpdateEntryAttribute names. Every module must be the very bytes of its bundle as the bundle manifest
// gives them (module_check.h); a development build also takes a main module from the persistent data folder.
//
// Set LoadAsync (and, where wanted, LoadSync) before Initialize. Main thread only; the routine runs on the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/async/task.h"
#include "platform/core/binary_io.h"
#include "platform/modules/modules.h"

namespace Launch {

// Names a module's entry: the type that holds the entry method and the method's name. The method is a public static
// method without parameters. A module carries it at most once, in its description.
class HotUpdateEntryAttribute {
 public:
  HotUpdateEntryAttribute(const platform::ModuleTypeDescription* type, std::string methodName)
      : type_(type), methodName_(std::move(methodName)) {}

  // Null when the module does not describe the type its entry names.
  const platform::ModuleTypeDescription* Type() const { return type_; }
  const std::string& MethodName() const { return methodName_; }
  // The entry method of Type, or null when Type has no public static method of that name.
  void (*Method() const)();

  // The attribute that a loaded module carries, or nullopt.
  static std::optional<HotUpdateEntryAttribute> Of(const platform::Module& module);

 private:
  const platform::ModuleTypeDescription* type_;
  std::string methodName_;
};

class HotUpdateLoader {
 public:
  // Hands the fetched bytes over; not called when there are none.
  using Receive = std::function<void(platform::Bytes bytes)>;
  // The asynchronous module loader: a routine that fetches the bytes of the named module and passes them to receive.
  using AsyncLoad = std::function<platform::Task<>(std::string name, Receive receive)>;
  // The synchronous module loader: the bytes of the named module, empty when there are none.
  using SyncLoad = std::function<platform::Bytes(std::string name)>;

  static const AsyncLoad& LoadAsync();
  static void SetLoadAsync(AsyncLoad load);
  static const SyncLoad& LoadSync();
  static void SetLoadSync(SyncLoad load);

  // The loading routine; the boot awaits it. A module that cannot be obtained or is refused, a damaged list and a
  // failure of the entry method end it with that failure; the modules loaded before stay loaded.
  static platform::Task<> Initialize();
  // Whether an entry of the updatable logic has been called in this run: the client has been handed over.
  static bool EntryCalled();

  // Loads one module from its bytes after checking them against the bundle manifest. Raises platform::ModuleError.
  static const platform::Module& Load(const std::string& name, std::span<const std::uint8_t> bytes);

  // Whether this build takes a main module file from the persistent data folder in place of the content's (a
  // development setting; release builds ignore such a file).
  static bool AllowsMainAssemblyOverride();
};

}  // namespace Launch
