/*
 * Turns taps and trigger contacts into board slides, quarter turns and countdowns on the puzzle
 * grid. A release over an element raises the game's CurStep and calls that kind's
 * OnMouseDownEvent. A board then moves in OnFrame until OnContact stops it or it leaves the
 * screen, while a rotate element runs Lift, Turn and Lower, each started by the end of the one
 * before. The guards in the contact and neighbour handling read isMove to tell an element under
 * way from one at rest. CheckPos puts a stopped or carried element back on whole cells and passes
 * the shift to GameMgr before CheckGameResult is called.
 */
#include "minigames/puzzle/vezozired/elements.h"

#include <cmath>

#include "minigames/host/ref_hot_util.h"
#include "minigames/puzzle/vezozired/engine_extension.h"
#include "minigames/puzzle/vezozired/game_mgr.h"
#include "minigames/puzzle/vezozired/presentation.h"
#include "platform/core/numbers.h"
#include "platform/render/sprite.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"

namespace mq::VezOzired {
namespace {

constexpr float kPressedScale = 0.9f;
constexpr float kPressSeconds = 0.1f;
constexpr float kSnapSlack = 1e-3f;  // a carried element arrives a hair short of the cell it was sent to

GameMgr& Game() { return GameMgr::Instance(); }

void PlaySound(void (SoundMgr::*play)()) {
  if (SoundMgr* sound = SoundMgr::Instance()) (sound->*play)();
}

// An element that has been switched off but is still referenced counts as absent, just like a null
// node.
bool Present(const MapNode* node) { return node && node->Owner().ActiveInHierarchy(); }

// Whole cells in a move of `delta` (truncated towards zero).
int WholeCells(float delta) {
  // The slack is added in the direction of travel before truncating: 0.9995 becomes 1.0005 and
  // counts as 1 cell, -0.9995 counts as -1, and 2.6 stays 2.
  const float whole = std::trunc(delta + (delta > 0 ? kSnapSlack : -kSnapSlack));
  return std::fabs(whole) >= 1 ? static_cast<int>(whole) : 0;
}

// One grid cell is one world unit, so the cell step serves directly as a world direction.
platform::Vector3 StepOf(Direction direction) {
  const platform::Vector2Int step = Step(direction);
  return {static_cast<float>(step.x), static_cast<float>(step.y), 0};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// ElementBase

void ElementBase::Describe(platform::Type<ElementBase>& type) {
  type.Field("_collider2D", &ElementBase::_collider2D)
      .Field("clickAnim", &ElementBase::clickAnim)
      .Field("animObj", &ElementBase::animObj)
      .Field("guideIndex", &ElementBase::guideIndex);
}

void ElementBase::OnCreate() {
  if (!_collider2D) {
    // A collider wired in the scene wins, then one found on the object; a box is added only when
    // there is neither, because taps and contacts both need one.
    auto* own = GetComponent<platform::Collider2D>();
    _collider2D = own ? own : &Owner().AddComponent<platform::BoxCollider2D>();
  }
  _lastPos = Transform().Position();
}

void ElementBase::OnSetMap(platform::Vector2Int index) {
  MapNode::OnSetMap(index);
  // Taken again after the base call, so the next CheckPos measures from where the element stands
  // now and not from an earlier placement.
  _lastPos = Transform().Position();
}

void ElementBase::Load(PersistentDataReader& reader, std::int32_t version) {
  // ArmCount() goes in before the record is read, so a rotate element's mShowArr must already have
  // its final length here.
  const NodeRecord record = NodeRecord::Read(reader, GetProps(), version, ArmCount());
  guideIndex = record.guideIndex;  // -1 when the file carries no guide steps
  LoadRecord(record);
}

void ElementBase::Save(PersistentDataWriter& writer) {
  NodeRecord record;
  record.kind = GetProps();
  record.guideIndex = guideIndex;
  SaveRecord(record);
  record.Write(writer);
}

bool ElementBase::TapAllowed() const {
  // A negative GuideIndex means no guide is running and leaves all elements open to taps;
  // otherwise only the element carrying that step number reacts.
  const int step = Game().GuideIndex;
  return step < 0 || step == guideIndex;
}

platform::Transform& ElementBase::PressedPart() const {
  platform::Transform* part = clickAnim.Get();
  return part ? *part : Transform();
}

// Pressing only shrinks the part; the tap itself takes effect in OnRelease.
void ElementBase::OnPress(int pointerId) {
  if (mq::RefHotUtil::UISystemSetIsAct() || platform::EventSystem::IsPointerOverUI(pointerId)) return;
  if (!TapAllowed()) return;
  platform::Tweens::Scale(PressedPart(), {kPressedScale, kPressedScale, 1}, kPressSeconds);
}

void ElementBase::OnRelease() {
  if (mq::RefHotUtil::UISystemSetIsAct()) return;
  if (!TapAllowed()) return;
  platform::Tweens::Scale(PressedPart(), {1, 1, 1}, kPressSeconds);
  // Raised before the tap is handled, and even if the tap then moves nothing.
  // RotateElement::OnNeighbour collects neighbours only while this is 0, so the first accepted tap
  // closes that collection.
  ++Game().CurStep;
  OnMouseDownEvent();
}

void ElementBase::CheckPos() {
  const platform::Vector3 at = Transform().Position();
  // Truncation pulls a stopped board back to the last whole cell it reached: from x = 0, a stop at
  // 2.3 gives an offset of 2 and a snap to x = 2. A stop at 0.4 returns it to 0 and leaves the
  // grid untouched.
  _offX = WholeCells(at.x - _lastPos.x);
  _offY = WholeCells(at.y - _lastPos.y);
  const platform::Vector3 snapped{_lastPos.x + static_cast<float>(_offX), _lastPos.y + static_cast<float>(_offY), at.z};
  Transform().SetPosition(snapped);
  _lastPos = snapped;
  if (_offX != 0 || _offY != 0) Game().UpdateMapIndex(*this, _offX, _offY);
  // Ends the state PlayMoveAnim set on a carried gear; from here on BoardBehaviour::OnContact lets
  // it swallow boards again.
  if (GetProps() == EProps::Gear) isMove = false;
}

// Holds for cells in the same row or column as the centre, where u or v is 0. With the centre at
// (2, 2), the cell above at (2, 3) goes to (3, 2), and (3, 2) goes to (2, 1). The two variants
// below rely on the same condition.
platform::Vector2Int ElementBase::CalNewMapIndex(const MapNode& centre) const {
  const platform::Vector2Int r = centre.mapIndex;
  const int u = mapIndex.x - r.x;
  const int v = mapIndex.y - r.y;
  return {r.x + (u == 0 ? v : 0), r.y - u};
}

platform::Vector2Int ElementBase::CalNewMapIndex1(const MapNode& centre) const {
  const platform::Vector2Int r = centre.mapIndex;
  const int u = mapIndex.x - r.x;
  const int v = mapIndex.y - r.y;
  return {r.x - u, r.y - (u == 0 ? v : 0)};
}

platform::Vector2Int ElementBase::CalNewMapIndex2(const MapNode& centre) const {
  const platform::Vector2Int r = centre.mapIndex;
  const int u = mapIndex.x - r.x;
  const int v = mapIndex.y - r.y;
  return {r.x - (u == 0 ? v : 0), r.y + u};
}

void ElementBase::PlayUpAnim(float height, float duration) {
  platform::Transform* part = animObj.Get();
  if (!part) return;
  // `height` is an absolute local y and not an offset, which is why PlayDownAnim can reuse this
  // with the resting height.
  const platform::Vector3 at = part->LocalPosition();
  platform::Tweens::LocalMove(*part, {at.x, height, at.z}, duration);
}

void ElementBase::PlayDownAnim(float height, float duration) { PlayUpAnim(height, duration); }

void ElementBase::PlayMoveAnim(platform::Vector3 centre, float duration) {
  const platform::Vector3 at = Transform().Position();
  // Does in world space what CalNewMapIndex does for cells, so the picture and the grid agree
  // after the snap. The slack keeps a tiny drift in x from sending an element above the centre
  // down the row branch.
  const bool inColumn = std::fabs(at.x - centre.x) < kSnapSlack;
  const platform::Vector3 to = inColumn ? platform::Vector3{centre.x + (at.y - centre.y), centre.y, at.z}
                                        : platform::Vector3{centre.x, centre.y - (at.x - centre.x), at.z};
  // Only gears are flagged here. A board with isMove set would start sliding in OnFrame and could
  // be stopped by OnContact halfway through the turn.
  if (GetProps() == EProps::Gear) isMove = true;
  platform::Handle<ElementBase> self(this);
  // The handle lets the callback find out that the element went away during the tween. CheckPos
  // then records the turn: an element going from above the centre to its right reports offsets of
  // +1 and -1.
  platform::Tweens::Move(Transform(), to, duration).OnComplete([self] {
    if (ElementBase* element = self.Get()) element->CheckPos();
  });
}

// ---------------------------------------------------------------------------------------------------------------
// BoardBehaviour

void BoardBehaviour::Describe(platform::Type<BoardBehaviour>& type) {
  type.Field("dir", &BoardBehaviour::dir)
      .Field("arrow", &BoardBehaviour::arrow)
      .Field("spriteRenderer", &BoardBehaviour::spriteRenderer)
      .Field("skin", &BoardBehaviour::skin)
      .Field("block", &BoardBehaviour::block)
      .Field("speed", &BoardBehaviour::speed)
      .Field("mGearFx", &BoardBehaviour::mGearFx)
      .Field("trail", &BoardBehaviour::trail)
      .Field("offValue", &BoardBehaviour::offValue);
}

void BoardBehaviour::OnCreate() {
  ElementBase::OnCreate();
  InitDir();
  ResBehaviour* res = ResBehaviour::Instance();
  if (platform::SpriteRenderer* body = spriteRenderer.Get()) {
    platform::Texture* picture = res ? res->GetRandomTexture() : nullptr;
    const platform::Sprite* current = body->sprite.Get();
    if (picture) {
      // Keeping the current sprite's area and pixels per unit leaves the board at its size when
      // the picture changes; without a sprite the whole picture is used at 100 pixels per unit.
      const platform::Rect area =
          current ? current->Area() : platform::Rect{0, 0, float(picture->Width()), float(picture->Height())};
      body->sprite = &platform::Sprite::Create(*picture, area, {0.5f, 0.5f}, current ? current->PixelsPerUnit() : 100);
    }
    // Kept so that PlayFailAnim can put the colour back after its flash.
    ownColor_ = body->color;
  }
  if (platform::TrailRenderer* line = trail.Get()) {
    const platform::Color tint = res ? res->GetColor() : platform::Color::White();
    line->startColor = {tint.r, tint.g, tint.b, 0.5f};  // at the board
    line->endColor = {tint.r, tint.g, tint.b, 0};
  }
}

void BoardBehaviour::OnEnable() {
  // A board from the factory's pool starts as a new one would.
  swallowed_ = false;
  isMove = false;
  num = 0;
  if (skin) skin->Owner().SetActive(true);
  if (_collider2D) _collider2D->enabled = true;
  if (block) block->SetActive(false);
  if (mGearFx) mGearFx->SetActive(false);
  ShowTrail(false);
}

void BoardBehaviour::SetDir(Direction direction) {
  dir = direction;
  InitDir();
}

void BoardBehaviour::InitDir() {
  static constexpr float kArrowAngle[] = {0, 180, 90, 270};  // Up, Down, Left, Right
  const auto index = static_cast<std::size_t>(dir);
  // The table follows the order of the Direction values, so reordering that enum would turn the
  // arrows wrong. A value outside the four leaves the arrow as it is.
  if (arrow && index < 4) arrow->SetLocalEulerAngles({0, 0, kArrowAngle[index]});
  if (platform::TrailRenderer* line = trail.Get()) {
    // Opposite to the travel direction: a step of (1, 0) with the default offValue puts the trail
    // at (-0.46, 0). The trail keeps its own z.
    const platform::Vector3 behind = StepOf(dir) * -offValue;
    line->Transform().SetLocalPosition({behind.x, behind.y, line->Transform().LocalPosition().z});
  }
}

void BoardBehaviour::ShowTrail(bool shown) {
  platform::TrailRenderer* line = trail.Get();
  if (!line) return;
  line->Clear();  // a trail starts where the board starts to slide
  line->Owner().SetActive(shown);
}

void BoardBehaviour::OnMouseDownEvent() {
  GameMgr& game = Game();
  // A non-null result is the node in the way, and the tap ends as a wrong move without setting
  // isMove.
  if (MapNode* next = game.CheckBoardCanMove(*this)) {
    PlaySound(&SoundMgr::PlayWrongSound);
    game.BlockBoardCanMove(next);
    return;
  }
  if (isMove) return;
  if (!game.CanTouch()) return;
  isMove = true;
  ShowTrail(true);
  MapNode* beyond = game.CheckBoardComplete(*this);
  // With nothing ahead, the board leaves the grid at once although it is still sliding on screen.
  // The number tiles and the result check therefore run with its cell already given up; OnFrame
  // removes the board itself later.
  if (!beyond) {
    PlaySound(&SoundMgr::PlayRemoveBoardSound);
    if (game.mapMgr) game.mapMgr->RemoveNode(EProps::Board, this);
    UpdateNumberElementImmediate();
    game.CheckGameResult();
    return;
  }
  if (beyond->ID() == static_cast<int>(EProps::Gear)) ShowTrail(false);
}

void BoardBehaviour::OnFrame() {
  if (!isMove) {
    // While at rest, `pos` follows the board and `num` is re-armed, so both are ready as the start
    // of the next slide.
    pos = Transform().Position();
    num = 0;
    return;
  }
  // At the default speed of 12 and 60 frames a second this is 0.2 units a frame, or five frames a
  // cell.
  Transform().Translate(StepOf(dir) * (speed * platform::Time::Delta()), true);
  const platform::Vector3 at = Transform().Position();
  // A board with something ahead counts as a move only after a full cell, so one that is stopped
  // sooner and snaps back costs the number tiles nothing.
  if (num == 0 && glm::length(at - pos) >= 1) UpdateNumberElementImmediate();
  if (!Game().IsInScreen(at)) Game().RemoveNode(*this, EProps::Board);
}

void BoardBehaviour::UpdateNumberElementImmediate() {
  // `num` is set before the call and blocks a second count, since the tap, the slide and the
  // swallow can each get here during one move.
  if (num != 0) return;
  num = 1;
  Game().UpdateNumberElement();
}

// Runs for both enter and stay moments, so one touch can arrive many times; swallowed_ and isMove
// keep it from being handled twice. The stay moments also matter for a gear being carried: it is
// passed over while its isMove is set and swallows the board once that clears.
void BoardBehaviour::OnContact(platform::Component& other) {
  GameMgr& game = Game();
  if (game.CurGameState != EGameState::Battle || swallowed_) return;
  // Arms and neighbour triggers carry no element of their own: they never stop a board.
  auto* element = other.Owner().GetComponent<ElementBase>();
  if (!element || element == this) return;
  const EProps kind = element->GetProps();
  if (isMove && (kind == EProps::Board || kind == EProps::Rotate || kind == EProps::Number)) {
    // Cleared first so that OnFrame no longer pushes the board. CheckPos must come before the
    // result check, as it gives the grid the cell where the board came to rest.
    isMove = false;
    _el = element;
    PlaySound(&SoundMgr::PlayWrongSound);
    if (auto* board = dynamic_cast<BoardBehaviour*>(element)) board->ShowBlockAnim();
    ShowTrail(false);
    CheckPos();
    game.CheckGameResult();
    return;
  }
  // This does not ask for the board's own isMove, so a resting board is also swallowed when a turn
  // brings it and a gear together.
  if (kind == EProps::Gear && !element->isMove) Swallow(*element);
}

// Hides the skin and switches off the collider instead of the whole object, because the effect and
// its delayed call still run on this board. OnEnable brings both back and clears swallowed_ when
// the board is used again.
void BoardBehaviour::Swallow(ElementBase& gear) {
  GameMgr& game = Game();
  swallowed_ = true;
  isMove = false;
  _el = &gear;
  ShowTrail(false);
  const platform::Vector3 at = gear.Transform().Position();
  Transform().SetPosition({at.x, at.y, Transform().Position().z});
  PlaySound(&SoundMgr::PlayGearSound);
  if (skin) skin->Owner().SetActive(false);
  if (_collider2D) _collider2D->enabled = false;
  UpdateNumberElementImmediate();
  if (game.mapMgr) game.mapMgr->RemoveNode(EProps::Board, this);
  game.CheckGameResult();
  // The burst's picture goes once its particles have had their time.
  platform::Handle<platform::SceneObject> fx = mGearFx;
  PlayGearEffect([fx] {
    if (platform::SceneObject* shown = fx.Get()) shown->SetActive(false);
  });
}

void BoardBehaviour::OnTriggerExit2D(platform::Component& other) {
  auto* rotate = other.Owner().GetComponentInParent<RotateElement>();
  // While the element is turning, boards and arms travel together and an exit means nothing; only
  // a board leaving an arm at rest gives up its link.
  if (rotate && !rotate->Rotating()) rotate->ExitEvent(Owner().Id(), other.Owner().Id());
}

void BoardBehaviour::ShowBlockAnim() {
  platform::Transform* body = skin.Get();
  if (!body) return;
  // Ends a bounce still running, which Kill can find because the sequence below names the body as
  // its target. Repeated hits thus restart the bounce rather than stack scales.
  platform::Tweens::Kill(*body);
  if (block) block->SetActive(true);
  platform::Handle<platform::SceneObject> marker = block;
  platform::Tween show = platform::Tweens::Sequence();
  show.Append(platform::Tweens::Scale(*body, {1.1f, 1.1f, 1}, 0.1f))
      .Append(platform::Tweens::Scale(*body, {1, 1, 1}, 0.1f))
      .AppendCallback([marker] {
        if (platform::SceneObject* shown = marker.Get()) shown->SetActive(false);
      })
      .SetTarget(platform::Handle<platform::Object>(body));
}

void BoardBehaviour::PlayFailAnim(int order) {
  platform::Handle<BoardBehaviour> self(this);
  // Boards flash one after another: order 2 starts at 0.6 s. Each flash lasts 0.4 s, so it
  // overlaps the next by 0.1 s. The handle is resolved again in each callback because the board
  // may be gone by then.
  EngineExtension::StartDelayCall(*this, static_cast<float>(order) * 0.3f, [self] {
    BoardBehaviour* board = self.Get();
    platform::Transform* body = board ? board->skin.Get() : nullptr;
    if (!body) return;
    ResBehaviour* res = ResBehaviour::Instance();
    if (board->spriteRenderer && res) board->spriteRenderer->color = res->GetColor();
    platform::Tweens::Kill(*body);
    platform::Tween flash = platform::Tweens::Sequence();
    flash.Append(platform::Tweens::Scale(*body, {1.1f, 1.1f, 1}, 0.2f))
        .Append(platform::Tweens::Scale(*body, {1, 1, 1}, 0.2f))
        .AppendCallback([self] {
          if (BoardBehaviour* again = self.Get(); again && again->spriteRenderer)
            again->spriteRenderer->color = again->ownColor_;
        })
        .SetTarget(platform::Handle<platform::Object>(body));
  });
}

void BoardBehaviour::PlayGearEffect(std::function<void()> action) {
  if (platform::SceneObject* fx = mGearFx.Get()) {
    fx->SetActive(true);
    for (platform::ParticleSystem* particles : fx->GetComponentsInChildren<platform::ParticleSystem>(true)) {
      particles->Clear(false);
      particles->Play(false);
    }
  }
  EngineExtension::StartDelayCall(*this, 2.0f, std::move(action));
}

// ---------------------------------------------------------------------------------------------------------------
// GearBehaviour

void GearBehaviour::Describe(platform::Type<GearBehaviour>& type) {
  type.Field("_gear", &GearBehaviour::_gear).Field("_speed", &GearBehaviour::_speed);
}

void GearBehaviour::OnFrame() {
  // The step is per frame and not scaled by time: the default 2 makes 120 degrees a second at 60
  // frames a second.
  if (_gear) _gear->Rotate({0, 0, _speed});
}

// ---------------------------------------------------------------------------------------------------------------
// NumberBehaviour

void NumberBehaviour::Describe(platform::Type<NumberBehaviour>& type) {
  type.Field("_textMesh", &NumberBehaviour::_textMesh)
      .Field("dir", &NumberBehaviour::dir)
      .Field("_number", &NumberBehaviour::_number);
}

void NumberBehaviour::SetNumber(int number) {
  _number = number;
  if (_textMesh) _textMesh->text = std::to_string(number);
}

void NumberBehaviour::OnUpdateNumber() {
  // A tile showing 3 goes to 2, then 1, and becomes a board on the third move; 0 or 1 turns on the
  // first. The early return leaves the tile's count alone after the hand-over.
  if (_number < 2) {
    Game().BuildBoard(*this);
    return;
  }
  SetNumber(_number - 1);
}

void NumberBehaviour::LoadRecord(const NodeRecord& record) {
  dir = record.dir;
  SetNumber(record.number);
}

void NumberBehaviour::SaveRecord(NodeRecord& record) {
  // The count as the label shows it.
  std::int32_t shown = _number;
  if (_textMesh) {
    // Text that does not parse as a number falls back to _number.
    if (auto parsed = platform::ParseInt32(_textMesh->text)) shown = *parsed;
  }
  record.number = shown;
  record.dir = dir;
}

// ---------------------------------------------------------------------------------------------------------------
// RotateElement

void RotateElement::Describe(platform::Type<RotateElement>& type) {
  type.Field("upObj", &RotateElement::upObj)
      .Field("rotateObj", &RotateElement::rotateObj)
      .Field("oldY", &RotateElement::oldY)
      .Field("newY", &RotateElement::newY)
      .Field("time", &RotateElement::time)
      .Field("mShowArr", &RotateElement::mShowArr)
      .Field("mGameArr", &RotateElement::mGameArr);
}

void RotateElement::OnCreate() {
  ElementBase::OnCreate();
  InitShow();
}

void RotateElement::OnEnable() {
  // A rotate element from the factory's pool starts unturned, without neighbours.
  _map.clear();
  isMove = false;
  angle_ = 0;
  if (rotateObj) rotateObj->SetLocalEulerAngles({0, 0, 0});
  if (upObj) {
    const platform::Vector3 at = upObj->LocalPosition();
    upObj->SetLocalPosition({at.x, oldY, at.z});
  }
}

void RotateElement::LoadRecord(const NodeRecord& record) {
  // Only as many arms as both lists hold are taken over; a shorter record leaves the remaining
  // entries as they were.
  for (std::size_t i = 0; i < mShowArr.size() && i < record.show.size(); ++i) mShowArr[i] = record.show[i];
  InitShow();
}

void RotateElement::InitShow() {
  for (std::size_t i = 0; i < mGameArr.size(); ++i) {
    // An arm without an entry in mShowArr is hidden, as is one whose entry is not 1.
    if (platform::SceneObject* arm = mGameArr[i].Get()) arm->SetActive(i < mShowArr.size() && mShowArr[i] == 1);
  }
}

void RotateElement::OnNeighbour(platform::Component& other) {
  if (Game().CurStep != 0 || isMove) return;
  auto* element = other.Owner().GetComponent<ElementBase>();
  if (!element || element == this) return;
  // Stay moments report the same element again and again; emplace keeps the first entry for an id
  // and ignores the rest. The set then moves with the turns and is not gathered anew.
  _map.emplace(element->Owner().Id(), element);
}

// Drops the board from the neighbours and hides the arm it left. An id that was never a neighbour
// changes nothing, so the arm stays. Clearing mShowArr too keeps InitShow and a later save in step
// with the hidden arm.
void RotateElement::ExitEvent(platform::ObjectId boardId, platform::ObjectId armId) {
  auto it = _map.find(boardId);
  if (it == _map.end()) return;
  _map.erase(it);
  for (std::size_t i = 0; i < mGameArr.size(); ++i) {
    platform::SceneObject* arm = mGameArr[i].Get();
    if (!arm || arm->Id() != armId) continue;
    if (i < mShowArr.size()) mShowArr[i] = 0;
    arm->SetActive(false);
  }
}

std::vector<ElementBase*> RotateElement::Neighbours() const {
  std::vector<ElementBase*> out;
  for (const auto& [id, element] : _map) {
    if (ElementBase* live = element.Get(); Present(live)) out.push_back(live);
  }
  return out;
}

bool RotateElement::CanMove() {
  const std::vector<ElementBase*> neighbours = Neighbours();
  if (neighbours.empty()) return false;
  GameMgr& game = Game();
  if (!game.mapMgr) return false;
  for (ElementBase* neighbour : neighbours) {
    const EProps kind = neighbour->GetProps();
    // The only neighbour is a board already sliding away, which leaves nothing to turn.
    if (kind == EProps::Board && neighbour->isMove && neighbours.size() == 1) return false;
    const platform::Vector2Int cell = neighbour->CalNewMapIndex(*this);
    if (!game.mapMgr->Contains(cell)) return false;  // a turn may not carry an element off the grid
    MapNode* there = game.GetNodeByIndex(cell);
    if (!Present(there)) continue;
    // The occupant is a neighbour as well and moves on in the same turn, so its cell will be free.
    if (_map.contains(there->Owner().Id())) continue;
    const int thereKind = there->ID();
    if (thereKind == neighbour->ID() || thereKind == static_cast<int>(EProps::Rotate) ||
        thereKind == static_cast<int>(EProps::Number)) {
      return false;
    }
    // A board and a gear may meet, since the contact ends in Swallow. With the centre at (2, 2), a
    // board at (2, 3) may turn onto a gear at (3, 2), but not onto a board there that is no
    // neighbour.
    if (kind == EProps::Gear || thereKind == static_cast<int>(EProps::Gear)) continue;
    return false;
  }
  return true;
}

// Tries the cells after one, two and three quarter turns and answers false at the first that
// offers a way on: a board that could slide from there, or a gear that would land on a board. It
// does not test whether the turns leading there are themselves possible.
bool RotateElement::IsOver() {
  const std::vector<ElementBase*> neighbours = Neighbours();
  if (neighbours.empty()) return true;
  GameMgr& game = Game();
  if (!game.mapMgr) return true;
  for (ElementBase* neighbour : neighbours) {
    const std::array<platform::Vector2Int, 3> turned = {
        neighbour->CalNewMapIndex(*this), neighbour->CalNewMapIndex1(*this), neighbour->CalNewMapIndex2(*this)};
    const EProps kind = neighbour->GetProps();
    if (kind == EProps::Gear) {
      for (const auto& cell : turned) {
        MapNode* there = game.mapMgr->At(cell);
        if (Present(there) && there->ID() == static_cast<int>(EProps::Board)) return false;
      }
      continue;
    }
    auto* board = dynamic_cast<BoardBehaviour*>(neighbour);
    if (!board) continue;
    for (const auto& cell : turned) {
      // A turn moves a board without changing its arrow, so its present direction is tested from
      // the new cell. A null result means nothing blocks it.
      if (game.mapMgr->Contains(cell) && !game.CheckBoardCanMoveByIndex(cell, board->Dir())) return false;
    }
  }
  return true;
}

void RotateElement::OnMouseDownEvent() {
  if (Neighbours().empty()) return;
  if (!CanMove()) {
    PlaySound(&SoundMgr::PlayWrongSound);
    return;
  }
  if (isMove) return;
  if (!Game().CanTouch()) return;
  // Stays set through all three phases, 0.75 s at the default time. Until Lower clears it, further
  // taps, new neighbours and arm exits are ignored.
  isMove = true;
  PlaySound(&SoundMgr::PlayRotateSound);
  Lift();
}

void RotateElement::Lift() {
  platform::Handle<RotateElement> self(this);
  for (ElementBase* neighbour : Neighbours()) neighbour->PlayUpAnim(newY, time);
  auto next = [self] {
    if (RotateElement* rotate = self.Get()) rotate->Turn();
  };
  if (!upObj) {
    // A tween that changes nothing serves as a timer here, so the turn still starts after one
    // phase when there is no part to lift.
    platform::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, time, platform::Handle<platform::Object>(this))
        .OnComplete(next);
    return;
  }
  const platform::Vector3 at = upObj->LocalPosition();
  platform::Tweens::LocalMove(*upObj, {at.x, newY, at.z}, time).OnComplete(next);
}

void RotateElement::Turn() {
  platform::Handle<RotateElement> self(this);
  for (ElementBase* neighbour : Neighbours()) neighbour->PlayMoveAnim(Transform().Position(), time);
  platform::Handle<platform::Transform> turning = rotateObj;
  // The angle is kept in angle_ and runs on past a full circle, 0, -90, -180 and so on to -450 on
  // the fifth turn. Each turn therefore goes clockwise by 90 degrees without depending on how the
  // transform reports its angles.
  platform::Tweens::To([self] { return self ? self->angle_ : 0.0f; },
                       [self, turning](float angle) {
                         if (RotateElement* rotate = self.Get()) rotate->angle_ = angle;
                         if (platform::Transform* part = turning.Get()) part->SetLocalEulerAngles({0, 0, angle});
                       },
                       angle_ - 90, time, platform::Handle<platform::Object>(this))
      .OnComplete([self] {
        if (RotateElement* rotate = self.Get()) rotate->Lower();
      });
}

void RotateElement::Lower() {
  platform::Handle<RotateElement> self(this);
  for (ElementBase* neighbour : Neighbours()) neighbour->PlayDownAnim(0, time);
  auto done = [self] {
    RotateElement* rotate = self.Get();
    if (!rotate) return;
    rotate->isMove = false;
    // The neighbours reached CheckPos at the end of the turn, a phase earlier, so the grid already
    // holds their new cells when the result is checked.
    Game().CheckGameResult();
  };
  if (!upObj) {
    platform::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, time, platform::Handle<platform::Object>(this))
        .OnComplete(done);
    return;
  }
  const platform::Vector3 at = upObj->LocalPosition();
  platform::Tweens::LocalMove(*upObj, {at.x, oldY, at.z}, time).OnComplete(done);
}

void NeighbourSensor::Hand(platform::Component& other) {
  // The trigger moments arrive at the child that owns the collider, while the neighbour list lives
  // on the rotate element above it; a sensor with no such parent drops the touch.
  if (auto* rotate = Owner().GetComponentInParent<RotateElement>()) rotate->OnNeighbour(other);
}

// ElementBase is absent from this list: its GetProps is pure virtual, so no object of that type
// can be made.
HRX_REGISTER(BoardBehaviour);
HRX_REGISTER(GearBehaviour);
HRX_REGISTER(NumberBehaviour);
HRX_REGISTER(RotateElement);
HRX_REGISTER(NeighbourSensor);

}  // namespace mq::VezOzired
