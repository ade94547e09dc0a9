// What an updatable logic module tells the loader about itself. A module is a shared library that exports one C
// function, `HrxModuleDescription`, returning a pointer to a description that lives as long as the module. The
// description is versioned: the loader refuses a module whose `abiVersion` differs from its own or whose `size` is
// smaller than the first description of that version, so fields may only ever be added at the end. A field past
// the `size` a module was built with is absent for that module (ModuleDescriptionHas).
//
// A module names its types and their public static methods (the way code outside the module reaches into it by
// name), at most one entry: the type and method that start the module's logic, and the classes whose instances the
// client may make by name (ModuleClassDescription).
//
//   extern "C" HRX_MODULE_EXPORT const platform::ModuleDescription* HrxModuleDescription() { return &kDescription; }
#pragma once

#include <cstddef>
#include <cstdint>

#define HRX_MODULE_EXPORT __attribute__((visibility("default")))

namespace platform {

inline constexpr std::uint32_t kModuleAbiVersion = 1;
inline constexpr const char* kModuleDescriptionSymbol = "HrxModuleDescription";
// The name the game's main logic module carries in its description; classes named without a module are looked up
// there.
inline constexpr const char* kMainModuleName = "HRX.Logic";

extern "C" {

// A public static method without parameters.
struct ModuleMethodDescription {
  const char* name;
  void (*call)();
};

struct ModuleTypeDescription {
  const char* name;  // with its namespace, "Game.Main"
  const ModuleMethodDescription* methods;
  std::uint32_t methodCount;
};

// The module's entry: the type that holds the entry method, and the method's name.
struct ModuleEntryDescription {
  const char* typeName;
  const char* methodName;
};

// A class that the client may make instances of. `kind` names the client's base class that the instances derive
// from ("HRX.Map.MapPluginLayerBase"); `create` makes one and returns it as a pointer to that base, which the caller
// owns from then on. A class that is only described (never made here) has a null `create`.
struct ModuleClassDescription {
  const char* name;  // with its namespace, "Game.MarkerLayer"
  const char* kind;
  void* (*create)();
};

struct ModuleDescription {
  std::uint32_t abiVersion;  // kModuleAbiVersion of the module's build
  std::uint32_t size;        // sizeof(ModuleDescription) of the module's build
  const char* name;
  const ModuleTypeDescription* types;
  std::uint32_t typeCount;
  const ModuleEntryDescription* entry;  // null: the module has no entry
  // Added later: absent in descriptions whose size ends before them.
  const ModuleClassDescription* classes;
  std::uint32_t classCount;
};

// The size of the first description of this version; a module's description is never shorter.
inline constexpr std::uint32_t kModuleDescriptionMinSize =
    static_cast<std::uint32_t>(offsetof(ModuleDescription, entry) + sizeof(ModuleDescription::entry));

using ModuleDescriptionFunction = const ModuleDescription* (*)();

}  // extern "C"

// Whether a description of that size carries the field that ends at `end` (offsetof + sizeof of the field).
constexpr bool ModuleDescriptionHas(const ModuleDescription& description, std::size_t end) {
  return description.size >= end;
}
inline constexpr std::size_t kModuleClassesEnd = offsetof(ModuleDescription, classCount) + sizeof(std::uint32_t);

}  // namespace platform
