// The game's territory layer: the game logic submits rectangles of ground claimed by groups (alliances) and a line
// colour per group; the layer works out on a worker thread who owns each cell, which owned ground is effective and
// the closed outlines of each group's ground, and draws them as line objects: solid for effective ground, dotted for
// planned, unconnected or contested ground. It answers position queries from the cell table of the last completed
// calculation and draws the placement preview frame and union battle frames.
//
// The facade makes it under "LayerTerritory" when the first map loads. Main thread only, except the calculation,
// which runs on one worker of the framework's thread manager at a time over a copy of the layer's input; its result
// is adopted on the main thread once the worker has finished. Sizes are in thousandths of a world unit, positions
// in world units (DrawUnionBattleLine's position in thousandths too).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "map/game/map_layer.h"
#include "map/game/territory/territory_calculation.h"
#include "platform/async/task.h"
#include "platform/core/lifetime.h"
#include "platform/math/math.h"

namespace HRX::Map {

class TerritoryUnionBattleLine;

class MapLayerTerritory final : public MapLayer, public platform::Lifetime {
 public:
  using Territory = HRX::Map::Territory;
  using Grid = HRX::Map::Grid;
  static constexpr const char* ConstStrCalculateCoroutine = "CalculateCoroutine";
  // The colour of lines whose group key is 0 or less.
  static constexpr platform::Color kDefaultFailureColor{0.353f, 0.353f, 0.353f, 1};

  // The given root node is not used: the layer makes its own node under the current map's view root.
  MapLayerTerritory(std::string name, platform::SceneObject* layerRootNode);
  ~MapLayerTerritory() override;

  bool Load(const config::MapLayerData* layerData) override;
  // Stops the drawing pass, waits for a running calculation and drops its result; drawn lines and tables stay.
  void Unload() override;
  void SetLookAtPosition(const platform::Vector3&) override {}
  void SetZoom(float zoom) override;
  int GetCurrentLOD() const override { return 0; }
  void Update() override;

  // ---- Submissions ----
  // Nothing when the group has a colour and forceUpdate is false; otherwise sets it and asks for a calculation.
  void SubmitGroup(std::int64_t groupID, platform::Color c, bool forceUpdate);
  // Records (or overwrites) the rectangle of group id centred on the cell of (x, y); a temporary one is a record
  // apart. Ignored for a width or height of 0 or less.
  void SubmitRect(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int64_t createTime, bool isSrc, bool isTemp, std::int32_t type);
  void RemoveRect(std::int64_t id, std::int32_t x, std::int32_t y, bool isTemp);
  // The cell size in world units; a size of 0 or less keeps the earlier one. Calculates nothing by itself.
  void SetRectangleWidthHeight(std::int32_t width, std::int32_t height);
  std::int32_t GetIndex(std::int32_t x, std::int32_t y) const;

  // ---- Frames ----
  // The placement preview: red for state 1, the group's colour for state 2 (transparent without one), else green.
  void SettingUp(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                 std::int32_t state);
  void CompletedSetup();
  // Nothing before Load and after Unload.
  void DrawUnionBattleLine(std::int64_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                           platform::Color colorSet);
  void ClearUnionBattleLine();

  // ---- Queries (the last completed calculation) ----
  bool IsInTerritoryByType(const platform::Vector3& pos, std::int32_t type) const;
  bool IsInTerritory(std::int64_t id, const platform::Vector3& pos, bool& isEffect) const;
  bool IsInOtherTerritory(std::int64_t id, const platform::Vector3& pos) const;
  // The owner of the cell under pos (floor snapping), or -1.
  std::int64_t GetTerritoryId(const platform::Vector3& pos) const;
  // The owner of the cell under pos (snapping toward zero), or -1.
  std::int64_t GetUnionIDByPos(const platform::Vector3& pos) const;
  const TerritoryCells& GetAllTerritoryInfo() const { return m_AllGrids; }
  bool IsConnectLand(std::int64_t unionID, const platform::Vector3& pos, std::int32_t width, std::int32_t height) const;
  bool IsConnectLand(std::int64_t unionID, TerritoryPoint centerPos, std::int32_t width, std::int32_t height) const;
  bool IsBorder(std::int64_t unionID, std::int64_t targetUnionID, const platform::Vector3& pos, std::int32_t width,
                std::int32_t height) const;

  // ---- Showing and clearing ----
  // With bLineEffct the line objects are shown or hidden too.
  void SetVisible(bool visible, bool bLineEffct);
  // Back to idle from any state: lines and the preview frame gone, the cycle cancelled, then ClearAllData.
  void ClearAll(bool deleteSourceData);
  void ClearAllData(bool deleteSourceData);
  void Clear();
  // Asks for a calculation; forceDraw lets it start while the previous drawing pass still runs.
  void RedrawAllLine(bool forceDraw);

  // Cell size in world units and the upper bound (exclusive) of cell coordinates, the map's width.
  std::int32_t m_GridWidth = 15;
  std::int32_t m_GridHeight = 15;
  std::int32_t m_MaxValue = 0;

  // For tests and tools.
  const std::map<std::int64_t, std::map<std::int32_t, Territory>>& AllTerritories() const { return m_AllTerritoryList; }
  const TerritoryLines& AllLines() const { return m_AllLine; }
  const std::map<std::string, std::vector<platform::Vector2>>& DrawnLines() const { return m_SuccessDrawnLine; }
  bool IsCalculating() const { return m_IsCalculating; }
  bool NeedCalculate() const { return m_NeedCalculate; }
  // A calculation was started and not yet adopted or discarded.
  bool WorkerRunning() const { return m_RstCalculate != nullptr; }
  // The started calculation has finished and waits to be adopted.
  bool WorkerFinished() const;
  // How many line objects the drawing passes have made since the layer was made.
  std::int64_t CreatedLineCount() const { return m_CreatedLines; }

 private:
  // One calculation on a worker: its input copy, its result, and the hand-over. Shared with the worker.
  struct Job;

  TerritoryPoint FloorCell(const platform::Vector3& pos) const;
  TerritoryPoint TruncatedCell(const platform::Vector3& pos) const;
  TerritoryCalculation Calculation() const;
  void StartCalculation();
  // Waits for the worker; false when nothing ran. Logs a second join.
  bool JoinCalculation();
  void StopDrawing();
  void AdoptResult();
  platform::Task<void> CalculateCoroutine();
  void OnLODChanged(int lod, float cameraHeight);
  void OnViewChanged();

  std::map<std::int64_t, platform::Color> m_GroupColorDict;
  std::map<std::int64_t, std::map<std::int32_t, Territory>> m_AllTerritoryList;
  TerritoryCells m_AllGrids;
  TerritoryLines m_AllLine;
  std::map<std::string, std::vector<platform::Vector2>> m_TempDrawnLine;
  std::map<std::string, std::vector<platform::Vector2>> m_SuccessDrawnLine;
  std::map<std::string, platform::Color> m_SuccessDrawnLineColor;
  bool m_Visible = true;
  std::int32_t m_MinValue = 0;
  platform::Color m_FailureColor = kDefaultFailureColor;
  bool m_NeedCalculate = false;
  bool m_IsCalculating = false;
  std::shared_ptr<Job> m_RstCalculate;
  std::unique_ptr<TerritoryUnionBattleLine> m_TerritoryUnionBattleLine;
  bool m_LodSubscribed = false;
  bool m_Drawing = false;  // the drawing routine of this layer runs
  std::int64_t m_CreatedLines = 0;
  // Read by the drawing routine after each wait: it stops once the layer is gone.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace HRX::Map
