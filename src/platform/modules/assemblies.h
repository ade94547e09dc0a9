// Types by library: the client's libraries (and the program) in the order the process mapped them, then the logic
// modules loaded in this run in load order, each with the described types it registered. Code that reaches into a
// module it cannot name when compiling (the mini-games into the game logic) finds types here by name. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/modules/modules.h"
#include "platform/reflect/type.h"

namespace platform {

struct Assembly {
  std::string name;                // a module's description name, or a library's file name without "lib" and ".so"
  const Module* module = nullptr;  // null for the client's own libraries
  std::vector<const TypeInfo*> types;

  // The first type whose short name or full name (with "::" or "." between the parts) is `typeName`.
  const TypeInfo* FindType(std::string_view typeName) const;
};

class Assemblies {
 public:
  static std::vector<Assembly> Loaded();
  // Over Loaded() in order: the first assembly's match wins.
  static const TypeInfo* FindType(std::string_view typeName);
  // Whether a type's name is `typeName` in full, "::" or "." between the parts.
  static bool FullNameIs(const TypeInfo& type, std::string_view typeName);
};

}  // namespace platform
