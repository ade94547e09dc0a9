// Bundle loaders: one per open bundle, holding its archive and its dependencies' loaders while anything uses it.
// Five kinds, chosen by where the bundle comes from and whether the caller waits: Bundle and BundleAsync (main
// content, served from the download cache), BundleInternal and BundleInternalAsync (inside the app package),
// BundleDynamic and BundleDynamicAsync (dynamic content, fetched on demand). The asynchronous ones advance when they
// are asked (isDone, assetBundle) or awaited. Owned by Bundles; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/archive.h"
#include "platform/assets/archive_web_request.h"

namespace AB {

class Bundle {
 public:
  Bundle() = default;
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;
  virtual ~Bundle() = default;

  std::int32_t references = 0;
  std::string name;
  std::vector<std::shared_ptr<Bundle>> dependencies;

  // Null while all is well.
  virtual const std::optional<std::string>& error() const { return error_; }
  virtual void setError(std::optional<std::string> value) { error_ = std::move(value); }
  virtual float progress() { return 1; }
  virtual bool isDone() { return true; }
  virtual std::shared_ptr<platform::AssetArchive> assetBundle() { return _assetBundle; }
  virtual void CompleteLoadImmediately() {}
  virtual void Initialize();
  virtual void OnDispose() { DisposeSelf(); }

  enum class DependencyState { kLoading, kDone, kFailed };
  enum class DependencyWording { kDownload, kPackage };

  // For routines that wait on a loader.
  bool IsDone() const { return const_cast<Bundle*>(this)->isDone(); }

  void Load() { ++references; }
  void Unload();
  void Dispose();

  // Null when the loader failed, the archive is not open, or this is a scene bundle.
  platform::Object* LoadAsset(const std::string& assetName, const platform::TypeInfo& assetType);
  template <typename T>
  T* LoadAsset(const std::string& assetName) {
    if (error_ || !assetBundle()) return nullptr;
    return assetBundle()->LoadAsset<T>(assetName);
  }
  // Null when the loader failed, the archive is not open, or the asset name ends with the scene extension.
  std::shared_ptr<platform::ArchiveAssetRequest> LoadAssetAsync(const std::string& assetName,
                                                                const platform::TypeInfo& assetType);

 protected:
  // Closes the archive with every asset loaded from it and the facade's records of its assets.
  void DisposeSelf();
  // Opens the dependencies named by the manifest that this root load has not visited yet.
  void LoadDependencies(bool async);
  // Takes the archive from a finished request; one retry, then the load-failure action.
  std::shared_ptr<platform::AssetArchive> TakeArchive(platform::ArchiveWebRequest& request);
  // The archive of an asynchronous loader's download: taken once the loader is done, its request succeeded and every
  // dependency has its archive open, then kept; null before that and after an error.
  std::shared_ptr<platform::AssetArchive> ArchiveOnceDone(platform::ArchiveWebRequest* request);

  // How the dependencies of an asynchronous loader stand. Each is asked whether it is done first, which lets it find
  // out that it failed; the first failure becomes this loader's error, in the loader's own wording.
  DependencyState CheckDependencies(DependencyWording wording);
  // Finishes every dependency now; false (with this loader's error set) when one failed.
  bool CompleteDependencies(DependencyWording wording);
  // The mean of this loader's own progress and its dependencies'.
  float AverageProgress(float own);
  // Whether every dependency has its archive open.
  bool DependenciesOpen();

  std::optional<std::string> error_;
  std::shared_ptr<platform::AssetArchive> _assetBundle;
};

class BundleAsync : public Bundle {
 public:
  float progress() override;
  bool isDone() override;
  std::shared_ptr<platform::AssetArchive> assetBundle() override;
  void Initialize() override;
  void OnDispose() override;

 protected:
  std::shared_ptr<platform::ArchiveWebRequest> _request;
};

class BundleInternal : public Bundle {
 public:
  void Initialize() override;
};

class BundleInternalAsync : public Bundle {
 public:
  float progress() override;
  bool isDone() override;
  std::shared_ptr<platform::AssetArchive> assetBundle() override;
  void CompleteLoadImmediately() override;
  void Initialize() override;
  void OnDispose() override;

 private:
  std::shared_ptr<platform::ArchiveOpenRequest> _request;
};

class BundleDynamic : public Bundle {
 public:
  void Initialize() override;

 protected:
  // The bundle's address in the folder of its location.
  std::string SourceAddress() const;
};

class BundleDynamicAsync : public BundleDynamic {
 public:
  float progress() override;
  bool isDone() override;
  std::shared_ptr<platform::AssetArchive> assetBundle() override;
  void CompleteLoadImmediately() override;
  void Initialize() override;
  void OnDispose() override;

 private:
  std::shared_ptr<platform::ArchiveWebRequest> _request;
};

}  // namespace AB
