// A viewport change of the dynamic object layer allocates nothing once warm. Global operator new is replaced here to
// count, so this test is a program of its own (the thread sanitizer's runtime brings its own operator new).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "layers/dynamic/dynamic_object_layer_fixture.h"

namespace {

// This thread's allocations while counting is on: a viewport change of the layer must make none.
thread_local bool g_countAllocations = false;
thread_local std::size_t g_allocations = 0;

void* Allocate(std::size_t size) noexcept {
  if (g_countAllocations) ++g_allocations;
  return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Once the cells have held their entities, moving the viewport about allocates nothing.
TEST_F(DynamicObjectLayerTest, AViewportChangeAllocatesNothing) {
  Map& map = LoadDynamic(300, 300);
  auto& layer = LayerNamed<DynamicObjectLayer>(map, "LayerDynamicObject");
  map.viewport = {0, 0, 1, 1};
  for (int cell = 0; cell < 25; ++cell) {
    const float x = 60.0f * float(cell % 5) + 10;
    const float z = 60.0f * float(cell / 5) + 30;
    // Ids clear of the templates', which share the map's registry.
    for (int k = 0; k < 3; ++k) layer.AddObject(Entity(1001 + 3 * cell + k, x + 15.0f * float(k), z));
  }
  int changes = 0;
  layer.layerData()->SetObjectActiveStateChangeCallback([&changes](IDynamicObjectData*, int) { ++changes; });
  const Rect views[] = {{0, 0, 119, 119}, {60, 0, 119, 119}, {60, 60, 119, 119}, {0, 60, 119, 119}};
  for (const Rect& view : views) layer.UpdateViewport(view, 0.5f);
  changes = 0;
  g_allocations = 0;
  g_countAllocations = true;
  for (int round = 0; round < 3; ++round) {
    for (const Rect& view : views) layer.UpdateViewport(view, 0.5f);
  }
  g_countAllocations = false;
  EXPECT_EQ(g_allocations, 0u);
  EXPECT_EQ(changes, 3 * 4 * 2 * 2 * 3) << "each move hides two cells and shows two, of three entities each";
}

}  // namespace
