/*
 * Turns pointer input, frame by frame, into strokes, and a released stroke into a line with a
 * collider outline. Update begins, draws and ends in that order, so one call can carry both a
 * press and a release. The line being drawn belongs to drawing_, with currentLine as a bare
 * pointer to it, until EndDraw moves it into lines_ or discards it. Draw tests the way to the
 * pointer for obstacles before the line may take a point.
 */
#include "minigames/puzzle/linedrawer/lines_drawer.h"

#include <cmath>
#include <deque>

namespace mq::SaveDog {

namespace {

constexpr float kShortestNormal = 0.00001f;
constexpr std::size_t kFewestPoints = 3;  // a stroke must have more to count

platform::Vector2 Xy(const platform::Vector3& v) { return {v.x, v.y}; }

float Length(platform::Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

void Line::Begin(platform::Vector2 position) {
  touchPosList.clear();
  colliderPath.clear();
  AddPoint(position);
}

void Line::AddPoint(platform::Vector2 position) {
  if (!touchPosList.empty() && Length(position - GetLastPoint()) < pointsMinDistance) return;
  touchPosList.emplace_back(position.x, position.y, 0.0f);
}

void Line::End(platform::Vector2) {
  if (touchPosList.size() > kFewestPoints) CreateColliderLine(touchPosList);
}

// Each segment adds a pair of corners at its start, half a width to either side, and the final
// segment adds a pair at its end too. One side goes to the front and the other to the back, which
// makes a single loop: (0,0) to (1,0) at width 2 gives (1,-1), (0,-1), (0,1), (1,1). Fewer than
// two points give an empty outline.
std::vector<platform::Vector2> Line::GetColliderPath(const std::vector<platform::Vector3>& points, float width) {
  std::deque<platform::Vector2> outline;
  const float half = width / 2;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const platform::Vector2 d = Xy(points[i - 1]) - Xy(points[i]);
    platform::Vector2 m{d.y, -d.x};
    const float length = Length(m);
    // Coincident points have no direction; a zero normal puts both corners on the point instead of
    // dividing by zero.
    m = length > kShortestNormal ? m / length : platform::Vector2{0, 0};
    outline.push_front(Xy(points[i - 1]) - m * half);
    outline.push_back(Xy(points[i - 1]) + m * half);
    if (i == points.size() - 1) {
      outline.push_front(Xy(points[i]) - m * half);
      outline.push_back(Xy(points[i]) + m * half);
    }
  }
  return {outline.begin(), outline.end()};
}

float Line::CalcLen() const {
  float length = 0;
  for (std::size_t i = 1; i < touchPosList.size(); ++i) {
    length += Length(Xy(touchPosList[i]) - Xy(touchPosList[i - 1]));
  }
  return length;
}

void LinesDrawer::Update(bool pressedThisFrame, bool releasedThisFrame, platform::Vector2 screen) {
  if (services_.uiActive && services_.uiActive()) return;
  const platform::Vector2 position = GetCurPos(screen);
  if (pressedThisFrame) BeginDraw(position);
  if (currentLine != nullptr) Draw(position);
  if (releasedThisFrame) EndDraw(position);
}

void LinesDrawer::BeginDraw(platform::Vector2 position) {
  drawing_ = std::make_unique<Line>();
  currentLine = drawing_.get();
  currentLine->UsePhysics(false);
  currentLine->SetLineColor(lineColor);
  currentLine->SetPointsMinDistance(linePointsMinDistance);
  currentLine->SetLineWidth(DRAW_LINE_WIDTH);
  currentLine->Begin(position);
  startPos_ = position;
  DropRedLine();
  drawLineLength = 0;
}

// Draw dereferences redLine_ on the strength of isHit alone, so the two must be cleared together.
void LinesDrawer::DropRedLine() {
  redLine_.reset();
  isHit = false;
}

void LinesDrawer::Draw(platform::Vector2 position) {
  const auto blocked = [this](platform::Vector2 from, platform::Vector2 to) {
    return services_.lineCast && services_.lineCast(from, to, kObstacleMask);
  };
  // A blocked line takes no points, so hitStartPos_ stays its last one. Once the way from there is
  // clear, control falls through and the line goes on with a straight segment to the pointer.
  if (isHit) {
    if (blocked(hitStartPos_, position)) {
      redLine_->touchPosList = {{hitStartPos_.x, hitStartPos_.y, 0}, {position.x, position.y, 0}};
      return;
    }
    DropRedLine();
  } else {
    const platform::Vector2 last = currentLine->Count() > 0 ? Xy(currentLine->Points().back()) : startPos_;
    if (blocked(last, position)) {
      isHit = true;
      hitStartPos_ = last;
      redLine_ = std::make_unique<Line>("RedLine");
      redLine_->UsePhysics(false);
      redLine_->SetLineColor({{1, 0, 0, 1}, {1, 0, 0, 1}});
      redLine_->SetLineWidth(DRAW_LINE_WIDTH);
      redLine_->touchPosList = {{last.x, last.y, 0}};
      redLine_->layer = cantDrawOverLayerIndex;
      return;
    }
  }
  // The length is the one before this point, so the last segment may pass the limit: at a limit of
  // 10, a line of 9.9 still takes a point 0.5 away and stops at 10.4.
  if (drawLineLength < limitLineLength) currentLine->AddPoint(position);
  drawLineLength = currentLine->CalcLen();
}

void LinesDrawer::EndDraw(platform::Vector2 position) {
  if (redLine_) DropRedLine();
  if (currentLine == nullptr) return;
  if (currentLine->Count() <= kFewestPoints) {
    drawing_.reset();
    currentLine = nullptr;
    return;
  }
  // The host starts its game in this frame, with the line handed to physics below.
  if (services_.startSaveDogGame) services_.startSaveDogGame();
  // Must precede End, which builds the collider from lineWidth: the outline comes out 0.085 wide,
  // not the 0.125 used while drawing.
  currentLine->SetLineWidth(REAL_LINE_WIDTH);
  if (services_.hideLineDrawColliders) services_.hideLineDrawColliders();
  if (services_.fireEvent) services_.fireEvent(kStartCountdownEvent);
  currentLine->End(position);
  currentLine->layer = cantDrawOverLayerIndex;
  currentLine->UsePhysics(true);
  lines_.push_back(std::move(drawing_));
  currentLine = nullptr;
}

}  // namespace mq::SaveDog
