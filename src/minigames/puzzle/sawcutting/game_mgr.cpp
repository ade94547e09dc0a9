/*
 * Drives a level from build to result: SetInitStatus clears the old boards and starts Build, whose
 * template loads arrive through OnStepTemplate until BornStep can place the boards and InitPoint
 * publishes a start polygon. A solved board then passes through AllPointFinish, StartSaw, EndSaw
 * and CheckFinish, which leads to NextStep or to ResultSuccuss. These phases share m_index (the
 * current board), m_initIndexList (the player's polygon) and m_twList (the tweens of the cut).
 * Work that finishes later goes through a Handle and looks its objects up again, and buildSerial_
 * lets a newer build cancel an older one. To replay from board 0, ResetGame has to run as well,
 * because SetInitStatus leaves m_index alone.
 */
#include "minigames/puzzle/sawcutting/game_mgr.h"

#include <algorithm>
#include <cmath>

#include "minigames/puzzle/sawcutting/event_bus.h"
#include "minigames/puzzle/sawcutting/grid.h"
#include "minigames/puzzle/sawcutting/level_view.h"
#include "minigames/puzzle/sawcutting/saw.h"
#include "minigames/puzzle/sawcutting/sawcutting_enter.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/text_format.h"
#include "platform/ui/ui_geometry.h"

namespace mq::VezevAziririve {
namespace {

// Fill puts the map id into this path. The 0 before the braces is literal, so map 2 gives
// bluesky02.
constexpr const char* kSkyPath = "raruzadevi/vezevaziririve/art/materials/bluesky0{0}.mat";
constexpr const char* kScenePath = "raruzadevi/vezevaziririve/prefab/scene/{0}.prefab";
constexpr const char* kStepPath = "raruzadevi/vezevaziririve/prefab/scene/steps/{0}.prefab";
// How far in front of a board the rig stops before it cuts, and how far past it the rig moves on.
constexpr float kApproachGap = 3.5f;
constexpr float kMoveOnDistance = 20;
// The win effect under the game camera.
constexpr platform::Vector3 kWinFxPosition{-3.55f, -4.28f, 6.92f};
constexpr platform::Vector3 kWinFxRotation{-120, -90, 0};
constexpr float kWinFxScale = 3;

// Changes ASCII letters only and leaves other bytes as they are, so the result does not depend on
// the locale. Template and variant names pass through it before they are compared with step names.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Replaces the first "{0}", three characters long. The pattern must contain one: without it find
// returns npos and replace throws std::out_of_range.
std::string Fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  out.replace(out.find("{0}"), 3, value);
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Takes digits in either case. Any character that is not a hex digit, or a digit count other than
// 3, 4, 6 or 8, gives nullopt, so a lone "#" does too.
std::optional<platform::Color> ParseHtmlColor(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  std::vector<int> digits;
  for (char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    digits.push_back(d);
  }
  std::vector<float> channels;
  if (digits.size() == 3 || digits.size() == 4) {
    // Multiplying by 17 doubles the digit, as 17d = 16d + d. "#F80" therefore reads like
    // "#FF8800": 255, 136 and 0, or about 1, 0.533 and 0 as channels.
    for (int d : digits) channels.push_back(static_cast<float>(d * 17) / 255.0f);
  } else if (digits.size() == 6 || digits.size() == 8) {
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      channels.push_back(static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.0f);
    }
  } else {
    return std::nullopt;
  }
  // Without alpha digits the colour is opaque.
  if (channels.size() == 3) channels.push_back(1);
  return platform::Color{channels[0], channels[1], channels[2], channels[3]};
}

// Registers the configuration fields, each under its member's own name. The run state in the m_
// members and the private build state are left out.
void GameMgr::Describe(platform::Type<GameMgr>& type) {
  type.Field("levelTextAsset", &GameMgr::levelTextAsset)
      .Field("levelView", &GameMgr::levelView)
      .Field("delayTime", &GameMgr::delayTime)
      .Field("gameCamera", &GameMgr::gameCamera)
      .Field("uiCamera", &GameMgr::uiCamera)
      .Field("uiPointPrefab", &GameMgr::uiPointPrefab)
      .Field("uiLinePrefab", &GameMgr::uiLinePrefab)
      .Field("scenePointPrefab", &GameMgr::scenePointPrefab)
      .Field("sceneLinePrefab", &GameMgr::sceneLinePrefab)
      .Field("sceneSawPrefab", &GameMgr::sceneSawPrefab)
      .Field("stepLinePrefab", &GameMgr::stepLinePrefab)
      .Field("gridCtrl", &GameMgr::gridCtrl)
      .Field("ratio", &GameMgr::ratio)
      .Field("bornPointList", &GameMgr::bornPointList)
      .Field("mainColor", &GameMgr::mainColor)
      .Field("emissionColor", &GameMgr::emissionColor)
      .Field("commonMat", &GameMgr::commonMat)
      .Field("changeTime", &GameMgr::changeTime)
      .Field("sawTime", &GameMgr::sawTime)
      .Field("cameraMoveTime", &GameMgr::cameraMoveTime)
      .Field("cameraMoveValue", &GameMgr::cameraMoveValue)
      .Field("insideMoveValue", &GameMgr::insideMoveValue)
      .Field("insideMoveTime", &GameMgr::insideMoveTime)
      .Field("insideBigScale", &GameMgr::insideBigScale)
      .Field("insideScaleTime", &GameMgr::insideScaleTime)
      .Field("scaleLine", &GameMgr::scaleLine)
      .Field("winFxObj", &GameMgr::winFxObj)
      .Field("disappearFxObj", &GameMgr::disappearFxObj)
      .Field("fogInfoList", &GameMgr::fogInfoList)
      .Field("audioSource", &GameMgr::audioSource)
      .Field("rotStepCtrlList", &GameMgr::rotStepCtrlList);
}

// Keeps the camera's local rest position before any cut moves the camera. CheckFinish brings the
// camera back to its z, and ResetGame restores the whole position.
void GameMgr::Init() {
  if (platform::Camera* camera = gameCamera.Get()) {
    m_cameraInitPos = camera->Transform().LocalPosition();
    m_skybox = camera->GetComponent<platform::Skybox>();
  }
}

// The saw's starting position is taken here, before a cut can move it, and ResetGame puts the saw
// back there. Reading the table now means that Build normally finds it ready.
void GameMgr::OnFirstFrame() {
  if (SawCtrl* saw = SawCtrl::Instance()) m_sawInitPos = saw->Transform().Position();
  ReadTable();
  if (platform::AudioSource* music = audioSource.Get()) music->volume = VezevAziririveEnter::bgmVolume;
}

// Tries once and remembers the outcome. Later calls return that first result, failure included, so
// a bad table is neither parsed again nor reported twice.
bool GameMgr::ReadTable() {
  if (tableRead_) return m_levelStatic != nullptr;
  tableRead_ = true;
  StaticPool* pool = StaticPool::Instance();
  platform::TextAsset* text = levelTextAsset.Get();
  if (!pool || !text) {
    platform::Console::Error("VezevAziririve: the root has no level table or no table registry");
    return false;
  }
  try {
    // The table is handed over to the pool, so m_levelStatic is a borrowed pointer and must not be
    // deleted here. An exception from parsing or registering ends as a null table and an error in
    // the console.
    pool->Register(std::make_unique<LevelStatic>(text->bytes));
    m_levelStatic = &pool->Get<LevelStatic>();
  } catch (const std::exception& e) {
    platform::Console::Error(std::string("VezevAziririve: the level table cannot be read: ") + e.what());
    m_levelStatic = nullptr;
  }
  return m_levelStatic != nullptr;
}

// Raising the serial makes a waiting build or a late board template count as outdated. StopSuccess
// also drops a result report that is still pending.
void GameMgr::OnDestroy() {
  KillTweens();
  StopSuccess();
  ++buildSerial_;
  SingletonSceneBehaviorNoDestroy::OnDestroy();
}

// A refused reset returns before anything changes, so the earlier callback and m_end stay as they
// were. Otherwise both cameras stay off until BornStep has placed the last board; a failed build
// leaves them off.
void GameMgr::SetInitStatus(std::function<void()> callback, bool isReset) {
  LogProgress("SetInitStatus", 1);
  if (isReset && !m_isBorn) return;
  LogProgress("SetInitStatus", 2);
  m_callback = std::move(callback);
  m_end = false;
  KillTweens();
  if (LevelView* view = levelView.Get()) view->UpdateLevel();
  if (platform::Camera* camera = uiCamera.Get()) camera->Owner().SetActive(false);
  if (platform::Camera* camera = gameCamera.Get()) camera->Owner().SetActive(false);
  if (!m_stepCtrlList.empty()) {
    for (auto& step : m_stepCtrlList) {
      if (StepCtrl* board = step.Get()) platform::SceneObject::Destroy(&board->Owner());
    }
    m_stepCtrlList.clear();
    m_isBorn = false;
  }
  buildError_.clear();
  // The new serial outdates any earlier build, including its template loads that are still on the
  // way.
  platform::Routines::Start(this, Build(++buildSerial_), "Build");
}

// Runs after the end of the frame. If SetInitStatus is called twice before that, the first build
// finds a changed serial and stops, so only the latest request is built.
platform::Task<void> GameMgr::Build(std::uint64_t serial) {
  co_await platform::EndOfFrame();
  if (serial != buildSerial_) co_return;
  VezevAziririveEnter& entry = VezevAziririveEnter::Instance();
  const std::int32_t level = entry.curLevelId;
  LogProgress("Build", 1);
  const LevelStaticItem* row = ReadTable() ? m_levelStatic->GetByKey(level) : nullptr;
  // This check has to come before the rest: the code below dereferences the row and the parsed map
  // id and step names without testing them. The row passed in may be null, when the table or the
  // level is absent.
  if (auto fault = CheckLevelRow(level, row)) {
    buildError_ = *fault;
    platform::Console::Error(buildError_);
    co_return;
  }
  m_stepNameList = row->StepNames();
  LogProgress("Build", 2);
  const std::int32_t map = *ParseMapId(row->m_mapId);
  const std::string mapText = std::to_string(map);
  platform::Handle<GameMgr> self(this);

  entry.Load(Fill(kSkyPath, mapText), [self](platform::Object* loaded) {
    GameMgr* manager = self.Get();
    if (!manager) return;
    LogProgress("Build", 3);
    if (platform::Skybox* sky = manager->m_skybox.Get()) {
      sky->material = platform::Handle<platform::Material>(dynamic_cast<platform::Material*>(loaded));
    }
  });

  // Map ids start at 1, so map 2 uses entry 1. For an id below 1 the cast gives a huge index,
  // which fails the test. A map without an entry leaves the fog settings as they are, and an
  // unreadable fog colour becomes transparent black.
  if (static_cast<std::size_t>(map - 1) < fogInfoList.size()) {
    const FogInfo& fog = fogInfoList[static_cast<std::size_t>(map - 1)];
    platform::RenderSettings::SetFogColor(ParseHtmlColor(fog.sceneFogColor).value_or(platform::Color{0, 0, 0, 0}));
    platform::RenderSettings::SetFog(true);
    platform::RenderSettings::SetFogMode(static_cast<platform::FogMode>(fog.sceneFogMode));
    platform::RenderSettings::SetFogStartDistance(fog.sceneFogStartDistance);
    platform::RenderSettings::SetFogEndDistance(fog.sceneFogEndDistance);
  }

  // A map scene is kept under the manager and reused by later levels on the same map; it is loaded
  // again only if its instance is gone. m_sceneNameArray is indexed without a bounds check, so the
  // map id must have a name there: map 2 takes scenes_02.
  if (!m_sceneDic.contains(mapText) || !m_sceneDic[mapText]) {
    entry.Load(Fill(kScenePath, m_sceneNameArray[static_cast<std::size_t>(map - 1)]),
               [self, mapText](platform::Object* loaded) {
                 GameMgr* manager = self.Get();
                 if (!manager) return;
                 LogProgress("Build", 4);
                 auto* prefab = dynamic_cast<platform::Template*>(loaded);
                 if (!prefab) {
                   platform::Console::Error("VezevAziririve: map scene " + mapText + " did not load");
                   return;
                 }
                 manager->m_sceneDic[mapText] = prefab->Instantiate(&manager->Transform());
               });
  }

  // Must be emptied before the loads start, since OnStepTemplate compares its size with the number
  // of boards; leftovers from another level would upset that count.
  m_prefabDic.clear();
  for (const std::string& name : m_stepNameList) {
    const std::string key = ParseStepName(name)->key;
    // The captured serial keeps templates requested for an older build from being counted in this
    // one.
    entry.Load(Fill(kStepPath, key), [self, serial, key, level](platform::Object* loaded) {
      GameMgr* manager = self.Get();
      if (!manager || serial != manager->buildSerial_) return;
      if (!dynamic_cast<platform::Template*>(loaded)) {
        // The build is stuck at its first missing template; the level is named once, not once per board.
        if (!manager->buildError_.empty()) return;
        manager->buildError_ =
            "VezevAziririve level " + std::to_string(level) + ": board template " + key + " did not load";
        platform::Console::Error(manager->buildError_);
        return;
      }
      manager->OnStepTemplate(serial, loaded);
    });
  }
}

// The caller has already checked that the object is a Template, so the static_cast holds.
void GameMgr::OnStepTemplate(std::uint64_t serial, platform::Object* loaded) {
  LogProgress("Build", 5);
  auto* prefab = static_cast<platform::Template*>(loaded);
  // The template is filed under its root node's name, not under the path it was loaded from.
  // BornStep looks it up by the step's key, so the two must match once the node name is in lower
  // case; otherwise the board counts as missing.
  const std::string name = prefab->Nodes().empty() ? std::string() : Lower(prefab->Nodes().front().name);
  m_prefabDic[name] = prefab;
  // Counts distinct names, so loads may finish in any order and the one that completes the set
  // places the boards.
  if (m_prefabDic.size() == m_stepNameList.size()) BornStep();
}

// Lower-cases the variant's object name but not the argument, so callers must pass a name already
// in lower case. Null entries are skipped and the first match wins.
StepCtrl* GameMgr::GetTargetStepCtrl(const std::string& name) const {
  for (const auto& variant : rotStepCtrlList) {
    StepCtrl* step = variant.Get();
    if (step && Lower(step->Owner().Name()) == name) return step;
  }
  return nullptr;
}

// Places board i at anchor i in the order of the step names. A level is built whole or not at all:
// a problem with an anchor, variant or board component, or a template missing at the end, goes
// through fail.
void GameMgr::BornStep() {
  m_stepCtrlList.clear();
  const std::int32_t level = VezevAziririveEnter::Instance().curLevelId;
  // Also destroys the boards placed so far, so that a failed level leaves no partial set behind
  // for CurrentStep to find.
  auto fail = [&](const std::string& what) {
    buildError_ = "VezevAziririve level " + std::to_string(level) + ": " + what;
    platform::Console::Error(buildError_);
    for (auto& step : m_stepCtrlList) {
      if (StepCtrl* board = step.Get()) platform::SceneObject::Destroy(&board->Owner());
    }
    m_stepCtrlList.clear();
  };
  for (std::size_t i = 0; i < m_stepNameList.size(); ++i) {
    const std::optional<StepName> step = ParseStepName(m_stepNameList[i]);
    auto found = m_prefabDic.find(step->key);
    if (found == m_prefabDic.end() || !found->second) continue;
    if (i >= bornPointList.size() || !bornPointList[i]) return fail("no anchor for board " + std::to_string(i + 1));
    // A turned board is made from the template of its plain key. The variant, found by the full
    // name, supplies nothing but its target list, since the same shape covers other grid points
    // once turned.
    StepCtrl* variant = step->Rotated() ? GetTargetStepCtrl(step->full) : nullptr;
    if (step->Rotated() && !variant) return fail("no rotated variant " + step->full);
    platform::SceneObject& made = found->second->Instantiate(nullptr);
    StepCtrl* board = made.GetComponent<StepCtrl>();
    if (!board) {
      platform::SceneObject::Destroy(&made);
      return fail("board template " + step->key + " has no board");
    }
    if (variant) board->targetIndexList = variant->targetIndexList;
    m_stepCtrlList.emplace_back(board);
    made.Transform().SetParent(bornPointList[i].Get(), false);
    board->InitPolyline();
    made.Transform().SetLocalPosition({0, 0, 0});
    made.Transform().SetLocalRotation(platform::Quaternion(1, 0, 0, 0));
    // Replaces the zero position and neutral rotation set just above: the board turns about z by
    // its angle and is shifted by the offset that belongs to that angle.
    if (step->Rotated()) {
      made.Transform().SetLocalPosition(RotatedBoardOffset(*step->angle));
      made.Transform().SetLocalEulerAngles({0, 0, static_cast<float>(*step->angle)});
    }
    made.Transform().SetLocalScale({1, 1, 1});
    // True once the last listed board is placed. The callback runs before m_isBorn is set, so a
    // reset build requested from inside it is refused. Clearing m_isEnd lets results be reported
    // again after a StopSuccess.
    if (m_stepCtrlList.size() == m_stepNameList.size()) {
      if (platform::Camera* camera = uiCamera.Get()) camera->Owner().SetActive(true);
      if (platform::Camera* camera = gameCamera.Get()) camera->Owner().SetActive(true);
      if (m_callback) m_callback();
      m_isBorn = true;
      m_isEnd = false;
      InitPoint();
      if (GridCtrl* grid = gridCtrl.Get()) grid->Owner().SetActive(true);
      if (LevelView* view = levelView.Get()) view->SetInitTipImg();
    }
  }
  if (m_stepCtrlList.size() != m_stepNameList.size()) fail("some of its board templates are missing");
}

// Returns null for an index outside the list, for instance before the boards exist. The phase
// methods use that as their sign to do nothing.
StepCtrl* GameMgr::CurrentStep() const {
  if (m_index < 0 || static_cast<std::size_t>(m_index) >= m_stepCtrlList.size()) return nullptr;
  return m_stepCtrlList[static_cast<std::size_t>(m_index)].Get();
}

// Sends pointers to the two lists, not copies, so a listener edits the manager's own polygon. The
// std::any holds a std::vector<int>*, and a listener must take exactly that type for the bus's
// any_cast to succeed. The target list belongs to the board and is valid only while the board
// lives.
void GameMgr::Publish() {
  StepCtrl* board = CurrentStep();
  if (!board) return;
  MainCtxEvtManager::PubEvt(kInitControllerPoint, &m_initIndexList);
  MainCtxEvtManager::PubEvt(kInitTargetPoint, &board->targetIndexList);
}

// Draws as many distinct grid points as the target has corners. The first is drawn from outside
// the target, so the polygon cannot start out solved. With 9 points and 4 distinct target corners,
// the first comes from the other 5 and the remaining three from any points not yet used.
void GameMgr::InitPoint() {
  StepCtrl* board = CurrentStep();
  GridCtrl* grid = gridCtrl.Get();
  if (!board || !grid) return;
  const auto& target = board->targetIndexList;
  const int points = static_cast<int>(grid->pointList.size());
  const int corners = static_cast<int>(target.size());
  m_initIndexList.clear();
  // Keeps the two random loops below from running forever. The first needs a point outside the
  // target, the second needs at least as many points as corners. An empty grid stops here as well.
  if (corners > points || points == static_cast<int>(std::count_if(target.begin(), target.end(),
                                                                   [&](int t) { return t >= 0 && t < points; }))) {
    // Every grid point is a target corner: no start polygon can begin off the target.
    platform::Console::Error("VezevAziririve: the grid has too few points for a target of " + std::to_string(corners) +
                             " corners");
    return;
  }
  auto& random = platform::Random::Shared();
  const auto in = [](const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  };
  int first = random.Range(0, points);
  while (in(target, first)) first = random.Range(0, points);
  m_initIndexList.push_back(first);
  for (int k = 1; k < corners; ++k) {
    int next = random.Range(0, points);
    while (in(m_initIndexList, next)) next = random.Range(0, points);
    m_initIndexList.push_back(next);
  }
  Publish();
}

// Expects m_index to name the new board already. A polygon that is too long loses its last
// corners. One that is too short first gains points lying on its edges, which keep its outline:
// with points 0 to 8 as a 3 by 3 grid in rows, [0, 2, 8, 6] becomes [0, 1, 2, 8, 6] for five
// corners.
void GameMgr::ResetPoint() {
  StepCtrl* board = CurrentStep();
  GridCtrl* grid = gridCtrl.Get();
  if (!board || !grid) return;
  const std::size_t t = board->targetIndexList.size();
  auto& polygon = m_initIndexList;
  if (polygon.size() >= t) {
    polygon.resize(t);
    return;
  }
  const int points = static_cast<int>(grid->pointList.size());
  std::vector<int> candidates;
  for (int p = 0; p < points; ++p) {
    if (std::find(polygon.begin(), polygon.end(), p) == polygon.end()) candidates.push_back(p);
  }
  std::vector<int> taken;
  const auto isTaken = [&](int p) { return std::find(taken.begin(), taken.end(), p) != taken.end(); };
  for (std::size_t i = 0; i < polygon.size() && polygon.size() < t; ++i) {
    for (int candidate : candidates) {
      if (isTaken(candidate) || candidate == 0) continue;
      const int from = polygon[i];
      // The last corner's edge closes the polygon back to the first. Both ends are read again for
      // each candidate because an insertion shortens the edge. On an edge from 3 to 0 along one
      // row, 1 goes in first and 2 then fits between 3 and 1, giving 3, 2, 1, 0.
      const int to = i + 1 < polygon.size() ? polygon[i + 1] : polygon[0];
      if (!CheckCanAddPoint(candidate, from, to)) continue;
      polygon.insert(polygon.begin() + static_cast<std::ptrdiff_t>(i + 1), candidate);
      taken.push_back(candidate);
      if (polygon.size() == t) break;
    }
  }
  std::erase_if(candidates, isTaken);
  // When the edges offer too few points, the unused ones are appended in index order. These can
  // change the outline, but they bring the polygon to the target's length as far as the grid has
  // points.
  for (std::size_t k = 0; polygon.size() < t && k < candidates.size(); ++k) polygon.push_back(candidates[k]);
}

// Tells whether checkIndex lies on the segment from index1 to index2, ends included. Positions
// come from the saw's pointList, so an index must mean the same point there as in the grid. A
// missing saw or point gives false.
bool GameMgr::CheckCanAddPoint(int checkIndex, int index1, int index2) const {
  SawCtrl* saw = SawCtrl::Instance();
  if (!saw) return false;
  const auto at = [&](int index) -> std::optional<platform::Vector3> {
    if (index < 0 || static_cast<std::size_t>(index) >= saw->pointList.size()) return std::nullopt;
    platform::Transform* point = saw->pointList[static_cast<std::size_t>(index)].Get();
    if (!point) return std::nullopt;
    return point->Position();
  };
  const auto p = at(checkIndex);
  const auto a = at(index1);
  const auto b = at(index2);
  if (!p || !a || !b) return false;
  // The cross product in x and y is zero when the three points are in line; z is ignored. For a =
  // (0, 0) and b = (2, 4), p = (1, 2) gives 1*4 - 2*2 = 0 and passes, while (1, 1) gives 4 - 2 = 2
  // and fails. The comparison is exact, so the points need coordinates that line up without
  // rounding.
  const float cross = (p->x - a->x) * (b->y - a->y) - (p->y - a->y) * (b->x - a->x);
  if (cross != 0) return false;
  // Being in line is not enough, so p must also lie between the ends. The longer axis is compared
  // because on a vertical edge x would be equal for all points in line. In the example above y
  // decides: 0 <= 2 <= 4.
  if (std::abs(b->x - a->x) >= std::abs(b->y - a->y)) {
    return p->x >= std::min(a->x, b->x) && p->x <= std::max(a->x, b->x);
  }
  return p->y >= std::min(a->y, b->y) && p->y <= std::max(a->y, b->y);
}

std::optional<platform::Vector2> GameMgr::ScreenPointToLocalPointInRectangle(const platform::UiRect& rect,
                                                                             platform::Vector2 screenPoint) const {
  return platform::ScreenPointToLocalPointInRectangle(rect, screenPoint, uiCamera.Get());
}

// Gives the slope's angle in degrees, from -90 to 90. Direction is lost: (0, 0) to (1, 1) and the
// way back both give 45. A vertical pair divides by zero and ends at 90 or -90; the points must
// differ, as 0/0 gives NaN.
float GameMgr::GetAngle(platform::Vector2 a, platform::Vector2 b) {
  return std::atan((b.y - a.y) / (b.x - a.x)) * 180.0f / 3.14159265358979f;
}

void GameMgr::SetCurStepLine(int index, platform::Vector3 position) {
  StepCtrl* board = CurrentStep();
  if (!board) return;
  board->SetStepLineStatus(true);
  board->UpdatePoint(index, position);
}

// Starts the finish show of a solved board. The cells are disabled first so that the polygon stays
// as it is while the show runs.
void GameMgr::AllPointFinish() {
  StepCtrl* board = CurrentStep();
  if (!board) return;
  if (GridCtrl* grid = gridCtrl.Get()) {
    grid->EnableAllCell(false);
    grid->FinishShow();
  }
  if (LevelView* view = levelView.Get()) view->SetTipBtn(false);
  if (SawCtrl* saw = SawCtrl::Instance()) saw->ShowSmoke();
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayAudio(kClipMatch);
  const float corners = static_cast<float>(board->targetIndexList.size());
  // Two seconds is the minimum, and the corners lengthen the wait from the ninth on: 4 corners
  // give 1.2 and so 2 seconds, 10 corners give 2.4.
  const float wait = std::max(2.0f, 0.2f * corners + 0.4f);
  platform::Handle<GameMgr> self(this);
  m_twList.push_back(platform::Tweens::DelayedCall(
                         wait,
                         [self] {
                           GameMgr* manager = self.Get();
                           StepCtrl* step = manager ? manager->CurrentStep() : nullptr;
                           if (!step) return;
                           if (GridCtrl* grid = manager->gridCtrl.Get()) grid->Owner().SetActive(false);
                           const float z = step->Transform().Position().z;
                           // The rig stops short of the board: with the board at z = 20 it heads
                           // for 16.5.
                           if (SawCtrl* saw = SawCtrl::Instance()) saw->StartMove(z - kApproachGap);
                           step->DisappearFx();
                           step->SetCommon();
                         },
                         true)
                         .SetTarget(platform::Handle<platform::Object>(this)));
}

// The camera backs away along its local z while the saw works. Afterwards it is hung under the
// manager, so the saw, its parent until then, no longer carries it along. CheckFinish gives it
// back to the saw.
void GameMgr::StartSaw() {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayAudio(kClipSawStart);
  if (StepCtrl* board = CurrentStep()) board->StartSaw();
  if (platform::Camera* camera = gameCamera.Get()) {
    platform::Transform& lens = camera->Transform();
    platform::Handle<platform::Transform> lensHandle(lens);
    platform::Handle<GameMgr> self(this);
    m_twList.push_back(platform::Tweens::LocalMoveZ(lens, lens.LocalPosition().z - cameraMoveValue, cameraMoveTime)
                           .SetEase(platform::Ease::kLinear)
                           .OnComplete([self, lensHandle] {
                             GameMgr* manager = self.Get();
                             platform::Transform* moved = lensHandle.Get();
                             if (manager && moved) moved->SetParent(&manager->Transform(), true);
                           }));
  }
  if (SawCtrl* saw = SawCtrl::Instance()) saw->Sawing();
}

void GameMgr::EndSaw() {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayAudio(kClipSawEnd);
  StepCtrl* board = CurrentStep();
  SawCtrl* saw = SawCtrl::Instance();
  if (board && saw) saw->ContinueMove(board->Transform().Position().z + kMoveOnDistance);
}

// With three boards, m_index 2 is the last one and leads to the win; with 0 or 1 the camera
// returns and NextStep follows.
void GameMgr::CheckFinish() {
  if (static_cast<std::size_t>(m_index + 1) == m_stepCtrlList.size()) {
    ResultSuccuss();
    return;
  }
  platform::Camera* camera = gameCamera.Get();
  SawCtrl* saw = SawCtrl::Instance();
  if (!camera || !saw) return;
  platform::Transform& lens = camera->Transform();
  // The parent must change before the tween starts, because m_cameraInitPos is a position relative
  // to the saw.
  lens.SetParent(&saw->Transform(), true);
  platform::Handle<GameMgr> self(this);
  m_twList.push_back(platform::Tweens::LocalMoveZ(lens, m_cameraInitPos.z, cameraMoveTime)
                         .SetEase(platform::Ease::kLinear)
                         .OnComplete([self] {
                           if (GameMgr* manager = self.Get()) manager->NextStep();
                         }));
}

// The order matters. The solved target is copied while m_index still names the finished board,
// ResetPoint needs the new index to read the new target, and the grid and saw are reset before
// Publish hands them the next polygon.
void GameMgr::NextStep() {
  StepCtrl* finished = CurrentStep();
  if (!finished) return;
  m_initIndexList = finished->targetIndexList;
  ++m_index;
  ResetPoint();
  ResetInfo();
  Publish();
  if (GridCtrl* grid = gridCtrl.Get()) grid->Owner().SetActive(true);
  if (LevelView* view = levelView.Get()) view->SetInitTipImg();
}

// m_end lets one result through per build; SetInitStatus clears it. The delayed report tests
// m_isEnd, so StopSuccess can still call it off.
void GameMgr::ResultSuccuss() {
  if (m_end) return;
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayAudio(kClipWin);
  platform::Template* fx = winFxObj.Get();
  platform::Camera* camera = gameCamera.Get();
  if (fx && camera) {
    platform::SceneObject& made = fx->Instantiate(&camera->Transform());
    made.Transform().SetLocalPosition(kWinFxPosition);
    made.Transform().SetLocalScale({kWinFxScale, kWinFxScale, kWinFxScale});
    made.Transform().SetLocalEulerAngles(kWinFxRotation);
    m_winFx = made;
  }
  platform::Handle<GameMgr> self(this);
  // Kept apart from m_twList, so KillTweens does not cancel the report; StopSuccess does.
  m_tweenDelay = platform::Tweens::DelayedCall(
                     delayTime,
                     [self] {
                       GameMgr* manager = self.Get();
                       if (manager && !manager->m_isEnd) VezevAziririveEnter::Instance().Success();
                     },
                     true)
                     .SetTarget(platform::Handle<platform::Object>(this));
  m_end = true;
}

void GameMgr::ResultFail() {
  if (m_end) return;
  // Sets m_end and resets the sound manager, which is why the release clip is played only
  // afterwards.
  StopGame();
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayAudio(kClipRelease);
  platform::Handle<GameMgr> self(this);
  m_tweenDelay = platform::Tweens::DelayedCall(
                     delayTime,
                     [self] {
                       GameMgr* manager = self.Get();
                       if (manager && !manager->m_isEnd) VezevAziririveEnter::Instance().Fail();
                     },
                     true)
                     .SetTarget(platform::Handle<platform::Object>(this));
}

// Stops the saw, the sounds and the current board, but not the tweens in m_twList; those end
// through KillTweens.
void GameMgr::StopGame() {
  m_end = true;
  if (SawCtrl* saw = SawCtrl::Instance()) saw->KillTweens();
  if (SoundMgr* sound = SoundMgr::Instance()) sound->Reset();
  if (StepCtrl* board = CurrentStep()) board->KillTweens();
}

void GameMgr::StopSuccess() {
  m_isEnd = true;
  if (m_tweenDelay.IsActive()) m_tweenDelay.Kill();
}

void GameMgr::KillTweens() {
  for (auto& tween : m_twList) tween.Kill();
  m_twList.clear();
}

// Puts the scene back for a replay but leaves the boards, the polygon and m_end to SetInitStatus.
// Tweens are killed first so that none moves the camera after it has been put back.
void GameMgr::ResetGame() {
  if (platform::SceneObject* fx = m_winFx.Get()) fx->SetActive(false);
  if (SoundMgr* sound = SoundMgr::Instance()) sound->Reset();
  KillTweens();
  SawCtrl* saw = SawCtrl::Instance();
  if (saw) saw->ResetGame();
  if (GridCtrl* grid = gridCtrl.Get()) {
    grid->KillTweens();
    grid->ResetInfo();
  }
  if (platform::Camera* camera = gameCamera.Get(); camera && saw) {
    // The camera gets its local position under the saw first, and moving the saw to its start then
    // carries the camera with it.
    camera->Transform().SetParent(&saw->Transform(), false);
    camera->Transform().SetLocalPosition(m_cameraInitPos);
  }
  if (saw) saw->Transform().SetPosition(m_sawInitPos);
  m_index = 0;
}

void GameMgr::ResetInfo() {
  if (GridCtrl* grid = gridCtrl.Get()) grid->ResetInfo();
  if (SawCtrl* saw = SawCtrl::Instance()) saw->ResetInfo();
}

void GameMgr::SetBgm() {
  if (platform::AudioSource* music = audioSource.Get()) music->volume = VezevAziririveEnter::bgmVolume;
}

void GameMgr::HandTranPos(platform::Vector3 pos, platform::Vector3 targetPos) {
  if (LevelView* view = levelView.Get()) view->SetHandPos(pos, targetPos);
}

HRX_REGISTER(GameMgr);

}  // namespace mq::VezevAziririve
