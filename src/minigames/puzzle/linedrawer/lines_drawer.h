// The dog-saving puzzle's drawer: a finger stroke becomes a line that protects the dog. A stroke through an obstacle
// stops growing and shows a red segment from its last good point to the finger; a line grows no longer than its
// limit. When a long enough stroke ends, the line gets its collider and falls under physics, and the host is told to
// start its game and its countdown.
//
// Physics, the camera and the host are reached through the functions the scene installs. The drawer owns its lines.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace mq::SaveDog {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Rgba&) const = default;
};

// A two-stop colour gradient along the line.
struct LineGradient {
  Rgba start;
  Rgba end;
  bool operator==(const LineGradient&) const = default;
};

class Line {
 public:
  explicit Line(std::string name = "Line(Clone)") : name(std::move(name)) {}

  void Begin(platform::Vector2 position);
  void AddPoint(platform::Vector2 position);
  // Builds the collider when the line has more than three points.
  void End(platform::Vector2 position);
  void CreateColliderLine(const std::vector<platform::Vector3>& points) {
    colliderPath = GetColliderPath(points, lineWidth);
  }
  // The last drawn point; the origin when there is none.
  platform::Vector2 GetLastPoint() const {
    return touchPosList.empty() ? platform::Vector2{} : platform::Vector2{touchPosList.back().x, touchPosList.back().y};
  }
  // The closed outline of a band of the line's width around the points.
  static std::vector<platform::Vector2> GetColliderPath(const std::vector<platform::Vector3>& points, float width);
  float CalcLen() const;
  void UsePhysics(bool on) { simulated = on; }
  void SetLineColor(const LineGradient& gradient) { color = gradient; }
  void SetPointsMinDistance(float distance) { pointsMinDistance = distance; }
  void SetLineWidth(float width) { lineWidth = width; }

  const std::vector<platform::Vector3>& Points() const { return touchPosList; }
  std::size_t Count() const { return touchPosList.size(); }

  std::string name;
  float pointsMinDistance = 0.1f;
  float lineWidth = 0;
  LineGradient color;
  bool simulated = false;
  std::int32_t layer = 0;
  std::vector<platform::Vector3> touchPosList;
  // The polygon collider's first path; empty until End builds it.
  std::vector<platform::Vector2> colliderPath;
};

class LinesDrawer {
 public:
  static constexpr float DRAW_LINE_WIDTH = 0.125f;
  static constexpr float REAL_LINE_WIDTH = 0.085f;
  static constexpr std::int32_t kObstacleMask = 13;  // layers 0, 2 and 3
  static constexpr const char* kStartCountdownEvent = "MiniGame2StartCDTime";

  struct Services {
    // Screen pixels to world (x, y).
    std::function<platform::Vector2(platform::Vector2 screen)> screenToWorld;
    // Whether a line cast from `from` to `to` against the mask hits an active object not named "Line(Clone)".
    std::function<bool(platform::Vector2 from, platform::Vector2 to, std::int32_t mask)> lineCast;
    // The host's interface flag: while true the drawer does nothing.
    std::function<bool()> uiActive;
    std::function<void()> startSaveDogGame;
    std::function<void(const std::string& event)> fireEvent;
    // Hides every active line-draw collider beside the drawer.
    std::function<void()> hideLineDrawColliders;
  };

  explicit LinesDrawer(Services services, std::int32_t cantDrawOverLayerIndex = 0)
      : cantDrawOverLayerIndex(cantDrawOverLayerIndex), services_(std::move(services)) {}

  // One frame of pointer input.
  void Update(bool pressedThisFrame, bool releasedThisFrame, platform::Vector2 screen);

  // The pointer's screen position as a world position.
  platform::Vector2 GetCurPos(platform::Vector2 screen) const { return services_.screenToWorld(screen); }
  void BeginDraw(platform::Vector2 position);
  void Draw(platform::Vector2 position);
  void EndDraw(platform::Vector2 position);

  float limitLineLength = 10;
  float drawLineLength = 0;
  std::int32_t cantDrawOverLayerIndex;
  LineGradient lineColor;
  float linePointsMinDistance = 0.1f;
  bool isHit = false;

  Line* currentLine = nullptr;
  Line* redLine() const { return redLine_.get(); }
  // Finished lines, in the order drawn.
  const std::vector<std::unique_ptr<Line>>& Lines() const { return lines_; }

 private:
  void DropRedLine();

  Services services_;
  std::vector<std::unique_ptr<Line>> lines_;
  std::unique_ptr<Line> drawing_;
  std::unique_ptr<Line> redLine_;
  platform::Vector2 hitStartPos_{};
  platform::Vector2 startPos_{};
};

}  // namespace mq::SaveDog
