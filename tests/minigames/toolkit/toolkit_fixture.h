// A toolkit game in the scene of a test: a root with managers under it, made inactive so that their fields are set
// before they wake.
#pragma once

#include <string>

#include "log_capture.h"
#include "minigames/toolkit/arcade/zel.h"
#include "minigames/toolkit/lualib/zel.h"
#include "support/client_test.h"

namespace hrx::test {

template <class Root>
struct GameScene {
  platform::SceneObject* object = nullptr;
  Root* root = nullptr;
};

class ToolkitTest : public ClientTest {
 protected:
  // A root object with a root component (still inactive).
  template <class Root>
  static GameScene<Root> MakeRoot(const std::string& name = "Game") {
    GameScene<Root> scene;
    scene.object = &platform::SceneObject::Create(name);
    scene.object->SetActive(false);
    scene.root = &scene.object->template AddComponent<Root>();
    return scene;
  }
  template <class T>
  static T& AddUnder(platform::SceneObject& parent, const std::string& name) {
    auto& object = platform::SceneObject::Create(name, &parent.Transform());
    return object.AddComponent<T>();
  }
};

}  // namespace hrx::test
