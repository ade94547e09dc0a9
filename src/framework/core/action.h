// The callback types the framework's managers take. A callback made with Bind(component, &Class::Method) is skipped
// once the component is gone, so queued work never reaches a destroyed object.
#pragma once

#include "platform/core/event.h"

namespace HRX {

// A callable that takes nothing and returns nothing; an empty one is "null".
using Action = platform::Delegate<void()>;
template <typename T>
using ActionOf = platform::Delegate<void(T)>;

}  // namespace HRX
