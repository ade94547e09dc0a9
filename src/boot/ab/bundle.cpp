/*
 * Opens asset archives from package files or web requests, either blocking inside Initialize or by
 * starting a request that is polled later. Each bundle also loads the bundles it depends on and
 * holds them until it is disposed. The asynchronous classes advance only when asked: isDone walks
 * the dependencies before looking at the bundle's own request, and assetBundle then takes the
 * archive, dependencies first. A failure is kept in error_ and copied upwards to the bundles that
 * depend on the failed one. Dropping the last reference runs Bundles::Update, while Dispose
 * releases the archive and then the dependencies.
 */
#include "boot/ab/bundle.h"

#include "boot/ab/assets.h"
#include "boot/ab/bundles.h"
#include "boot/ab/helper.h"
#include "framework/pools/object_pools.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"

namespace AB {

namespace {

std::string InternalAddress(const std::string& name) { return Helper::GetInternalPath(name); }

// Only the random-map and config-code locations have a path of their own here; any other location
// falls through to the general dynamic path.
std::string DynamicAddress(const std::string& name) {
  switch (Bundles::GetBundleLocation(name)) {
    case BundleLocationEnum::REMOTE_RANDOM_MAP_DYNAMIC: return Helper::GetRandomMapABDataPath(name);
    case BundleLocationEnum::REMOTE_CONFIG_CODE_DYNAMIC: return Helper::GetConfigCodeDynamicABDataPath(name);
    default: return Helper::GetDynamicABDataPath(name);
  }
}

// Opens a package file; one retry when opening fails, then the load-failure action.
std::shared_ptr<platform::AssetArchive> OpenPackageFile(const std::string& path) {
  auto archive = platform::AssetArchive::OpenFile(path);
  if (!archive) archive = platform::AssetArchive::OpenFile(path);
  if (!archive) Helper::CallLoadResFailAction();
  return archive;
}

}  // namespace

// ---- base ----

void Bundle::Initialize() {
  auto request = platform::ArchiveWebRequest::Get(Helper::GetDataPath(name, false), Bundles::GetHash128(name));
  request->Wait();
  _assetBundle = TakeArchive(*request);
  if (_assetBundle) request->Dispose();
  if (!_assetBundle) error_ = name + " LoadFromFile failed.";
  LoadDependencies(false);
}

void Bundle::Unload() {
  // The old count is compared, so going from 2 to 1 does nothing and going from 1 to 0 runs the
  // update. The bundle does not dispose itself here.
  const std::int32_t before = references--;
  if (before == 1) Bundles::Update();
}

// The bundle's own archive goes first, then one reference on each dependency. The list is swapped
// out before the loop because Unload can reach Bundles::Update; by then this bundle no longer
// lists any dependency, and the loop walks a list that is not a member.
void Bundle::Dispose() {
  OnDispose();
  auto* former = HRX::HRXListPool<std::shared_ptr<Bundle>>::Get();
  former->swap(dependencies);
  for (auto& dependency : *former) dependency->Unload();
  HRX::HRXListPool<std::shared_ptr<Bundle>>::Release(former);
}

platform::Object* Bundle::LoadAsset(const std::string& assetName, const platform::TypeInfo& assetType) {
  if (error_) return nullptr;
  // In the asynchronous classes this call may itself take the archive from the finished request;
  // null means not ready or failed.
  auto archive = assetBundle();
  if (!archive || name.ends_with(platform::kSceneFileExtension)) return nullptr;
  return archive->LoadAsset(assetName, assetType);
}

std::shared_ptr<platform::ArchiveAssetRequest> Bundle::LoadAssetAsync(const std::string& assetName,
                                                                      const platform::TypeInfo& assetType) {
  if (error_) return nullptr;
  auto archive = assetBundle();
  if (!archive || assetName.ends_with(platform::kSceneFileExtension)) return nullptr;
  return archive->LoadAssetAsync(assetName, assetType);
}

void Bundle::DisposeSelf() {
  // Without an archive the asset records of this name stay untouched, and a second call does
  // nothing because the pointer is reset below.
  if (!_assetBundle) return;
  _assetBundle->Unload(true);
  Assets::RemoveBundleAssets(name);
  _assetBundle.reset();
}

void Bundle::LoadDependencies(bool async) {
  const auto* names = Bundles::GetBundleDependencies(name);
  if (!names) return;
  // Loading a dependency goes back into Bundles while the loop runs, so the loop walks its own
  // copy rather than the list behind the pointer.
  const std::vector<std::string> copy = *names;
  for (const auto& dependency : copy) {
    // A skipped dependency is neither waited for nor unloaded by this bundle. Two bundles listing
    // each other would make isDone and progress call each other without end.
    if (Bundles::IsCyclicDependsLoaded(dependency)) continue;
    auto loader = async ? Bundles::LoadAsync(dependency, false) : Bundles::Load(dependency, false);
    // A null loader is left out, since the loops over dependencies use the entries without a null
    // check.
    if (loader) dependencies.push_back(std::move(loader));
  }
}

// GetArchive reports a bad archive by throwing platform::Error, which is logged and tried once
// more; the failure action runs only after both attempts threw. A request that did not succeed
// returns null at once, without that action.
std::shared_ptr<platform::AssetArchive> Bundle::TakeArchive(platform::ArchiveWebRequest& request) {
  if (!request.Succeeded()) return nullptr;
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      return request.GetArchive();
    } catch (const platform::Error& e) {
      platform::Console::Error(platform::Format("Bundle archive from {0} cannot be opened (attempt {1}): {2}",
                                                request.Url(), attempt + 1, e.what()));
    }
  }
  Helper::CallLoadResFailAction();
  return nullptr;
}

std::shared_ptr<platform::AssetArchive> Bundle::ArchiveOnceDone(platform::ArchiveWebRequest* request) {
  if (error_) return nullptr;
  if (_assetBundle) return _assetBundle;
  if (!isDone() || !request || !request->Succeeded()) return nullptr;
  // Dependencies must have their archives open before this one is taken; until then the caller
  // gets null and can ask again.
  if (!DependenciesOpen()) return nullptr;
  _assetBundle = TakeArchive(*request);
  return _assetBundle;
}

// ---- main content, asynchronous ----

void BundleAsync::Initialize() {
  const std::string address = Bundles::IsInternal(name) ? platform::Format("file:///{0}", InternalAddress(name))
                                                         : Helper::GetDataPath(name, false);
  _request = platform::ArchiveWebRequest::Get(address, Bundles::GetHash128(name));
  if (!_request) error_ = name + " LoadFromFileAsync failed";
  LoadDependencies(true);
}

namespace {

// The dependency must have an error, as it is dereferenced. Texts nest along the chain: if A needs
// B and B needs C, A reports "Failed to load dependency: B, Failed to load dependency: C, "
// followed by C's own error.
std::string DependencyError(Bundle::DependencyWording wording, const Bundle& dependency) {
  if (wording == Bundle::DependencyWording::kPackage) {
    return platform::Format("Falied to load Dependencies {0} : {1}", dependency.name, *dependency.error());
  }
  return "Failed to load dependency: " + dependency.name + ", " + *dependency.error();
}

}  // namespace

Bundle::DependencyState Bundle::CheckDependencies(DependencyWording wording) {
  for (const auto& dependency : dependencies) {
    // isDone comes before error() because polling is what can set the error. The walk stops at the
    // first unfinished entry: with done, loading, failed in that order the result is kLoading, and
    // the failure shows only once the second has finished.
    const bool dependencyDone = dependency->isDone();
    if (dependency->error()) {
      error_ = DependencyError(wording, *dependency);
      return DependencyState::kFailed;
    }
    if (!dependencyDone) return DependencyState::kLoading;
  }
  return DependencyState::kDone;
}

bool Bundle::CompleteDependencies(DependencyWording wording) {
  for (const auto& dependency : dependencies) {
    dependency->CompleteLoadImmediately();
    if (dependency->error()) {
      error_ = DependencyError(wording, *dependency);
      return false;
    }
  }
  return true;
}

// The bundle counts as one share beside its dependencies, which also keeps the divisor above zero.
// With own progress 0.5 and dependencies at 1 and 0, the result is 1.5 / 3 = 0.5.
float Bundle::AverageProgress(float own) {
  float sum = own;
  for (const auto& dependency : dependencies) sum += dependency->progress();
  return sum / static_cast<float>(dependencies.size() + 1);
}

bool Bundle::DependenciesOpen() {
  for (const auto& dependency : dependencies) {
    // Not a plain query: assetBundle() can take the dependency's archive, which in turn opens that
    // bundle's dependencies.
    if (!dependency->assetBundle()) return false;
  }
  return true;
}

bool BundleAsync::isDone() {
  if (error_ || !_request) return true;
  // A failed dependency ends the load; one still loading keeps it waiting.
  const DependencyState state = CheckDependencies(DependencyWording::kDownload);
  // A failure counts as done, so callers must look at error() to tell it from success.
  if (state != DependencyState::kDone) return state == DependencyState::kFailed;
  return _request->IsDone();
}

float BundleAsync::progress() {
  if (error_ || !_request) return 1;
  return AverageProgress(_request->DownloadProgress());
}

std::shared_ptr<platform::AssetArchive> BundleAsync::assetBundle() { return ArchiveOnceDone(_request.get()); }

void BundleAsync::OnDispose() {
  if (_request) _request->Dispose();
  _request.reset();
  DisposeSelf();
}

// ---- package ----

void BundleInternal::Initialize() {
  _assetBundle = OpenPackageFile(InternalAddress(name));
  if (!_assetBundle) error_ = name + " LoadFromFile failed.";
  LoadDependencies(false);
}

void BundleInternalAsync::Initialize() {
  _request = platform::AssetArchive::OpenFileAsync(InternalAddress(name));
  if (!_request) error_ = name + " LoadFromFileAsync falied.";
  LoadDependencies(true);
}

bool BundleInternalAsync::isDone() {
  if (error_ || !_request) return true;
  // A failed dependency ends the load; one still loading keeps it waiting.
  const DependencyState state = CheckDependencies(DependencyWording::kPackage);
  if (state != DependencyState::kDone) return state == DependencyState::kFailed;
  // Asking the request for its archive completes the open at once, so the load is done as soon as its dependencies
  // are, without waiting for a later frame. A file that cannot be opened is known then too.
  if (!_request->GetArchive()) error_ = name + " LoadFromFileAsync falied.";
  return true;
}

float BundleInternalAsync::progress() {
  if (error_ || !_request) return 1;
  return AverageProgress(_request->Progress());
}

std::shared_ptr<platform::AssetArchive> BundleInternalAsync::assetBundle() {
  if (error_) return nullptr;
  if (_assetBundle) return _assetBundle;
  if (!_request || !isDone()) return nullptr;
  if (!DependenciesOpen()) return nullptr;
  _assetBundle = _request->GetArchive();
  if (!_assetBundle) error_ = name + " LoadFromFileAsync falied.";
  return _assetBundle;
}

void BundleInternalAsync::CompleteLoadImmediately() {
  if (error_ || _assetBundle) return;
  // Dependencies are completed first, and a failed one leaves this archive unopened with error_
  // already set.
  if (!CompleteDependencies(DependencyWording::kPackage)) return;
  _assetBundle = _request ? _request->GetArchive() : OpenPackageFile(InternalAddress(name));
  if (!_assetBundle) error_ = name + " LoadFromFileAsync falied.";
}

void BundleInternalAsync::OnDispose() {
  _request.reset();
  DisposeSelf();
}

// ---- dynamic content ----

std::string BundleDynamic::SourceAddress() const { return DynamicAddress(name); }

void BundleDynamic::Initialize() {
  auto request = platform::ArchiveWebRequest::Get(SourceAddress(), Bundles::GetHash128(name));
  request->Wait();
  _assetBundle = TakeArchive(*request);
  // The archive has to be taken before the request is disposed.
  request->Dispose();
  if (!_assetBundle) error_ = name + " Load BundleRemote failed";
  LoadDependencies(false);
}

void BundleDynamicAsync::Initialize() {
  _request = platform::ArchiveWebRequest::Get(SourceAddress(), Bundles::GetHash128(name));
  if (!_request) error_ = name + " LoadFromFileAsync failed";
  LoadDependencies(true);
}

bool BundleDynamicAsync::isDone() {
  // An open archive counts as done here because CompleteLoadImmediately disposes the request but
  // keeps its pointer; without this test the disposed request would be polled.
  if (error_ || _assetBundle || !_request) return true;
  // A failed dependency ends the load; one still loading keeps it waiting.
  const DependencyState state = CheckDependencies(DependencyWording::kDownload);
  if (state != DependencyState::kDone) return state == DependencyState::kFailed;
  return _request->IsDone();
}

float BundleDynamicAsync::progress() {
  if (error_ || !_request) return 1;
  return AverageProgress(_request->DownloadProgress());
}

std::shared_ptr<platform::AssetArchive> BundleDynamicAsync::assetBundle() { return ArchiveOnceDone(_request.get()); }

void BundleDynamicAsync::CompleteLoadImmediately() {
  // When polling already reports done, nothing is taken here; assetBundle() takes the archive on
  // the next request for it.
  if (isDone() || error_ || _assetBundle || !_request) return;
  if (!CompleteDependencies(DependencyWording::kDownload)) return;
  _request->Wait();
  _assetBundle = TakeArchive(*_request);
  _request->Dispose();
}

void BundleDynamicAsync::OnDispose() {
  if (_request) _request->Dispose();
  _request.reset();
  DisposeSelf();
}

}  // namespace AB
