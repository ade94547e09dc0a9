/*
 * Keeps the rectangles of each group, has a worker thread turn them into owned cells and border
 * lines, and draws those lines over several frames. Submissions change the source tables and raise
 * m_NeedCalculate; Update then starts a Job on a copy of the rectangles, adopts its result in a
 * later frame and starts CalculateCoroutine, which lowers m_IsCalculating when it ends. Position
 * queries read the cells of the last adopted result, so a submission shows in them only after the
 * next one. Unload, ClearAll and the destructor stop the drawing pass first and then wait for the
 * worker.
 */
#include "map/game/territory/map_layer_territory.h"

#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "framework/routines/coroutine_mgr.h"
#include "framework/threads/thread_mgr.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "map/game/map_mgr.h"
#include "map/game/territory/territory_frames.h"
#include "map/game/territory/territory_line.h"
#include "map/game/territory/territory_shaders.h"
#include "platform/core/console.h"
#include "platform/core/numbers.h"
#include "platform/core/text_format.h"

namespace HRX::Map {
namespace {

constexpr std::uint32_t kTemporaryBit = 0x80000000u;
constexpr float kFrameLineHeight = 4;
constexpr float kFrameDensity = 3;
// A limit on the squared distance, so colours closer than 0.00001 count as equal. One step of an
// 8-bit channel, about 0.004, is well above it.
constexpr double kSameColour = 1e-10;
constexpr int kLinesBeforePause = 6;  // a pass pauses after the creation that finds this many made since its last pause
constexpr platform::Color kNoGroupColour = platform::Color::Blue();

bool SameColour(platform::Color a, platform::Color b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < kSameColour;
}

TerritoryLines EmptyLines() {
  TerritoryLines lines;
  lines[LineType::SolidLine];
  lines[LineType::DottedLine];
  return lines;
}

}  // namespace

// Everything one calculation needs and yields. The layer and the worker share ownership of it, so
// it outlives whichever lets go first. The worker alone writes result and error until the finish
// flag is set.
struct MapLayerTerritory::Job {
  TerritoryTable input;
  std::int32_t gridWidth = 15, gridHeight = 15, minValue = 0, maxValue = 0;
  TerritoryResult result;
  std::string error;                             // what ended the calculation, when it failed
  std::atomic<bool> m_IsFinishCalculate{false};  // written by the worker, read by the main thread
  std::mutex lock;
  std::condition_variable doneSignal;
  bool done = false;
  bool joined = false;

  void Run() {
    try {
      TerritoryCalculation calculation(gridWidth, gridHeight, minValue, maxValue);
      result = calculation.Calculate(input);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // The release store pairs with the acquire load in Update: once the main thread sees true, it
    // also sees the complete result or error. The flag is for polling without a lock; done, set
    // just after it, is what Wait blocks on.
    m_IsFinishCalculate.store(true, std::memory_order_release);
    std::lock_guard guard(lock);
    done = true;
    doneSignal.notify_all();
  }

  void Wait() {
    std::unique_lock guard(lock);
    // The predicate covers a worker that finished before the wait began: its notification has
    // already gone by, but done is true and the wait returns at once.
    doneSignal.wait(guard, [this] { return done; });
  }
};

MapLayerTerritory::MapLayerTerritory(std::string name, platform::SceneObject* /*layerRootNode*/)
    : MapLayer(std::move(name), nullptr), m_AllLine(EmptyLines()) {
  // Before the first line or frame material loads.
  TerritoryShaders::Register();
  Map* map = Map::currentMap();
  platform::SceneObject* viewRoot = map && map->view() ? map->view()->root() : nullptr;
  platform::SceneObject& node = platform::SceneObject::Create(mLayerName, viewRoot ? &viewRoot->Transform() : nullptr);
  node.Transform().SetPosition({0, 0, 0});
  node.Transform().SetRotation(platform::Quaternion(1, 0, 0, 0));
  mLayerNode = &node;
  // The map's width stands for the upper bound of both axes in the calculation. Without a map it
  // is 0, and GetIndex then has 0 columns and yields x alone.
  m_MaxValue = map ? static_cast<std::int32_t>(map->mapWidth()) : 0;
}

// The level-of-detail handler is bound to this layer's lifetime and goes with it; the facade may be ending itself.
MapLayerTerritory::~MapLayerTerritory() {
  StopDrawing();
  JoinCalculation();
  *m_Alive = false;
}

bool MapLayerTerritory::Load(const config::MapLayerData*) {
  platform::SceneObject* node = mLayerNode.Get();
  m_TerritoryUnionBattleLine = std::make_unique<TerritoryUnionBattleLine>();
  // The flag keeps a second Load without an Unload between from subscribing twice, and tells
  // Unload whether there is a handler to remove.
  if (!m_LodSubscribed) {
    MapMgr::MapLODChangeEvent().Add(Bind(this, &MapLayerTerritory::OnLODChanged));
    m_LodSubscribed = true;
  }
  TerritoryMgr::SetTerritoryLineRoot(node ? &node->Transform() : nullptr);
  TerritoryEditorLine::GetInstance().SetEditorParent(node);
  m_TerritoryUnionBattleLine->SetRoot(node ? &node->Transform() : nullptr);
  return true;
}

void MapLayerTerritory::Unload() {
  if (m_LodSubscribed) {
    MapMgr::MapLODChangeEvent().Remove(Bind(this, &MapLayerTerritory::OnLODChanged));
    m_LodSubscribed = false;
  }
  m_TerritoryUnionBattleLine.reset();
  // A drawing pass is a framework routine: it would go on making lines after the layer and its map are gone.
  const bool cut = m_Drawing || m_RstCalculate;
  StopDrawing();
  JoinCalculation();
  m_IsCalculating = false;
  // An interrupted calculation or pass is requested again, so the first visible Update afterwards
  // starts over from the kept source data. The state was read into cut above because StopDrawing
  // and JoinCalculation reset it.
  if (cut) m_NeedCalculate = true;
}

void MapLayerTerritory::SetZoom(float /*zoom*/) { OnViewChanged(); }
void MapLayerTerritory::OnLODChanged(int /*lod*/, float /*cameraHeight*/) { OnViewChanged(); }

void MapLayerTerritory::OnViewChanged() {
  LodMgr& lod = LodMgr::GetInstance();
  lod.CheckUpdateLod();
  lod.ReSetOldLodWidth();
}

// ---- Submissions ----

void MapLayerTerritory::SubmitGroup(std::int64_t groupID, platform::Color c, bool forceUpdate) {
  // The first colour of a group stays until a caller forces another. A forced colour asks for a
  // whole calculation, even when it equals the old one, since lines are recoloured by the drawing
  // pass that follows.
  if (m_GroupColorDict.contains(groupID) && !forceUpdate) return;
  m_GroupColorDict[groupID] = c;
  m_NeedCalculate = true;
}

// Takes a cell's origin in map units, not its column and row. On a map 1200 wide with cells of 15
// there are 80 columns, so the cell at (30, 45) gets 30 + 80 * 45 = 3630, which is 15 times its
// row-by-row number 242.
std::int32_t MapLayerTerritory::GetIndex(std::int32_t x, std::int32_t y) const {
  // Wraps like the 32-bit sum it is for positions beyond the map.
  const std::int32_t columns = m_MaxValue / m_GridWidth;
  return platform::WrappingAdd(x, platform::WrappingMul(columns, y));
}

void MapLayerTerritory::SubmitRect(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t width,
                                   std::int32_t height, std::int64_t createTime, bool isSrc, bool isTemp,
                                   std::int32_t type) {
  if (width <= 0 || height <= 0) return;
  // Integer division snaps any position inside a cell to the cell's origin: with cells of 15, x =
  // 47 gives 45.
  const TerritoryPoint centre{(x / m_GridWidth) * m_GridWidth, (y / m_GridHeight) * m_GridHeight};
  std::int32_t index = GetIndex(centre.x, centre.y);
  // The top bit gives temporary rectangles keys of their own, so a temporary and a lasting one of
  // the same group can stand on the same cell.
  if (isTemp) index = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) | kTemporaryBit);
  // One record per group and index: submitting the same cell again overwrites the earlier
  // rectangle instead of adding another.
  Territory& t = m_AllTerritoryList[id][index];
  t.ID = id;
  t.Index = index;
  t.CenterPos = centre;
  t.Rect = Calculation().Pos2Rect(centre, width, height);
  t.CreateTime = createTime;
  t.IsSrc = isSrc;
  t.IsTemp = isTemp;
  t.type = type;
  m_NeedCalculate = true;
}

void MapLayerTerritory::RemoveRect(std::int64_t id, std::int32_t x, std::int32_t y, bool isTemp) {
  const auto group = m_AllTerritoryList.find(id);
  if (group == m_AllTerritoryList.end()) return;
  // Must build the key exactly as SubmitRect does, temporary bit included. Any position within the
  // cell finds the record, and a removal that finds none asks for no calculation.
  std::int32_t index = GetIndex((x / m_GridWidth) * m_GridWidth, (y / m_GridHeight) * m_GridHeight);
  if (isTemp) index = static_cast<std::int32_t>(static_cast<std::uint32_t>(index) | kTemporaryBit);
  if (group->second.erase(index) > 0) m_NeedCalculate = true;
}

void MapLayerTerritory::SetRectangleWidthHeight(std::int32_t width, std::int32_t height) {
  // The game logic's values arrive unchecked; a size that would divide by zero keeps the earlier one.
  if (width <= 0 || height <= 0) {
    platform::Console::Warning(platform::Format("territory cell size {0} x {1} refused", width, height));
    return;
  }
  // The cell size is part of each record's key and rectangle, and stored records are not
  // converted. It therefore has to be set before the first submission, or RemoveRect looks under
  // other keys.
  m_GridWidth = width;
  m_GridHeight = height;
}

TerritoryCalculation MapLayerTerritory::Calculation() const {
  return TerritoryCalculation(m_GridWidth, m_GridHeight, m_MinValue, m_MaxValue);
}

// ---- Frames ----

void MapLayerTerritory::SettingUp(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t width,
                                  std::int32_t height, std::int32_t state) {
  // State 1 is red, state 2 the group's own colour, or fully clear when the group has none, and
  // any other state green.
  platform::Color colour = platform::Color::Green();
  if (state == 1) {
    colour = platform::Color::Red();
  } else if (state == 2) {
    const auto found = m_GroupColorDict.find(id);
    colour = found == m_GroupColorDict.end() ? platform::Color::Clear() : found->second;
  }
  const TerritoryPoint centre{(x / m_GridWidth) * m_GridWidth, (y / m_GridHeight) * m_GridHeight};
  TerritoryEditorLine::GetInstance().DrawEditorLine(Calculation().Pos2Rect(centre, width, height), colour, colour,
                                                    kFrameLineHeight, kFrameDensity);
}

void MapLayerTerritory::CompletedSetup() { TerritoryEditorLine::GetInstance().DeleteDrawEditorLine(); }

void MapLayerTerritory::DrawUnionBattleLine(std::int64_t /*id*/, std::int32_t x, std::int32_t y, std::int32_t width,
                                            std::int32_t height, platform::Color colorSet) {
  if (!m_TerritoryUnionBattleLine) return;
  // Positions come in thousandths of a map unit here, unlike in SettingUp: with cells of 15, x =
  // 47000 becomes 47 and then 45.
  const std::int32_t cx = ((x / 1000) / m_GridWidth) * m_GridWidth;
  const std::int32_t cy = ((y / 1000) / m_GridHeight) * m_GridHeight;
  // The rectangle is taken around the origin because the cell's position is handed to DrawLine
  // separately.
  const TerritoryRect rect = Calculation().Pos2Rect({0, 0}, width, height);
  m_TerritoryUnionBattleLine->DrawLine({static_cast<float>(cx), 0, static_cast<float>(cy)}, rect, colorSet,
                                       kFrameLineHeight, kFrameDensity);
}

void MapLayerTerritory::ClearUnionBattleLine() {
  if (m_TerritoryUnionBattleLine) m_TerritoryUnionBattleLine->ClearAllLine();
}

// ---- Queries ----

TerritoryPoint MapLayerTerritory::FloorCell(const platform::Vector3& pos) const {
  const double w = m_GridWidth;
  const double h = m_GridHeight;
  return {platform::SaturatingCast<std::int32_t>(w * std::floor(pos.x / w)),
          platform::SaturatingCast<std::int32_t>(h * std::floor(pos.z / h))};
}

TerritoryPoint MapLayerTerritory::TruncatedCell(const platform::Vector3& pos) const {
  const auto x = platform::SaturatingCast<std::int32_t>(pos.x);
  const auto z = platform::SaturatingCast<std::int32_t>(pos.z);
  return {(x / m_GridWidth) * m_GridWidth, (z / m_GridHeight) * m_GridHeight};
}

bool MapLayerTerritory::IsInTerritoryByType(const platform::Vector3& pos, std::int32_t type) const {
  const TerritoryPoint cell = FloorCell(pos);
  const Grid* grid = m_AllGrids.Find(cell);
  if (!grid) return false;
  // The cell comes from the last adopted result, but the rectangle is looked up in the current
  // source table, so one removed since then already answers false.
  const auto group = m_AllTerritoryList.find(grid->BelongToWhichAlliance);
  if (group == m_AllTerritoryList.end()) return false;
  const auto rect = group->second.find(grid->BelongToWhichIndex);
  if (rect == group->second.end() || rect->second.type != type) return false;
  const TerritoryRect& r = rect->second.Rect;
  // A rectangle may have a negative width or height, hence the ordering of its two edges. The
  // 64-bit sums cannot overflow, and the upper edge is exclusive, so neighbouring rectangles do
  // not share a cell.
  const std::int64_t x0 = std::min<std::int64_t>(r.x, std::int64_t{r.x} + r.width);
  const std::int64_t x1 = std::max<std::int64_t>(r.x, std::int64_t{r.x} + r.width);
  const std::int64_t y0 = std::min<std::int64_t>(r.y, std::int64_t{r.y} + r.height);
  const std::int64_t y1 = std::max<std::int64_t>(r.y, std::int64_t{r.y} + r.height);
  return cell.x >= x0 && cell.x < x1 && cell.y >= y0 && cell.y < y1;
}

bool MapLayerTerritory::IsInTerritory(std::int64_t id, const platform::Vector3& pos, bool& isEffect) const {
  const Grid* grid = m_AllGrids.Find(FloorCell(pos));
  // Describes the cell whoever owns it, so it can be true while the function returns false for
  // this group.
  isEffect = grid && grid->IsEffect;
  return grid && grid->BelongToWhichAlliance == id;
}

bool MapLayerTerritory::IsInOtherTerritory(std::int64_t id, const platform::Vector3& pos) const {
  const Grid* grid = m_AllGrids.Find(FloorCell(pos));
  // A position without a cell belongs to nobody and is not another's territory, so this is not the
  // plain opposite of IsInTerritory.
  return grid && grid->BelongToWhichAlliance != id;
}

std::int64_t MapLayerTerritory::GetTerritoryId(const platform::Vector3& pos) const {
  const Grid* grid = m_AllGrids.Find(FloorCell(pos));
  return grid ? grid->BelongToWhichAlliance : -1;
}

std::int64_t MapLayerTerritory::GetUnionIDByPos(const platform::Vector3& pos) const {
  const Grid* grid = m_AllGrids.Find(TruncatedCell(pos));
  return grid ? grid->BelongToWhichAlliance : -1;
}

bool MapLayerTerritory::IsConnectLand(std::int64_t unionID, const platform::Vector3& pos, std::int32_t width,
                                      std::int32_t height) const {
  return IsConnectLand(unionID, TruncatedCell(pos), width, height);
}

bool MapLayerTerritory::IsConnectLand(std::int64_t unionID, TerritoryPoint centerPos, std::int32_t width,
                                      std::int32_t height) const {
  return Calculation().IsConnectLand(m_AllGrids, unionID, centerPos, width, height);
}

bool MapLayerTerritory::IsBorder(std::int64_t unionID, std::int64_t /*targetUnionID*/, const platform::Vector3& pos,
                                 std::int32_t width, std::int32_t height) const {
  return Calculation().IsBorder(m_AllGrids, unionID, TruncatedCell(pos), width, height);
}

// ---- Showing and clearing ----

void MapLayerTerritory::SetVisible(bool visible, bool bLineEffct) {
  // Hiding only makes Update return early: a finished calculation waits to be adopted until the
  // layer is shown again, and a drawing pass already under way is not stopped.
  m_Visible = visible;
  if (bLineEffct) TerritoryMgr::SetVisible(visible);
}

void MapLayerTerritory::ClearAll(bool deleteSourceData) {
  TerritoryMgr::ClearAllLine();
  TerritoryEditorLine::GetInstance().DeleteDrawEditorLine();
  // StopDrawing moves the unfinished pass's lines into m_SuccessDrawnLine, so it has to run before
  // ClearAllData, which may empty that table.
  StopDrawing();
  JoinCalculation();
  m_NeedCalculate = false;
  m_IsCalculating = false;
  ClearAllData(deleteSourceData);
}

// The cells and lines of the last result go in either case; the flag decides about the submitted
// rectangles and the record of drawn lines. Group colours stay.
void MapLayerTerritory::ClearAllData(bool deleteSourceData) {
  if (deleteSourceData) {
    m_AllTerritoryList.clear();
    m_SuccessDrawnLine.clear();
    m_SuccessDrawnLineColor.clear();
  }
  Clear();
}

void MapLayerTerritory::Clear() {
  m_AllGrids = TerritoryCells();
  m_AllLine = EmptyLines();
}

void MapLayerTerritory::RedrawAllLine(bool forceDraw) {
  // Without force the new calculation waits for the current drawing pass to end. With it, the
  // calculation can start while the pass still runs, and AdoptResult stops that pass when the new
  // result arrives.
  if (forceDraw) m_IsCalculating = false;
  m_NeedCalculate = true;
}

// ---- The cycle ----

void MapLayerTerritory::Update() {
  if (!m_Visible) return;
  if (m_RstCalculate && m_RstCalculate->m_IsFinishCalculate.load(std::memory_order_acquire)) AdoptResult();
  // After an adopted result m_IsCalculating stays true until the drawing pass ends, so changes
  // made meanwhile gather into one later calculation. After a failed one it is false, and a
  // waiting request can start in this same frame.
  if (m_NeedCalculate && !m_IsCalculating && !m_RstCalculate) StartCalculation();
}

bool MapLayerTerritory::WorkerFinished() const {
  return m_RstCalculate && m_RstCalculate->m_IsFinishCalculate.load(std::memory_order_acquire);
}

void MapLayerTerritory::StartCalculation() {
  auto job = std::make_shared<Job>();
  job->input = m_AllTerritoryList;
  job->gridWidth = m_GridWidth;
  job->gridHeight = m_GridHeight;
  job->minValue = m_MinValue;
  job->maxValue = m_MaxValue;
  // The worker holds the job alone: it never touches the layer.
  const std::int32_t thread = ThreadMgr::OpenThread([job] { job->Run(); });
  if (thread == 0) return;  // logged by the thread manager; the request stays for the next frame
  // Cleared only once the thread is running. A submission made after this point raises it again
  // and gets a calculation of its own.
  m_NeedCalculate = false;
  m_IsCalculating = true;
  m_RstCalculate = std::move(job);
}

bool MapLayerTerritory::JoinCalculation() {
  std::shared_ptr<Job> job = std::move(m_RstCalculate);
  m_RstCalculate = nullptr;
  if (!job) return false;
  if (job->joined) {
    platform::Console::Error("Calculation joined more than once: " + job->error);
    return false;
  }
  // Blocks the main thread until the worker is done. From Update the wait is short, as the finish
  // flag is set just before done; from Unload, ClearAll or the destructor it can last the rest of
  // the calculation, whose result is then dropped.
  job->Wait();
  job->joined = true;
  return true;
}

void MapLayerTerritory::AdoptResult() {
  // A reference of its own, because JoinCalculation empties m_RstCalculate and the result is still
  // needed below.
  std::shared_ptr<Job> job = m_RstCalculate;
  JoinCalculation();
  if (!job->error.empty()) {
    platform::Console::Error("the territory calculation failed: " + job->error);
    // The earlier cells and lines stay in use. The request was cleared at the start, so nothing is
    // retried until something raises it again.
    m_IsCalculating = false;
    return;
  }
  m_AllGrids = std::move(job->result.cells);
  m_AllLine = EmptyLines();
  for (auto& [type, keys] : job->result.lines) m_AllLine[type] = std::move(keys);
  // A forced redraw can bring a result while the previous pass still draws. That pass has to end
  // first, since both would fill m_TempDrawnLine.
  StopDrawing();
  m_Drawing = true;
  CoroutineMgr::StartCoroutine(CalculateCoroutine(), ConstStrCalculateCoroutine, mLayerNode.Get());
}

// The lines a stopped pass made exist: they count as drawn, so that the next pass removes those it does not draw.
void MapLayerTerritory::StopDrawing() {
  if (!m_Drawing) return;
  m_Drawing = false;
  CoroutineMgr::StopCoroutine(ConstStrCalculateCoroutine);
  for (auto& [lineKey, points] : m_TempDrawnLine) m_SuccessDrawnLine[lineKey] = std::move(points);
  m_TempDrawnLine.clear();
}

// Draws the adopted lines but leaves alone those already on the map with the same key, colour and
// points. m_TempDrawnLine gathers every line of this pass; at the end it replaces
// m_SuccessDrawnLine, and lines found only in the old table are removed.
platform::Task<void> MapLayerTerritory::CalculateCoroutine() {
  const std::weak_ptr<bool> alive = m_Alive;
  for (const LineType type : {LineType::SolidLine, LineType::DottedLine}) {
    const auto groups = m_AllLine[type];  // a copy: the tables may be replaced while the pass waits
    int created = 0;
    for (const auto& [key, loops] : groups) {
      platform::Color colour = kNoGroupColour;
      if (const auto found = m_GroupColorDict.find(key); found != m_GroupColorDict.end()) colour = found->second;
      // Keys of 0 and below take the failure colour, even when a colour was submitted for them.
      if (key <= 0) colour = m_FailureColor;
      for (const TerritoryLoop& loop : loops) {
        std::vector<platform::Vector2> points;
        points.reserve(loop.size() + 2);
        for (const TerritoryPoint p : loop) points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        if (!points.empty()) {
          // The closed line starts and ends in the middle of its closing edge, not at a corner.
          const platform::Vector2 middle = (points.front() + points.back()) * 0.5f;
          points.insert(points.begin(), middle);
          points.push_back(middle);
        }
        // The key is the line type, the group and the start point. A loop of group 7 from (0,0) to
        // a last corner (0,30) starts at the middle (0,15), so its key ends in "_7_0_15".
        const std::string lineKey = points.empty()
                                        ? platform::Format("{0}_{1}_0_0", LineTypeName(type), key)
                                        : platform::Format("{0}_{1}_{2}_{3}", LineTypeName(type), key,
                                                           platform::SaturatingCast<std::int32_t>(points.front().x),
                                                           platform::SaturatingCast<std::int32_t>(points.front().y));
        m_TempDrawnLine[lineKey] = points;
        bool unchanged = false;
        if (const auto drawn = m_SuccessDrawnLine.find(lineKey); drawn != m_SuccessDrawnLine.end()) {
          const auto recorded = m_SuccessDrawnLineColor.find(lineKey);
          // Equal means the same colour, the same number of points and each drawn point present
          // among the new ones; their order is not compared.
          unchanged = recorded != m_SuccessDrawnLineColor.end() && SameColour(recorded->second, colour) &&
                      drawn->second.size() == points.size() &&
                      std::all_of(drawn->second.begin(), drawn->second.end(), [&points](platform::Vector2 p) {
                        return std::find(points.begin(), points.end(), p) != points.end();
                      });
          if (!unchanged) TerritoryMgr::ClearLine(lineKey);
        }
        if (!unchanged) {
          TerritoryMgr::CreateTerritoryLineFast(lineKey, points, colour, type, key);
          ++m_CreatedLines;
          // The first pause follows the 7th creation, which finds 6 made; as it counts as 1
          // itself, the next follows the 13th. Unchanged lines cost nothing and are not counted.
          if (created >= kLinesBeforePause) {
            created = 1;
            co_await platform::NextFrame();
            // The layer may have been destroyed during the pause, so no member may be touched
            // before this check.
            if (alive.expired() || !*alive.lock()) co_return;
          } else {
            ++created;
          }
        }
        m_SuccessDrawnLineColor[lineKey] = colour;
      }
    }
  }
  // Runs only when the pass reaches its end: earlier, a line missing from m_TempDrawnLine might
  // just not have had its turn.
  for (const auto& [lineKey, points] : m_SuccessDrawnLine) {
    if (!m_TempDrawnLine.contains(lineKey)) TerritoryMgr::ClearLine(lineKey);
  }
  m_SuccessDrawnLine = m_TempDrawnLine;
  m_TempDrawnLine.clear();
  m_IsCalculating = false;
  m_Drawing = false;
  LodMgr::GetInstance().ReSetOldLodWidth();
}

}  // namespace HRX::Map
