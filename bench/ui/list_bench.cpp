// The recycling list's two promises, as ratios of measurements taken in the same run:
//   - finding the item at a distance among 100,000 items of mixed sizes: at most 2x a binary search (upper bound)
//     over a prefix-sum array of the same sizes;
//   - one frame of a 100,000-row list scrolling at speed (rows made and parked every frame): at most 1.5x one frame
//     of the same screen whose shown rows are never recycled (the same rows moved with the content).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_local.h"
#include "platform/render/display.h"
#include "platform/scene/frame_loop.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "support/ratios.h"
#include "ui/list/item_pos_mgr.h"
#include "ui/list/recycling_list_view.h"

namespace {

constexpr int kItems = 100000;
// Must stay a power of two, because the lookups wrap their index with a mask of kQueries - 1.
constexpr int kQueries = 4096;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr float kSpeed = 6000;  // units a second: 100 a frame
constexpr int kShownRows = 17;  // what the list shows on average at that speed (its "shown rows" counter)

// The fixed seed gives every case the same sizes, whole numbers from 30 to 150 with a mean of 90,
// so the items span about 9,000,000 units.
std::vector<float> Sizes() {
  std::mt19937 random(38);
  std::uniform_int_distribution<int> size(30, 150);
  std::vector<float> sizes(kItems);
  for (float& s : sizes) s = float(size(random));
  return sizes;
}

// Seeded alike for both lookups, so equal totals give them the same positions in the same order.
std::vector<float> Queries(float total) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> pos(0, total);
  std::vector<float> q(kQueries);
  for (float& p : q) p = pos(random);
  return q;
}

void BM_ItemPosMgrFind(benchmark::State& state) {
  const auto sizes = Sizes();
  HRX::UI::ItemPosMgr mgr(0);
  mgr.SetItemMaxCount(kItems);
  for (int i = 0; i < kItems; ++i) mgr.SetItemSize(i, sizes[std::size_t(i)]);
  // Done before the loop, and before the total is read, since the total sets the range of the
  // queries.
  mgr.Update(true);
  const auto queries = Queries(mgr.TotalSize());
  std::size_t k = 0;
  for (auto _ : state) {
    int index = 0;
    float pos = 0;
    // The mask starts the queries over after the last one: 4096 & 4095 is 0.
    benchmark::DoNotOptimize(mgr.GetItemIndexAndPosAtGivenPos(queries[k++ & (kQueries - 1)], index, pos));
    benchmark::DoNotOptimize(index);
    benchmark::DoNotOptimize(pos);
  }
}
BENCHMARK(BM_ItemPosMgrFind);

void BM_UpperBoundFind(benchmark::State& state) {
  const auto sizes = Sizes();
  std::vector<float> ends(kItems);
  float sum = 0;
  // Each entry is where its item ends: sizes 40, 90, 60 give 40, 130, 190. The sum cannot pass
  // 15,000,000, below the 2^24 up to which a float holds every whole number, so no rounding creeps
  // in.
  for (int i = 0; i < kItems; ++i) ends[std::size_t(i)] = sum += sizes[std::size_t(i)];
  const auto queries = Queries(sum);
  std::size_t k = 0;
  for (auto _ : state) {
    const float p = queries[k++ & (kQueries - 1)];
    // Finds the first end strictly beyond p, so a position on a border belongs to the next item.
    // With ends 40, 130, 190, p = 129 gives index 1 starting at 40, and p = 130 gives index 2
    // starting at 130.
    const auto it = std::upper_bound(ends.begin(), ends.end(), p);
    const auto index = it - ends.begin();
    const float start = index == 0 ? 0.f : ends[std::size_t(index - 1)];
    benchmark::DoNotOptimize(index);
    benchmark::DoNotOptimize(start);
  }
}
BENCHMARK(BM_UpperBoundFind);

// Plain pointers to objects the scene owns, not to be used after Scene::DestroyAll. Only the
// scrolling case fills in list.
struct Screen {
  platform::UiRect* content = nullptr;
  platform::ScrollRect* scroll = nullptr;
  HRX::UI::HRXRecyclingListView* list = nullptr;
  platform::SceneObject* row = nullptr;
};

Screen MakeScreen() {
  platform::Screen::SetSize(720, 1280);
  Screen s;
  auto& canvas = platform::CreateCanvas("Canvas");
  auto& view = platform::SceneObject::CreateUi("List", &canvas.Transform());
  static_cast<platform::UiRect&>(view.Transform()).SetSizeDelta({600, 1000});
  view.AddComponent<platform::Image>();
  s.scroll = &view.AddComponent<platform::ScrollRect>();
  auto& c = platform::SceneObject::CreateUi("Content", &view.Transform());
  s.content = static_cast<platform::UiRect*>(&c.Transform());
  s.content->SetAnchorMin({0, 1});
  s.content->SetAnchorMax({1, 1});
  // Anchored and pivoted at the top edge, so raising the content's y scrolls towards later rows.
  s.content->SetPivot({0.5f, 1});
  s.content->SetSizeDelta({0, 0});
  s.scroll->content = s.content;
  // With free movement and no inertia, the scroll rect neither pulls the content back nor drifts
  // on from the position a case sets.
  s.scroll->movementType = platform::ScrollRect::MovementType::kUnrestricted;
  s.scroll->inertia = false;
  s.scroll->horizontal = false;
  auto& row = platform::SceneObject::CreateUi("Row", &canvas.Transform());
  auto& rowRect = static_cast<platform::UiRect&>(row.Transform());
  rowRect.SetAnchorMin({0, 1});
  rowRect.SetAnchorMax({1, 1});
  rowRect.SetPivot({0.5f, 1});
  rowRect.SetSizeDelta({0, 60});
  row.AddComponent<platform::Image>();
  auto& label = platform::SceneObject::CreateUi("Icon", &row.Transform());
  static_cast<platform::UiRect&>(label.Transform()).SetSizeDelta({40, 40});
  label.AddComponent<platform::Image>();
  s.row = &row;
  return s;
}

// Moves the scene's time by exactly one frame however long the real one took. The clock passed
// must be the one installed with SetClock.
void Advance(platform::ManualClock& clock) {
  clock.AdvanceSeconds(kFrameSeconds);
  platform::FrameLoop::RunFrame();
}

void BM_ListScrollingFrame(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  Screen s = MakeScreen();
  const auto sizes = Sizes();
  s.list = &s.content->Owner().Transform().Parent()->Owner().AddComponent<HRX::UI::HRXRecyclingListView>();
  s.list->ItemPrefabDataList().push_back({s.row, 4, 0, 30});
  // The callback holds sizes by reference, so the list must be gone before sizes is; DestroyAll at
  // the end of this function sees to that.
  s.list->InitListView(kItems, [&sizes](HRX::UI::HRXRecyclingListView& view, int index) {
    auto* item = view.NewListViewItem("Row");
    if (item) item->CachedRectTransform().SetSizeWithCurrentAnchors(1, sizes[std::size_t(index)]);
    return item;
  });
  // Runs one frame before timing, so the first filling of the list is not measured.
  Advance(*clock);
  float y = 0;
  const float step = kSpeed * float(kFrameSeconds);
  double shown = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    y += step;
    // Returns to the top after about 50,000 frames, well before the end of the roughly 9,000,000
    // units of rows.
    if (y > 5.0e6f) y = 0;
    s.content->SetAnchoredPosition({0, y});
    Advance(*clock);
    shown += s.list->ShownItemCount();
    ++frames;
  }
  // The average behind kShownRows; if the sizes, speed or screen change, compare the two again.
  state.counters["shown rows"] = frames ? shown / double(frames) : 0;
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_ListScrollingFrame)->Unit(benchmark::kMicrosecond);

// The same screen with as many rows as the list shows, laid out once and moved with the content.
void BM_StaticRowsFrame(benchmark::State& state) {
  auto clock = std::make_shared<platform::ManualClock>();
  platform::SetClock(clock);
  Screen s = MakeScreen();
  const auto sizes = Sizes();
  float d = 0;
  for (int i = 0; i < kShownRows; ++i) {
    auto& o = platform::SceneObject::Clone(*s.row, s.content);
    auto& rect = static_cast<platform::UiRect&>(o.Transform());
    rect.SetSizeWithCurrentAnchors(1, sizes[std::size_t(i)]);
    // Rows go down from the top, hence the minus: heights 50 and 80 put the first three rows at 0,
    // -54 and -138.
    rect.SetAnchoredPosition({0, -d});
    d += sizes[std::size_t(i)] + 4;
  }
  // The template sits on the canvas itself and would otherwise be drawn as one row more than
  // kShownRows.
  s.row->SetActive(false);
  s.content->SetSizeWithCurrentAnchors(1, d);
  Advance(*clock);
  float y = 0;
  const float step = kSpeed * float(kFrameSeconds);
  for (auto _ : state) {
    y += step;
    // Starts over after about ten frames, since there are only these few rows; the content still
    // moves in every frame.
    if (y > 1000) y = 0;
    s.content->SetAnchoredPosition({0, y});
    Advance(*clock);
  }
  // The scene is emptied before the clock is taken away, so the next case starts with neither rows
  // nor manual time left over.
  platform::Scene::DestroyAll();
  platform::EndRun();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_StaticRowsFrame)->Unit(benchmark::kMicrosecond);

// The promises, printed after the runs by the shared main.
[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::TimeRatio("item at a distance", "BM_ItemPosMgrFind", "BM_UpperBoundFind", hrx::bench::AtMost(2));
  // The limit is inclusive: 300 us for a scrolling frame against 200 us for a static one is 1.5
  // and still meets it.
  hrx::bench::TimeRatio("list frame scrolling at speed", "BM_ListScrollingFrame", "BM_StaticRowsFrame",
                        hrx::bench::AtMost(1.5));
  return true;
}();

}  // namespace
