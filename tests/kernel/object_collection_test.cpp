#include "kernel/world/object_collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "kernel/world/base_object.h"
#include "platform/core/error.h"
#include "platform/core/random.h"

namespace {

using GameEngine::BaseObject;
using GameEngine::ObjectCollection;

std::shared_ptr<BaseObject> Object(std::uint64_t id) { return std::make_shared<GameEngine::SceneObject>(id); }

std::vector<std::uint64_t> Walk(const ObjectCollection& objects) {
  std::vector<std::uint64_t> ids;
  for (const auto& [id, object] : objects) {
    EXPECT_EQ(object->getId(), id);
    ids.push_back(id);
  }
  return ids;
}

// Random adds and removals against a plain model: every look-up, the count and the order of the walk agree. Ids
// that share a home slot and long runs of consecutive ids both occur, so removals move entries back across runs
// and across the end of the table.
TEST(ObjectCollectionTest, AgreesWithAPlainModelThroughAddsAndRemovals) {
  ObjectCollection objects;
  std::map<std::uint64_t, std::shared_ptr<BaseObject>> model;
  std::vector<std::uint64_t> order;
  platform::Random random(7);
  for (int step = 0; step < 20000; ++step) {
    const bool scattered = random.Range(0, 4) == 0;
    const std::uint64_t id = scattered ? static_cast<std::uint64_t>(random.Range(0, 1 << 30)) << 20
                                       : 100 + static_cast<std::uint64_t>(random.Range(0, 600));
    if (model.contains(id)) {
      ASSERT_TRUE(objects.Erase(id));
      model.erase(id);
      order.erase(std::find(order.begin(), order.end(), id));
    } else {
      auto object = Object(id);
      objects.Add(id, object);
      model.emplace(id, object);
      order.push_back(id);
    }
    ASSERT_EQ(objects.size(), model.size());
    if (step % 500 != 0) continue;
    for (std::uint64_t probe = 90; probe < 720; ++probe) {
      const auto it = model.find(probe);
      ASSERT_EQ(objects.Get(probe), it == model.end() ? nullptr : it->second.get()) << probe;
    }
    for (const auto& [known, object] : model) {
      ASSERT_EQ(objects.Get(known), object.get());
      ASSERT_EQ(*objects.Find(known), object);
    }
    ASSERT_EQ(Walk(objects), order);
  }
}

TEST(ObjectCollectionTest, RefusesDuplicatesAndEmptyObjectsAndClears) {
  ObjectCollection objects;
  EXPECT_EQ(objects.Get(5), nullptr);
  EXPECT_FALSE(objects.Erase(5));
  auto first = Object(5);
  objects.Add(5, first);
  EXPECT_THROW(objects.Add(5, Object(5)), platform::DuplicateKey);
  EXPECT_THROW(objects.Add(6, nullptr), platform::MissingObject);
  EXPECT_EQ(objects.Get(5), first.get());
  EXPECT_EQ(objects.size(), 1u);
  objects.Clear();
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(objects.Get(5), nullptr);
  EXPECT_TRUE(Walk(objects).empty());
  objects.Add(5, first);
  EXPECT_EQ(Walk(objects), (std::vector<std::uint64_t>{5}));
}

// Removing from inside a walk ends or continues the walk cleanly, and adding during a walk that compacts the list
// neither repeats an object nor leaves the list.
TEST(ObjectCollectionTest, WalksSurviveChangesMadeDuringThem) {
  ObjectCollection objects;
  for (std::uint64_t id = 1; id <= 100; ++id) objects.Add(id, Object(id));
  std::vector<std::uint64_t> seen;
  for (const auto& [id, object] : objects) {
    seen.push_back(id);
    if (id % 2 == 1) objects.Erase(id + 1);  // the next one goes before it is reached
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(objects.size(), 50u);

  for (std::uint64_t id = 1; id < 100; id += 2) {
    if (id > 3) objects.Erase(id);
  }
  ASSERT_EQ(Walk(objects), (std::vector<std::uint64_t>{1, 3}));
  seen.clear();
  std::uint64_t next = 1000;
  for (const auto& [id, object] : objects) {
    seen.push_back(id);
    if (next < 1010) {
      objects.Add(next, Object(next));
      ++next;
    }
  }
  std::vector<std::uint64_t> sorted = seen;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(Walk(objects).size(), 12u);
}

}  // namespace
