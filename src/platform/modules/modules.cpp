#include "platform/modules/modules.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/assets/hash128.h"
#include "platform/core/run_local.h"
#include "platform/io/files.h"
#include "platform/modules/trusted_files.h"
#include "platform/reflect/type.h"

namespace platform {

namespace {

constexpr std::string_view kPrivateFolderName = "Modules";

struct ModulesState {
  std::vector<std::unique_ptr<Module>> loaded;
};
RunLocal<ModulesState> g_modules;

struct MappedLibrary {
  void* library = nullptr;
  std::filesystem::path file;
  const void* base = nullptr;  // where the library is mapped
};

// Libraries mapped in this process, by content hash. Never unmapped: see the header. A run that loads bytes mapped
// by an earlier run gets that mapping, so a module's types are registered once for the process.
std::unordered_map<std::string, MappedLibrary>& MappedLibraries() {
  static std::unordered_map<std::string, MappedLibrary> mapped;
  return mapped;
}

// The last part of a source name, reduced to characters that are safe in a file name.
std::string FileStem(std::string_view source) {
  if (const auto slash = source.find_last_of("/\\"); slash != std::string_view::npos) source.remove_prefix(slash + 1);
  std::string stem;
  for (const char c : source) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (c == '.') break;
    stem += plain ? c : '_';
  }
  return stem.empty() ? std::string("module") : stem;
}

[[noreturn]] void Refuse(std::string_view source, const std::string& why) {
  throw ModuleError("The module " + std::string(source) + " cannot be loaded: " + why);
}

std::filesystem::path PreparePrivateFolder(std::string_view source) {
  const auto folder = Modules::PrivateFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) Refuse(source, "the folder " + folder.string() + " cannot be made: " + ec.message());
  // Made by us: keep it ours alone. A folder that someone else made is not touched and fails the check below.
  struct stat st;
  if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & 07777) != 0700) {
    ::chmod(folder.c_str(), 0700);
  }
  if (auto reason = UntrustedFolderReason(folder); !reason.empty()) Refuse(source, reason);
  return folder;
}

// Writes the private copy as a new read-only file. An older file of the same name (same name and hash, from an
// earlier start) is replaced, so what is mapped is always what was just checked.
void WritePrivateCopy(std::string_view source, const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  ::unlink(file.c_str());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) Refuse(source, "the private copy " + file.string() + " cannot be made: " + std::strerror(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool ok = written == bytes.size() && ::fsync(fd) == 0 && ::fchmod(fd, 0500) == 0;
  ::close(fd);
  if (!ok) {
    ::unlink(file.c_str());
    Refuse(source, "the private copy " + file.string() + " cannot be written");
  }
}

const MappedLibrary& MapLibrary(std::string_view source, const std::string& hash, std::span<const std::uint8_t> bytes) {
  auto& mapped = MappedLibraries();
  if (auto it = mapped.find(hash); it != mapped.end()) return it->second;
  const auto folder = PreparePrivateFolder(source);
  const auto file = folder / (FileStem(source) + "-" + hash + ".so");
  WritePrivateCopy(source, file, bytes);
  if (auto reason = UntrustedFileReason(file); !reason.empty()) Refuse(source, reason);
  ::dlerror();
  void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = ::dlerror();
    Refuse(source, std::string("it is not a library that can be mapped here: ") + (why ? why : "unknown reason"));
  }
  const void* base = nullptr;
  if (void* symbol = ::dlsym(library, kModuleDescriptionSymbol)) base = TypeRegistry::LibraryOf(symbol);
  return mapped[hash] = MappedLibrary{library, file, base};
}

const ModuleDescription& DescriptionOf(std::string_view source, void* library) {
  ::dlerror();
  void* symbol = ::dlsym(library, kModuleDescriptionSymbol);
  if (!symbol) Refuse(source, std::string("it exports no ") + kModuleDescriptionSymbol);
  const auto describe = reinterpret_cast<ModuleDescriptionFunction>(symbol);
  const ModuleDescription* description = describe();
  if (!description) Refuse(source, "its description is empty");
  if (description->abiVersion != kModuleAbiVersion) {
    Refuse(source, "its description has version " + std::to_string(description->abiVersion) + ", this client reads " +
                       std::to_string(kModuleAbiVersion));
  }
  if (description->size < kModuleDescriptionMinSize) {
    Refuse(source, "its description is shorter (" + std::to_string(description->size) + " bytes) than version " +
                       std::to_string(kModuleAbiVersion) + " requires");
  }
  if (!description->name || !*description->name) Refuse(source, "its description has no name");
  if (description->typeCount > 0 && !description->types) Refuse(source, "its description lists types it lacks");
  for (std::uint32_t i = 0; i < description->typeCount; ++i) {
    const auto& type = description->types[i];
    if (!type.name || (type.methodCount > 0 && !type.methods)) Refuse(source, "a type of its description is damaged");
    for (std::uint32_t m = 0; m < type.methodCount; ++m) {
      if (!type.methods[m].name || !type.methods[m].call) {
        Refuse(source, std::string("a method of the type ") + type.name + " is damaged");
      }
    }
  }
  if (description->entry && (!description->entry->typeName || !description->entry->methodName)) {
    Refuse(source, "its entry is damaged");
  }
  if (ModuleDescriptionHas(*description, kModuleClassesEnd)) {
    if (description->classCount > 0 && !description->classes) Refuse(source, "its description lists classes it lacks");
    for (std::uint32_t i = 0; i < description->classCount; ++i) {
      const auto& c = description->classes[i];
      if (!c.name || !c.kind) Refuse(source, "a class of its description is damaged");
    }
  }
  return *description;
}

}  // namespace

namespace detail {

bool IsModuleLibrary(const void* base) {
  if (!base) return false;
  for (const auto& [hash, mapped] : MappedLibraries()) {
    if (mapped.base == base) return true;
  }
  return false;
}

const void* ModuleLibraryBase(const Module& module) {
  const auto& mapped = MappedLibraries();
  auto it = mapped.find(module.Hash());
  return it == mapped.end() ? nullptr : it->second.base;
}

}  // namespace detail

const ModuleTypeDescription* Module::FindType(std::string_view typeName) const {
  for (std::uint32_t i = 0; i < description_->typeCount; ++i) {
    if (typeName == description_->types[i].name) return &description_->types[i];
  }
  return nullptr;
}

void (*Module::FindMethod(std::string_view typeName, std::string_view methodName) const)() {
  const auto* type = FindType(typeName);
  if (!type) return nullptr;
  for (std::uint32_t m = 0; m < type->methodCount; ++m) {
    if (methodName == type->methods[m].name) return type->methods[m].call;
  }
  return nullptr;
}

std::span<const ModuleClassDescription> Module::Classes() const {
  if (!ModuleDescriptionHas(*description_, kModuleClassesEnd) || !description_->classes) return {};
  return {description_->classes, description_->classCount};
}

const ModuleClassDescription* Module::FindClass(std::string_view className) const {
  for (const auto& c : Classes()) {
    if (className == c.name) return &c;
  }
  return nullptr;
}

std::filesystem::path Modules::PrivateFolder() { return Paths::PersistentData() / kPrivateFolderName; }

const Module& Modules::Load(std::string_view source, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) Refuse(source, "it has no bytes");
  const std::string hash = Hash128::Of(bytes).ToString();
  auto& state = *g_modules;
  for (const auto& module : state.loaded) {
    if (module->Hash() == hash) return *module;
  }
  const auto& mapped = MapLibrary(source, hash, bytes);
  const auto& description = DescriptionOf(source, mapped.library);
  if (Find(description.name)) Refuse(source, std::string("another module named ") + description.name + " is loaded");
  state.loaded.push_back(std::make_unique<Module>(std::string(source), hash, mapped.file, description));
  return *state.loaded.back();
}

const Module& Modules::LoadFile(const std::filesystem::path& file) {
  if (auto reason = UntrustedFileReason(file); !reason.empty()) Refuse(file.string(), reason);
  auto bytes = ReadFileBytes(file);
  if (!bytes) Refuse(file.string(), "it cannot be read");
  return Load(file.string(), *bytes);
}

std::vector<const Module*> Modules::Loaded() {
  std::vector<const Module*> out;
  if (!g_modules.Exists()) return out;
  for (const auto& module : g_modules->loaded) out.push_back(module.get());
  return out;
}

const Module* Modules::Find(std::string_view name) {
  if (!g_modules.Exists()) return nullptr;
  for (const auto& module : g_modules->loaded) {
    if (module->Name() == name) return module.get();
  }
  return nullptr;
}

}  // namespace platform

namespace platform {

const ModuleClassDescription* Modules::FindClass(std::string_view qualifiedName) {
  const auto comma = qualifiedName.find(',');
  if (comma == std::string_view::npos) return nullptr;
  auto trim = [](std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  };
  const auto className = trim(qualifiedName.substr(0, comma));
  const auto moduleName = trim(qualifiedName.substr(comma + 1));
  const Module* module = Find(moduleName);
  return module && !className.empty() ? module->FindClass(className) : nullptr;
}

}  // namespace platform
