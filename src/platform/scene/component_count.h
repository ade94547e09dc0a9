// The run-wide count of components added to scene objects (a transform made with its object aside), for those who
// keep lists of an object's components: a list taken at one count holds them all while the count stays. Main thread.
#pragma once

#include <cstdint>

namespace platform::detail {
extern std::uint64_t g_componentsAdded;
}  // namespace platform::detail
