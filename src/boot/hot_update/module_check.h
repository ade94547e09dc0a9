// Whether the bytes of an updatable logic module may be loaded: they must be exactly the asset of that name in a
// bundle whose file matches the content hash that the merged bundle manifest gives the bundle. So the module is
// covered by the same hash as every other piece of content, and a bundle changed on the device after its download
// (or a module handed over from anywhere else) is refused. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Launch {

// Raises platform::ModuleError naming the module, the bundle and the reason when the bytes are not trusted.
void CheckModuleAgainstManifest(std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace Launch
