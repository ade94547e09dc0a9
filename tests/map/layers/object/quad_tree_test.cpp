#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map/layers/object/quad_tree.h"

namespace {

using HRX::Map::CheckQuadTreeObjectVisibility;
using HRX::Map::QuadTree;
using HRX::Map::QuadTreeIntersectionTest;
using platform::Rect;

struct Item {
  std::int32_t id;
  Rect bounds;
  std::int32_t visibilityValue = 0;

  std::int32_t GetEntityID() const { return id; }
  Rect GetBounds() const { return bounds; }
};

using Tree = QuadTree<Item>;

const CheckQuadTreeObjectVisibility kOverlap(&QuadTreeIntersectionTest::IntersectCondition);

// The depth of the node an item sits in, and the lower-left corner of that node.
struct Place {
  std::int32_t depth;
  float x;
  float z;
};

Place PlaceOf(const Tree& tree, const Item& item) {
  const auto* node = tree.FindNode(item.id);
  EXPECT_NE(node, nullptr) << item.id;
  if (!node) return {-1, 0, 0};
  return {node->depth(), node->bounds().x, node->bounds().y};
}

std::vector<std::int32_t> IdsOf(const std::vector<Item*>& items) {
  std::vector<std::int32_t> ids;
  for (const Item* item : items) ids.push_back(item->id);
  return ids;
}

std::vector<std::int32_t> Query(const Tree& tree, const Rect& rect, std::int32_t step = 1) {
  std::vector<Item*> found;
  tree.GetIntersection(rect, kOverlap, found, step);
  return IdsOf(found);
}

// Objects go to the deepest quadrant that holds them whole, first match in slot order, down to the tree's depth.
TEST(QuadTreeTest, ObjectsSitInTheDeepestQuadrantThatHoldsThem) {
  Tree tree(0, 0, 800, 800, 4);  // quadrants of 400, 200, 100 and 50 m
  struct Case {
    Item item;
    Place place;
  };
  std::vector<Case> cases = {
      {{1, {390, 10, 20, 20}}, {0, 0, 0}},     // across the root's vertical centre line
      {{2, {10, 390, 20, 20}}, {0, 0, 0}},     // across its horizontal one
      {{3, {-50, 10, 20, 20}}, {0, 0, 0}},     // outside the region
      {{4, {400, 0, 400, 400}}, {1, 400, 0}},  // exactly quadrant 1
      {{5, {390, 10, 10, 10}}, {4, 350, 0}},   // touching the line x = 400 from the left
      {{6, {10, 390, 10, 10}}, {4, 0, 350}},   // touching z = 400 from below
      {{7, {401, 401, 1, 1}}, {4, 400, 400}},  // small: stops at the maximum depth
      {{8, {0, 0, 50, 50}}, {4, 0, 0}},        // a leaf cell exactly
      {{9, {790, 790, 20, 20}}, {0, 0, 0}},    // partly outside
  };
  for (Case& c : cases) tree.AddObject(&c.item);
  for (const Case& c : cases) {
    const Place at = PlaceOf(tree, c.item);
    EXPECT_EQ(at.depth, c.place.depth) << c.item.id;
    EXPECT_EQ(at.x, c.place.x) << c.item.id;
    EXPECT_EQ(at.z, c.place.z) << c.item.id;
  }
  EXPECT_EQ(tree.size(), cases.size());
}

TEST(QuadTreeTest, QueriesFindOverlapsDepthFirstWithTouchingEdges) {
  Tree tree(0, 0, 800, 800, 4);
  Item across{1, {390, 10, 20, 20}};      // root
  Item lowLeft{2, {10, 10, 20, 20}};      // child 0 subtree
  Item lowRight{3, {500, 10, 20, 20}};    // child 1 subtree
  Item upLeft{4, {10, 500, 20, 20}};      // child 2 subtree
  Item outside{5, {-100, -100, 20, 20}};  // root, outside
  for (Item* item : {&across, &lowLeft, &lowRight, &upLeft, &outside}) tree.AddObject(item);

  EXPECT_EQ(Query(tree, {0, 0, 800, 800}), (std::vector<std::int32_t>{2, 3, 4, 1}));
  // A rectangle that only touches an object's edge finds it.
  EXPECT_EQ(Query(tree, {30, 30, 5, 5}), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(Query(tree, {520, 0, 10, 10}), (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(Query(tree, {31, 31, 5, 5}).empty());
  // An object outside the region is found by what overlaps it, also by a query wholly outside the region.
  EXPECT_EQ(Query(tree, {-90, -90, 1, 1}), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(Query(tree, {-95, -95, 100, 100}), (std::vector<std::int32_t>{5}));
  EXPECT_TRUE(Query(tree, {-500, -500, 10, 10}).empty());
  EXPECT_TRUE(Query(Tree(0, 0, 10, 10, 4), {0, 0, 10, 10}).empty());
}

// Two queries of steps 1 and 2 tell apart what only the first, only the second or both found.
TEST(QuadTreeTest, StepsAddUpPerObject) {
  Tree tree(0, 0, 800, 800, 4);
  Item onlyOld{1, {10, 10, 10, 10}};
  Item both{2, {100, 10, 10, 10}};
  Item onlyNew{3, {200, 10, 10, 10}};
  Item neither{4, {600, 600, 10, 10}};
  for (Item* item : {&onlyOld, &both, &onlyNew, &neither}) tree.AddObject(item);
  std::vector<Item*> found;
  tree.GetIntersection({0, 0, 150, 50}, kOverlap, found, 1);
  tree.GetIntersection({90, 0, 150, 50}, kOverlap, found, 2);
  EXPECT_EQ(IdsOf(found), (std::vector<std::int32_t>{1, 2, 2, 3})) << "not cleared between queries";
  EXPECT_EQ(onlyOld.visibilityValue, 1);
  EXPECT_EQ(both.visibilityValue, 3);
  EXPECT_EQ(onlyNew.visibilityValue, 2);
  EXPECT_EQ(neither.visibilityValue, 0);
}

TEST(QuadTreeTest, RemovalMovesTheLastObjectIntoTheGap) {
  Tree tree(0, 0, 800, 800, 4);
  Item a{1, {10, 10, 5, 5}};
  Item b{2, {20, 10, 5, 5}};
  Item c{3, {30, 10, 5, 5}};
  Item d{4, {40, 10, 5, 5}};
  for (Item* item : {&a, &b, &c, &d}) tree.AddObject(item);
  const auto* leaf = tree.FindNode(2);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->depth(), 4);
  tree.RemoveObject(&b);
  EXPECT_EQ(tree.FindNode(2), nullptr);
  EXPECT_EQ(leaf->objects, (std::vector<Item*>{&a, &d, &c}));
  Item stranger{9, {10, 10, 5, 5}};
  tree.RemoveObject(&stranger);
  EXPECT_EQ(tree.size(), 3u);
  EXPECT_EQ(Query(tree, {0, 0, 100, 100}), (std::vector<std::int32_t>{1, 4, 3}));

  // Filed again by its new bounds after a move.
  b.bounds = {700, 700, 5, 5};
  tree.AddObject(&b);
  EXPECT_EQ(Query(tree, {690, 690, 20, 20}), (std::vector<std::int32_t>{2}));
}

}  // namespace
