// What an updatable logic module tells the loader about itself. A module is a shared library that exports one C
// function, `HrxModuleDescription`, returning a pointer to a description that lives as long as the module. The
// description is versioned: the loader refuses a module whose `abiVersion` differs from its own or whose `size` is
// smaller than the description it knows, so fields may only ever be added at the end.
//
// A module names its types and their public static methods (the way code outside the module reaches into it by
// name), and at most one entry: the type and method that start the module's logic.
//
//   extern "C" HRX_MODULE_EXPORT const platform::ModuleDescription* HrxModuleDescription() { return &kDescription; }
#pragma once

#include <cstdint>

#define HRX_MODULE_EXPORT __attribute__((visibility("default")))

namespace platform {

inline constexpr std::uint32_t kModuleAbiVersion = 1;
inline constexpr const char* kModuleDescriptionSymbol = "HrxModuleDescription";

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

struct ModuleDescription {
  std::uint32_t abiVersion;  // kModuleAbiVersion of the module's build
  std::uint32_t size;        // sizeof(ModuleDescription) of the module's build
  const char* name;
  const ModuleTypeDescription* types;
  std::uint32_t typeCount;
  const ModuleEntryDescription* entry;  // null: the module has no entry
};

using ModuleDescriptionFunction = const ModuleDescription* (*)();

}  // extern "C"

}  // namespace platform
