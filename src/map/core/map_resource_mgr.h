// The map's only way to assets. Every template, instance, material, texture, typed asset and data file a map part
// needs is asked of the host's IMapResourceMgr through the static facade MapModuleResourceMgr; the host decides how
// assets are found, cached and released. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/binary_io.h"
#include "platform/reflect/type.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace HRX::Map {

// Implemented by the host. Every text load of a path is followed by exactly one UnloadText of that path once the
// map has finished reading it, also when the load gave nothing.
class IMapResourceMgr {
 public:
  virtual ~IMapResourceMgr() = default;

  // True exactly when a load of the path would succeed.
  virtual bool Exists(const std::string& path) = 0;
  // The engine asset of `type` at the path, or null.
  virtual platform::Object* LoadResource(const std::string& path, const platform::TypeInfo& type) = 0;
  // A new instance of the template, placed in the scene and owned by the caller; null when the template is missing.
  virtual platform::SceneObject* LoadGameObject(const std::string& path) = 0;
  // The template itself, not instanced, or null.
  virtual platform::SceneObject* LoadPrefab(const std::string& path) = 0;
  // The engine's material or 2D texture asset at the path, or null.
  virtual platform::Object* LoadMaterial(const std::string& path) = 0;
  virtual platform::Object* LoadTexture(const std::string& path) = 0;
  // The whole content of a text asset, or nothing when it is missing.
  virtual std::optional<platform::Bytes> LoadTextBytes(const std::string& path) = 0;
  // A readable stream over the whole content, from its start; null when missing. The host may share its buffer.
  virtual std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path) = 0;
  virtual void UnloadText(const std::string& path) = 0;
  // Everything loaded for the named map may be released.
  virtual void UnloadAll(const std::string& mapName) = 0;
};

class MapModuleResourceMgr {
 public:
  // Replaces the implementation; the facade does not own it.
  static void SetResourceManagerImpl(IMapResourceMgr* impl);
  static IMapResourceMgr* resourceManagerImpl();

  // Each forwards unchanged; without an implementation the loads give nothing and the rest do nothing.
  static bool Exists(const std::string& path);
  static platform::Object* LoadResource(const std::string& path, const platform::TypeInfo& type);
  template <typename T>
  static T* LoadResource(const std::string& path);
  static platform::SceneObject* LoadGameObject(const std::string& path);
  static platform::SceneObject* LoadPrefab(const std::string& path);
  static platform::Object* LoadMaterial(const std::string& path);
  static platform::Object* LoadTexture(const std::string& path);
  static std::optional<platform::Bytes> LoadTextBytes(const std::string& path);
  static std::shared_ptr<const platform::Bytes> LoadTextStream(const std::string& path);
  static void UnloadText(const std::string& path);
  static void UnloadAll(const std::string& mapName);

  // Makes the placeholder object shown where a template is missing, once.
  static void CreateErrorPrefab();
  static platform::SceneObject* errorPlaceholderPrefab();
};

}  // namespace HRX::Map

template <typename T>
T* HRX::Map::MapModuleResourceMgr::LoadResource(const std::string& path) {
  return dynamic_cast<T*>(LoadResource(path, platform::TypeOf<T>()));
}
