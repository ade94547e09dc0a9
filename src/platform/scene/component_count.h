// The run-wide count of components added to scene objects (a transform made with its object aside), for those who
// keep lists of an object's components: a list taken at one count holds them all while the count stays. Main thread.
#pragma once

#include <cstdint>

namespace platform::detail {
extern std::uint64_t g_componentsAdded;
// The run-wide count of frees of scene objects and components (a whole scene at the end of a run counts too): a
// pointer to a component taken at one count stays valid memory while the count stays, destroyed or not.
extern std::uint64_t g_objectsFreed;
// The run-wide count of changes that can turn what a behaviour's IsActiveAndEnabled (or a component's taking part)
// answers: an object or component destroyed, an object's own active flag or parent changed, a behaviour enabled or
// disabled. An answer found at one count holds while the count stays, so a walk that asks it of thousands of
// components each step can keep the answer instead of reading every owner again.
extern std::uint64_t g_activityChanges;
}  // namespace platform::detail
