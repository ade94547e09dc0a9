/*
 * Joins the type registry's per-library lists with the loaded modules, matching the two by the
 * library's base address, and looks types up by name in the result. Nothing is cached: each
 * Loaded() call, and so each Assemblies::FindType, builds the list afresh and reflects the modules
 * loaded at that moment.
 */
#include "platform/modules/assemblies.h"

#include <dlfcn.h>

#include <filesystem>

namespace platform {

namespace detail {
// The base addresses of every module mapped in this process (modules.cpp).
bool IsModuleLibrary(const void* base);
const void* ModuleLibraryBase(const Module& module);
}  // namespace detail

namespace {

// Cuts at the first ".so", so a version suffix goes too: "libfoo.so.1" becomes "foo".
std::string LibraryName(const std::string& file) {
  std::string name = std::filesystem::path(file).filename().string();
  if (name.starts_with("lib")) name.erase(0, 3);
  if (const auto so = name.find(".so"); so != std::string::npos) name.resize(so);
  return name;
}

}  // namespace

bool Assemblies::FullNameIs(const TypeInfo& type, std::string_view typeName) {
  return type.name == typeName || type.DottedName() == typeName;
}

const TypeInfo* Assembly::FindType(std::string_view typeName) const {
  for (const TypeInfo* type : types) {
    if (type->ShortName() == typeName || Assemblies::FullNameIs(*type, typeName)) return type;
  }
  return nullptr;
}

std::vector<Assembly> Assemblies::Loaded() {
  const auto libraries = TypeRegistry::Libraries();
  std::vector<Assembly> out;
  for (const auto& library : libraries) {
    // Module libraries are left to the second loop; otherwise their types would be listed twice.
    if (detail::IsModuleLibrary(library.base)) continue;
    out.push_back({LibraryName(library.file), nullptr, library.types});
  }
  for (const Module* module : Modules::Loaded()) {
    Assembly assembly{std::string(module->Name()), module, {}};
    // A module whose base matches no registered library is still listed, with no types.
    const void* base = detail::ModuleLibraryBase(*module);
    for (const auto& library : libraries) {
      if (library.base == base) assembly.types = library.types;
    }
    out.push_back(std::move(assembly));
  }
  return out;
}

const TypeInfo* Assemblies::FindType(std::string_view typeName) {
  for (const auto& assembly : Loaded()) {
    if (const TypeInfo* type = assembly.FindType(typeName)) return type;
  }
  return nullptr;
}

}  // namespace platform
