// The registry of data tables by id. Its loaders and tables come with the kernel services.
#pragma once

#include "kernel/singleton.h"

namespace GameEngine {

class DataManager : public Singleton<DataManager> {
 public:
  // Destroys the loaders and tables, then clears the singleton slot.
  void destroy() override { Singleton<DataManager>::destroy(); }
};

}  // namespace GameEngine
