// Characters of the world model; they come with the kernel's world model.
#pragma once

namespace GameEngine {

class Character {
 public:
  virtual ~Character() = default;
};

}  // namespace GameEngine
