#include "map/view/camera/camera_clamp_in_region.h"

#include "map/core/file/map_file_io.h"
#include "map/core/map_resource_mgr.h"

namespace HRX::Map {

std::shared_ptr<CameraClampInRegion> CameraClampInRegion::Load(const std::string& filePath) {
  std::optional<platform::Bytes> bytes = MapModuleResourceMgr::LoadTextBytes(filePath);
  struct Release {
    const std::string& path;
    ~Release() { MapModuleResourceMgr::UnloadText(path); }
  } release{filePath};
  if (!bytes) return nullptr;
  platform::BinaryReader reader(*bytes);
  reader.ReadI32();
  const std::int32_t count = MapFileIO::ReadCount(reader, 12);
  auto region = std::make_shared<CameraClampInRegion>();
  region->polygon.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) region->polygon.push_back(MapFileIO::ReadVector3(reader));
  return region;
}

}  // namespace HRX::Map
