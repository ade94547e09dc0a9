/*
 * Runs the loading as one coroutine: Initialize reads the list, awaits the modules one by one,
 * then the metadata images, and last lets CallEntry search the loaded modules. The loader
 * callbacks and the entryCalled flag are shared through g_loader. An exception from the list or a
 * module ends the routine before CallEntry. A list that cannot be fetched is only logged, and
 * CallEntry still runs over whatever modules are loaded.
 */
#include "boot/hot_update/hot_update_loader.h"

#include <filesystem>
#include <memory>

#include "boot/hot_update/assembly_list.h"
#include "boot/hot_update/module_check.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/http/web_request.h"
#include "platform/io/files.h"
#include "platform/modules/metadata_image.h"

#ifndef HRX_MAIN_ASSEMBLY_OVERRIDE
// Off unless the build defines the macro with a nonzero value.
#define HRX_MAIN_ASSEMBLY_OVERRIDE 0
#endif

namespace Launch {

namespace {

struct LoaderState {
  HotUpdateLoader::AsyncLoad loadAsync;
  HotUpdateLoader::SyncLoad loadSync;
  bool entryCalled = false;
};
platform::RunLocal<LoaderState> g_loader;

void LogPaths() {
  platform::Console::Info("Application path -st");
  platform::Console::Info(platform::Paths::ReadOnlyData().string());
  std::error_code ec;  // the app's own folder: where the client's program lies
  // With the error_code form an unreadable link gives an empty path and an empty log line, where
  // the other form would throw and end the boot.
  platform::Console::Info(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string());
  platform::Console::Info(platform::Paths::PersistentData().string());
  platform::Console::Info("Application path -ed");
}

// The main module file in the persistent data folder, when the list entry is the main module's and the file exists.
std::optional<std::filesystem::path> MainAssemblyOverride(const std::string& name) {
  if (name.find(kMainAssemblyFile) == std::string::npos) return std::nullopt;
  auto file = platform::Paths::PersistentData() / kMainAssemblyFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  return file;
}

platform::Task<platform::Bytes> FetchModule(std::string name) {
  // The receive callback shares ownership of this buffer, so it can still write to it if a loader
  // keeps the callback after this routine has ended.
  auto received = std::make_shared<platform::Bytes>();
  if (const auto& loadAsync = HotUpdateLoader::LoadAsync()) {
    co_await loadAsync(name, [received](platform::Bytes bytes) { *received = std::move(bytes); });
  }
  // When both loaders are set, this one runs second and its answer replaces the first, even if it
  // is empty. With neither set the result is empty, which LoadAssemblies turns into an error.
  if (const auto& loadSync = HotUpdateLoader::LoadSync()) *received = loadSync(name);
  co_return std::move(*received);
}

platform::Task<> LoadAssemblies(std::vector<std::string> names) {
  for (const auto& name : names) {
    if (auto file = MainAssemblyOverride(name)) {
      // An override goes to Modules::LoadFile and not through Load, so the manifest check does not
      // apply to it. Where the setting is off, the file only causes a warning and the content's
      // bytes are loaded as usual.
      if (HotUpdateLoader::AllowsMainAssemblyOverride()) {
        platform::Console::Info("Load main assembly override " + file->string());
        platform::Modules::LoadFile(*file);
        continue;
      }
      platform::Console::Warning("The main assembly file " + file->string() +
                                 " is ignored: this build loads the main assembly from the content only");
    }
    platform::Console::Info("[" + name + "]");
    // Awaited inside the loop, so a module is loaded before the next is fetched and the list order
    // holds.
    platform::Bytes bytes = co_await FetchModule(name);
    if (bytes.empty()) throw platform::ModuleError("The module " + name + " has no bytes");
    HotUpdateLoader::Load(name, bytes);
  }
}

platform::Task<> LoadMetadataImages(std::vector<std::string> names) {
  for (const auto& name : names) {
    platform::Console::Info(name);
    const auto file = platform::Paths::ReadOnlyData() / (name + std::string(kMetadataImageExtension));
    auto request = platform::WebRequest::Get(file.string());
    co_await request;
    // A failed fetch is reported as LibraryNotFound. The result is only logged, so unlike a
    // module, an image that does not load leaves the boot running.
    const auto result = request->Succeeded() ? platform::LoadMetadataImage(request->Body())
                                             : platform::MetadataImageResult::LibraryNotFound;
    platform::Console::Info("Load metadata image " + name + ": " + std::string(platform::NameOf(result)));
  }
}

// Takes the first module whose attribute leads to a method and calls no other. Modules without an
// attribute, or whose named type or method is not found, are passed over. If none fits, the
// routine ends normally and EntryCalled stays false.
void CallEntry() {
  for (const auto* module : platform::Modules::Loaded()) {
    const auto attribute = HotUpdateEntryAttribute::Of(*module);
    if (!attribute) continue;
    if (auto method = attribute->Method()) {
      // Set before the call, so the flag reads true inside the entry and stays true if the entry
      // throws.
      g_loader->entryCalled = true;
      method();
      return;
    }
  }
}

}  // namespace

void (*HotUpdateEntryAttribute::Method() const)() {
  if (!type_) return nullptr;
  for (std::uint32_t i = 0; i < type_->methodCount; ++i) {
    if (methodName_ == type_->methods[i].name) return type_->methods[i].call;
  }
  return nullptr;
}

std::optional<HotUpdateEntryAttribute> HotUpdateEntryAttribute::Of(const platform::Module& module) {
  const auto* entry = module.Entry();
  if (!entry) return std::nullopt;
  return HotUpdateEntryAttribute(module.FindType(entry->typeName), entry->methodName);
}

const HotUpdateLoader::AsyncLoad& HotUpdateLoader::LoadAsync() { return g_loader->loadAsync; }
void HotUpdateLoader::SetLoadAsync(AsyncLoad load) { g_loader->loadAsync = std::move(load); }
const HotUpdateLoader::SyncLoad& HotUpdateLoader::LoadSync() { return g_loader->loadSync; }
void HotUpdateLoader::SetLoadSync(SyncLoad load) { g_loader->loadSync = std::move(load); }

bool HotUpdateLoader::EntryCalled() { return g_loader->entryCalled; }

bool HotUpdateLoader::AllowsMainAssemblyOverride() { return HRX_MAIN_ASSEMBLY_OVERRIDE != 0; }

const platform::Module& HotUpdateLoader::Load(const std::string& name, std::span<const std::uint8_t> bytes) {
  // Must come first: it throws on a mismatch, so refused bytes do not reach Modules::Load.
  CheckModuleAgainstManifest(name, bytes);
  return platform::Modules::Load(name, bytes);
}

platform::Task<> HotUpdateLoader::Initialize() {
  LogPaths();
  auto request = platform::WebRequest::Get((platform::Paths::ReadOnlyData() / kAssemblyListFile).string());
  co_await request;
  if (request->Succeeded()) {
    const AssemblyList list = AssemblyList::Parse(request->Body());
    // The list owns its strings, so the response can be released before the modules are loaded.
    request.reset();
    co_await LoadAssemblies(list.assemblies);
    co_await LoadMetadataImages(list.images);
  } else {
    platform::Console::Error(request->ErrorText());
  }
  CallEntry();
}

}  // namespace Launch
