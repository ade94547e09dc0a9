// Offline asset packages: a named set of archives that ships in the read-only data folder, prepared without any
// download, from which assets load synchronously by path through handles. A package lives in
// "Packages/<name>/": its archives and "package.manifest", one archive file name a line. An asset is addressed by the
// path it was packed under (letter case ignored); the first archive of the manifest that holds the path serves it.
//
// Each load gives a handle of its own; the package counts the live handles of each archive, and unloading the
// unused assets closes every archive none of whose assets is held any more (their assets are released; the archive
// opens again at its next load). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/type.h"
#include "platform/scene/object.h"

namespace platform {

class AssetPackage;
class AssetArchive;

// One load's hold on an asset. A failed load gives a handle that holds nothing (IsValid false). Releasing is
// idempotent; dropping a handle does not release it (as the package's callers expect, they release explicitly).
class AssetHandle {
 public:
  AssetHandle() = default;
  bool IsValid() const;
  // The loaded asset, or null for a failed load, a released handle or an asset destroyed meanwhile.
  Object* AssetObject() const;
  template <typename T>
  T* AssetObjectAs() const {
    return dynamic_cast<T*>(AssetObject());
  }
  const std::string& Path() const;
  void Release();

  struct State;

 private:
  friend class AssetPackage;
  explicit AssetHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

// An initialisation in progress; offline packages are ready when the operation is handed out.
class PackageOperation {
 public:
  explicit PackageOperation(bool succeeded, std::string error) : succeeded_(succeeded), error_(std::move(error)) {}
  bool IsDone() const { return true; }
  bool Succeeded() const { return succeeded_; }
  const std::string& Error() const { return error_; }

 private:
  bool succeeded_;
  std::string error_;
};

class AssetPackage {
 public:
  explicit AssetPackage(std::string name);
  ~AssetPackage();
  AssetPackage(const AssetPackage&) = delete;
  AssetPackage& operator=(const AssetPackage&) = delete;

  const std::string& Name() const { return name_; }
  // Reads the manifest and indexes the archives. A missing or hostile manifest is logged and the package then holds
  // nothing; an archive that is missing or damaged is logged by name and left out, and the others serve as before
  // (the operation then fails, naming what was left out).
  std::shared_ptr<PackageOperation> InitializeOffline();
  bool IsInitialized() const { return initialized_; }
  // The manifest's archives that could not be opened, by file name.
  const std::vector<std::string>& LeftOutArchives() const { return leftOut_; }
  bool Contains(std::string_view path) const;

  // The asset at `path` when it is a `type`; a handle that holds nothing (logged) otherwise.
  AssetHandle LoadAssetSync(std::string_view path, const TypeInfo& type = TypeOf<Object>());
  template <typename T>
  AssetHandle LoadAssetSync(std::string_view path) {
    return LoadAssetSync(path, TypeOf<T>());
  }
  // Closes every open archive that no live handle holds an asset of.
  void UnloadUnusedAssets();
  // Live handles, for tests and the overlay.
  std::size_t HandleCount() const;
  std::size_t OpenArchiveCount() const;

  struct Part;

 private:
  friend class AssetHandle;
  std::string LeftOutText() const;
  std::shared_ptr<PackageOperation> Outcome() const;

  std::string name_;
  bool initialized_ = false;
  std::vector<std::unique_ptr<Part>> parts_;
  std::vector<std::string> leftOut_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // handles check it before they touch the package
};

// The packages of the run.
class AssetPackages {
 public:
  static bool IsInitialized();
  static void Initialize();
  // Null when there is no package of that name.
  static AssetPackage* Find(std::string_view name);
  // Raises DuplicateKey for a name that exists.
  static AssetPackage& Create(std::string name);
  static void Destroy(std::string_view name);
};

}  // namespace platform
