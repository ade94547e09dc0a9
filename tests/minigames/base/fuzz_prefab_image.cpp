// Prefab-image records from arbitrary bytes, replayed on a small scene: the input holds the image's address, then
// changes of three lines each (a kind digit, the address, the record). A restore either completes or ends with an
// error of the family; it never reads outside the hierarchy.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/base/prefab_image.h"
#include "platform/core/console.h"
#include "platform/core/text_utils.h"

namespace {

using platform::SceneObject;

struct Scene {
  SceneObject* holder = nullptr;
  Tiny::Rush::PrefabImage* image = nullptr;
  SceneObject* prefab = nullptr;
};

Scene& Fixture() {
  static Scene scene = [] {
    platform::Console::SetEnabled(false);
    Scene s;
    s.holder = &SceneObject::Create("Holder");
    s.image = &s.holder->AddComponent<Tiny::Rush::PrefabImage>();
    SceneObject::Create("Existing", &s.holder->Transform());
    s.prefab = &SceneObject::Create("Prefab");
    s.prefab->SetActive(false);
    SceneObject::Create("Child", &s.prefab->Transform());
    SceneObject::CreateUi("Label", &s.prefab->Transform());
    return s;
  }();
  return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Scene& scene = Fixture();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> lines = platform::Split(text, '\n');
  SceneObject& added = SceneObject::Create("Added");
  Tiny::Rush::Image image;
  image.prefab = scene.prefab;
  image.address = std::string(lines[0]);
  if (lines.empty()) return 0;
  for (std::size_t i = 1; i + 1 < lines.size(); i += 3) {
    Tiny::Rush::PropertyModification change;
    change.modType = static_cast<Tiny::Rush::EModification>(lines[i].empty() ? 0 : (lines[i][0] - '0') & 3);
    change.address = std::string(lines[i + 1]);
    change.serialization = i + 2 < lines.size() ? std::string(lines[i + 2]) : std::string();
    change.objectReference = &added;
    image.properties.push_back(std::move(change));
  }
  scene.image->Images = {image};
  try {
    scene.image->Restore();
  } catch (const platform::Error&) {
  }
  // The instances go, wherever the address put them, with the added object wherever it went.
  platform::Transform& holder = scene.holder->Transform();
  platform::Transform& existing = *holder.Find("Existing");
  while (existing.ChildCount() > 0) SceneObject::DestroyImmediate(&existing.GetChild(0).Owner());
  while (holder.ChildCount() > 1) {
    platform::Transform& last = holder.GetChild(holder.ChildCount() - 1);
    SceneObject::DestroyImmediate(&(&last == &existing ? holder.GetChild(0) : last).Owner());
  }
  if (platform::IsAlive(&added)) SceneObject::DestroyImmediate(&added);
  return 0;
}
