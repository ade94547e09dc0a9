// The grid file's reader against any bytes: it fills the grid or refuses with its error, never reads past the end or
// makes a grid larger than the bytes could describe, and what it keeps stands inside the grid.
#include <cstddef>
#include <cstdint>

#include "grid_fixture.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    platform::Console::SetEnabled(false);
    return true;
  }();
  (void)quiet;
  {
    auto& factory = hrx::test::MakeGridFactory();
    mq::VezOzired::Grid grid;
    mq::VezOzired::NodeLists lists;
    mq::VezOzired::MapUtils::LoadFileToMap("fuzz", std::span(data, size), grid, nullptr, factory, &lists);
    const std::size_t cells = grid.empty() ? 0 : grid.size() * grid[0].size();
    if (cells > size / 4) __builtin_trap();
    for (const auto& list : lists) {
      for (const auto& node : list) {
        if (node &&
            (node->mapIndex.x < 0 || node->mapIndex.y < 0 || node->mapIndex.x >= mq::VezOzired::GridWidth(grid) ||
             node->mapIndex.y >= mq::VezOzired::GridHeight(grid))) {
          __builtin_trap();
        }
      }
    }
  }
  platform::Scene::DestroyAll();
  platform::EndRun();
  return 0;
}
