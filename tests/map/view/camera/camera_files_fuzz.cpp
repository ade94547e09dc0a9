// Feeds arbitrary bytes to the readers of the camera's files: the look-at region ("CameraLookAtArea.bytes"),
// whose accepted polygons are then used to clamp moves taken from the input, a camera setting, whose accepted
// tables are then asked for fields of view and dxf conversions, and the archive form of a border clamp curve, whose
// accepted curves are evaluated. A raised platform error is the expected answer to
// damage; a crash, a sanitizer report or a loop that does not end is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "map/view/camera/camera_clamp_in_region.h"
#include "map/view/camera/map_camera_border_clamp.h"
#include "map/view/camera/map_camera_setting.h"
#include "platform/assets/asset.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/binary_io.h"
#include "platform/core/error.h"

namespace {

using HRX::Map::CameraClampInRegion;
using HRX::Map::MapCameraSetting;

float FloatAt(std::span<const std::uint8_t> data, std::size_t at) {
  float f = 0;
  if (at + sizeof f <= data.size()) std::memcpy(&f, data.data() + at, sizeof f);
  return f;
}

void Region(std::span<const std::uint8_t> data) {
  const auto region = CameraClampInRegion::Read(data);
  if (region->regionVertices().size() > 64) return;
  for (std::size_t i = 0; i + 16 <= data.size() && i < 64; i += 16) {
    platform::Vector3 out;
    region->ClampAndSlide({FloatAt(data, i), 0, FloatAt(data, i + 4)}, {FloatAt(data, i + 8), 0, FloatAt(data, i + 12)},
                          out);
  }
}

void Setting(std::span<const std::uint8_t> data) {
  MapCameraSetting setting;
  setting.Read(data);
  float dist = 0;
  float fov = 0;
  for (float h : {-1.0f, 0.0f, 50.0f, 1e4f, FloatAt(data, 0)}) {
    setting.GetFOVAtHeight(h);
    setting.GetDistFovByVDF(setting.GetCameraDXFFromHeight(h), dist, fov);
  }
  setting.SetCustomCameraHeightRange(FloatAt(data, 4), FloatAt(data, 8));
  setting.GetDistFovByVDF(FloatAt(data, 12), dist, fov);
  setting.ClearCustomCameraHeightRange();
}

void BorderClamp(std::span<const std::uint8_t> data) {
  auto& config = dynamic_cast<HRX::Map::BorderClampConfig&>(
      platform::DecodeAsset("HRX::Map::BorderClampConfig", data, "fuzz.asset", {}));
  for (float h : {-1.0f, 0.0f, 50.0f, 1e4f, FloatAt(data, 4)}) config.Evaluate(h);
  platform::AssetStore::Release(&config);
}

// Valid files with the input laid over them byte by byte from their front, so damage lands in every field.
platform::Bytes Overlay(std::string_view base, std::span<const std::uint8_t> data) {
  platform::Bytes bytes(base.begin(), base.end());
  for (std::size_t i = 0; i < data.size() && i < bytes.size(); ++i) bytes[i] ^= data[i];
  return bytes;
}

constexpr std::string_view kRegion{
    "\x01\0\0\0\x04\0\0\0"
    "\0\0\0\0\0\0\0\0\0\0\0\0"
    "\0\0\0\0\0\0\0\0\0\0\xc8\x42"
    "\0\0\xc8\x42\0\0\0\0\0\0\xc8\x42"
    "\0\0\xc8\x42\0\0\0\0\0\0\0\0",
    56};

constexpr std::string_view kSetting = R"({"rotation_x_angle": "50", "camera_heights": [
{"name": "min", "height": "30", "fov": "30"}, {"name": "world_min", "height": "80", "fov": "35"},
{"name": "max", "height": "800", "fov": "45"}], "orgin_pos": "1,2,3", "camera_rising_transition_size": 4,
"building_lod_scale": {"min": "min", "max": "max", "camera_height_when_city_is_at_center": "120"},
"calculate_edge_size": {"enable": true, "x_offset": 1, "z_offset": 2}, "border_clamp": {"x": "a", "z": "b"}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  try {
    Region(bytes);
  } catch (const platform::Error&) {
  }
  try {
    Setting(bytes);
  } catch (const platform::Error&) {
  }
  try {
    Region(Overlay(kRegion, bytes));
  } catch (const platform::Error&) {
  }
  try {
    Setting(Overlay(kSetting, bytes));
  } catch (const platform::Error&) {
  }
  try {
    BorderClamp(bytes);
  } catch (const platform::Error&) {
  }
  return 0;
}
