// The registry of typed kernel object pools. Its pools come with the kernel services; destroying it only clears the
// singleton slot.
#pragma once

#include "kernel/singleton.h"

namespace GameEngine {

class PoolUtil : public Singleton<PoolUtil> {};

}  // namespace GameEngine
