#include "battle/actors/resource_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../framework/fake_asset_layer.h"
#include "battle/actors/object_pool.h"
#include "framework/root/entrance_mgr.h"
#include "identity/entrance/entrance.h"
#include "platform/assets/template.h"

namespace HRX::Act {
namespace {

class ResourceCacheTest : public test::ContentTest {
 protected:
  void SetUp() override {
    ContentTest::SetUp();
    EntranceMgr::CreateRoot();
    StepFrame();
    auto& prefab = platform::AssetStore::Make<platform::Template>(kPath);
    platform::TemplateNode root;
    root.name = "Archer";
    prefab.SetNodes({root});
    layer->Add(kPath, prefab);
  }

  static constexpr const char* kPath = "Units/archer.prefab";
};

using ObjectPoolTest = hrx::test::ClientTest;

TEST_F(ObjectPoolTest, AKeyHoldsOneMoreThanItsCapacityAndGivesTheLastAddedFirst) {
  ObjectPool pool(2);
  std::vector<platform::SceneObject*> objects;
  for (int i = 0; i < 4; ++i) objects.push_back(&platform::SceneObject::Create("o" + std::to_string(i)));
  EXPECT_TRUE(pool.Add("a", objects[0]));
  EXPECT_TRUE(pool.Add("a", objects[1]));
  EXPECT_TRUE(pool.Add("a", objects[2]));
  EXPECT_FALSE(pool.Add("a", objects[3]));
  EXPECT_FALSE(pool.Add("", objects[3]));
  EXPECT_FALSE(pool.Add("b", nullptr));
  EXPECT_TRUE(pool.Add("b", objects[3]));

  EXPECT_EQ(pool.Get("a"), objects[2]);
  EXPECT_EQ(pool.Clear(), (std::vector<platform::Object*>{objects[1], objects[0], objects[3]}));
  EXPECT_EQ(pool.Get("a"), nullptr);
  EXPECT_EQ(pool.Get("missing"), nullptr);
  EXPECT_EQ(pool.Get(""), nullptr);

  // A stack emptied by takes answers none; a dead entry is dropped by the take that meets it.
  PoolLink link;
  EXPECT_EQ(link.Pop(), nullptr);
  EXPECT_TRUE(link.Push(objects[0]));
  EXPECT_TRUE(link.Push(objects[1]));
  platform::SceneObject::Destroy(objects[1]);
  EXPECT_EQ(link.Size(), 2);
  EXPECT_EQ(link.Pop(), nullptr);
  EXPECT_EQ(link.Pop(), objects[0]);
  EXPECT_EQ(link.Size(), 0);
}

TEST_F(ResourceCacheTest, AGivenBackModelWaitsUnderTheRootAndIsTakenAgain) {
  ResourceCache cache(800);
  ASSERT_NE(cache.Root(), nullptr);
  EXPECT_EQ(cache.Root()->Name(), "ResourceCache");
  EXPECT_TRUE(cache.Root()->IsPersistent());

  auto* model = cache.Load<platform::SceneObject>(kPath);
  ASSERT_NE(model, nullptr);
  auto& holder = platform::SceneObject::Create("node");
  holder.Transform().SetLocalScale({9, 9, 9});
  model->Transform().SetParent(&holder.Transform(), false);
  EXPECT_TRUE(cache.Unload(kPath, model));
  EXPECT_EQ(model->Transform().Parent(), &cache.Root()->Transform());
  // It waits with its own placement, not its world one, so a scaled node does not grow the model it gives back.
  EXPECT_EQ(model->Transform().LocalScale(), (platform::Vector3{1, 1, 1}));
  platform::SceneObject::Destroy(&holder);
  StepFrame();
  EXPECT_FALSE(model->IsDestroyed());  // it outlived the node it came from

  EXPECT_EQ(cache.Load<platform::SceneObject>(kPath), model);
  // The pool is empty again: the next load is a new instance.
  auto* fresh = cache.Load<platform::SceneObject>(kPath);
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, model);

  // A pooled instance destroyed meanwhile costs one miss and is never handed out.
  EXPECT_TRUE(cache.Unload(kPath, fresh));
  platform::SceneObject::Destroy(fresh);
  auto* third = cache.Load<platform::SceneObject>(kPath);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(third, fresh);
  EXPECT_FALSE(third->IsDestroyed());
}

TEST_F(ResourceCacheTest, AnAsynchronousTakeAnswersFromTheDelayedCallQueue) {
  ResourceCache cache(800);
  auto* model = cache.Load<platform::SceneObject>(kPath);
  ASSERT_TRUE(cache.Unload(kPath, model));

  std::vector<platform::Object*> arrived;
  int calls = 0;
  bool emptyExtras = false;
  cache.LoadAsync<platform::SceneObject>(
      kPath, [&](const std::string& path, platform::Object* obj, platform::Component* com, const std::any& data) {
        ++calls;
        arrived.push_back(obj);
        emptyExtras = path == kPath && com == nullptr && !data.has_value();
      });
  EXPECT_EQ(calls, 0);
  StepFrames(3);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(arrived.front(), model);
  EXPECT_TRUE(emptyExtras);
}

TEST_F(ResourceCacheTest, TheMemorySavingModeHandsModelsToTheResourceManagersPool) {
  Entrance::SetEntranceInfo("clientMemoryFree", "1");
  ResourceCache cache(800);
  auto* model = cache.Load<platform::SceneObject>(kPath);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(cache.Unload(kPath, model));
  EXPECT_NE(model->Transform().Parent(), &cache.Root()->Transform());
  EXPECT_TRUE(cache.Unload(kPath, nullptr));  // true whatever it is given

  cache.Clear();  // nothing of the cache's own: the model stays with the resource manager
  StepFrame();
  EXPECT_FALSE(model->IsDestroyed());
}

TEST_F(ResourceCacheTest, ClearDestroysThePooledModelsAndTheRoot) {
  ResourceCache cache(800);
  auto* model = cache.Load<platform::SceneObject>(kPath);
  ASSERT_TRUE(cache.Unload(kPath, model));
  platform::Handle<platform::SceneObject> root = cache.Root();
  cache.Clear();
  EXPECT_TRUE(model->IsDestroyed());
  EXPECT_FALSE(root);

  // Without a root a given-back model stays where it is.
  auto* next = cache.Load<platform::SceneObject>(kPath);
  auto& holder = platform::SceneObject::Create("node");
  next->Transform().SetParent(&holder.Transform());
  EXPECT_TRUE(cache.Unload(kPath, next));
  EXPECT_EQ(next->Transform().Parent(), &holder.Transform());
}

}  // namespace
}  // namespace HRX::Act
