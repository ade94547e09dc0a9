// Updatable logic modules: shared libraries that come with the content and are loaded while the client runs.
//
// A module is loaded from its bytes. The loader writes them to a private copy, "Modules/<name>-<hash>.so" in the
// persistent data folder (a folder only this user can change; the file read-only), checks the folder and the file,
// and only then maps the library. The module's description (module_description.h) is found through its one exported
// C function and checked against the loader's version before anything of the module is used.
//
// A mapped module stays mapped for the process: its description, its types and whatever it registered must stay
// valid. The list of loaded modules belongs to the run; a later run that loads the same bytes gets the same mapping
// back (from the private copy made then), with the static data the module kept. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/modules/module_description.h"

namespace platform {

// A module that cannot be loaded: its file, folder, library or description. The message says which and why.
class ModuleError : public Error {
 public:
  using Error::Error;
};

class Module {
 public:
  Module(std::string source, std::string hash, std::filesystem::path file, const ModuleDescription& description)
      : source_(std::move(source)), hash_(std::move(hash)), file_(std::move(file)), description_(&description) {}

  // The name in the module's description.
  std::string_view Name() const { return description_->name; }
  // The name the module was loaded under (a resource path or a file).
  const std::string& Source() const { return source_; }
  // The content hash of the module's bytes (32 hexadecimal digits).
  const std::string& Hash() const { return hash_; }
  // The private copy the library was mapped from (in the run that first mapped it).
  const std::filesystem::path& File() const { return file_; }
  const ModuleDescription& Description() const { return *description_; }

  // Null when the module describes no such type.
  const ModuleTypeDescription* FindType(std::string_view typeName) const;
  // A public static method of a described type, or null.
  void (*FindMethod(std::string_view typeName, std::string_view methodName) const)();
  // The module's entry, or null.
  const ModuleEntryDescription* Entry() const { return description_->entry; }
  // The classes the client may make; none for a description from before classes were described.
  std::span<const ModuleClassDescription> Classes() const;
  // Null when the module describes no such class.
  const ModuleClassDescription* FindClass(std::string_view className) const;

 private:
  std::string source_;
  std::string hash_;
  std::filesystem::path file_;
  const ModuleDescription* description_;
};

class Modules {
 public:
  // Loads a module from its bytes; bytes loaded before in this run give the module loaded then. `source` names it
  // in messages and in the private copy's name. Raises
  // ModuleError when the private folder is not trusted, the bytes are not a library that can be mapped here, or the
  // description is missing or of another version.
  static const Module& Load(std::string_view source, std::span<const std::uint8_t> bytes);
  // Loads a module from a file, which must be trusted (trusted_files.h) itself; raises ModuleError otherwise.
  static const Module& LoadFile(const std::filesystem::path& file);
  // The modules loaded in this run, in load order.
  static std::vector<const Module*> Loaded();
  // The loaded module whose description has this name, or null.
  static const Module* Find(std::string_view name);
  // A class by its qualified name, "Namespace.Class, ModuleName": the class of that name in the loaded module of
  // that name. Null when the name has no module part or resolves to nothing.
  static const ModuleClassDescription* FindClass(std::string_view qualifiedName);
  // Where the private copies are kept.
  static std::filesystem::path PrivateFolder();
};

}  // namespace platform
