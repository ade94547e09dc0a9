/*
 * Runs the boss battle, from laying out the weapon buttons to announcing the result. The level's
 * weapon holder triggers the layout; later the battle set-up slides the buttons in, writes their
 * ammunition counts and points a guide finger at one that can fire. A held button takes life from
 * the boss through MonsterLifeBar and separately asks the launcher for projectiles, which are pure
 * display. The objects find each other through GameManager, where they register in OnCreate, so
 * lookups tolerate a null. The boss's frame update drives the ending through flags and calls
 * delayed by name.
 */
#include "minigames/arcade/zizizurozo/weapons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "minigames/arcade/zizizurozo/black_hole.h"
#include "minigames/arcade/zizizurozo/hud.h"
#include "minigames/arcade/zizizurozo/level_data.h"
#include "minigames/arcade/zizizurozo/rocker.h"
#include "minigames/arcade/zizizurozo/zizizurozo_enter.h"
#include "platform/core/console.h"
#include "platform/core/random.h"
#include "platform/core/run_local.h"
#include "platform/physics/collider.h"
#include "platform/scene/frame_loop.h"
#include "platform/tween/tween.h"

namespace mq::ZizizuRozo {

HRX_REGISTER(Weapons);
HRX_REGISTER(WeaponAtk);
HRX_REGISTER(Throweapon);
HRX_REGISTER(Monster);
HRX_REGISTER(EventCalls);

namespace {

// Shared by the static accessors of Weapons, which hand out references into it, so the tables can
// be read without a Weapons instance.
struct WeaponTables {
  std::map<int, std::string> canDown;
  std::map<std::string, int> types;
  int count = 0;
};
platform::RunLocal<WeaponTables> g_weapons;

// A single space marks a weapon without ammunition. GetCount writes it and PlaceGuideFinger
// compares against it, so both must keep using this constant. A button that has fired itself empty
// shows "0 " instead.
const std::string kEmptyCount = " ";

// A button's parts: child 0 holds its WeaponAtk and, as its child 0, the count text; child 1 is the empty overlay.
platform::Text* CountText(const platform::Transform& button) {
  if (button.ChildCount() == 0) return nullptr;
  const platform::Transform& atk = button.GetChild(0);
  return atk.ChildCount() > 0 ? atk.GetChild(0).GetComponent<platform::Text>() : nullptr;
}

void ShowOverlay(platform::Transform& button) {
  if (button.ChildCount() > 1) button.GetChild(1).Owner().SetActive(true);
}

// Null until Monster::OnCreate has registered the boss, so callers check the result.
Monster* Boss() { return GameManager::Getinstance().monster.Get(); }

// Finds the method by name on the target's runtime type, so the name must match one registered
// there, such as "OnAtkBtnDown". A null target is skipped silently, while an unknown name is
// logged and nothing is called. The method is invoked without arguments.
void CallByName(platform::Object* target, const std::string& method) {
  if (!target) return;
  if (const platform::MethodInfo* found = target->GetType().FindMethod(method)) {
    found->invoke(target, {});
  } else {
    platform::Console::Error("no method " + method + " on " + target->GetType().name);
  }
}

void CallAll(const std::vector<platform::Handle<platform::Object>>& targets, const std::vector<std::string>& methods) {
  // A call may destroy this object or others; each target is looked up afresh.
  const auto kept = targets;
  const auto names = methods;
  // Targets and names pair up by position, and the shorter list sets the end: three targets with
  // two names give two calls.
  for (std::size_t i = 0; i < kept.size() && i < names.size(); ++i) CallByName(kept[i].Get(), names[i]);
}

}  // namespace

// ---- Weapons ----

void Weapons::Describe(platform::Type<Weapons>& type) {
  type.StaticProperty("nweaponcount", [] { return platform::Value(Weapons::nweaponcount()); });
}

std::map<int, std::string>& Weapons::WeaponCanDownList() { return g_weapons->canDown; }
std::map<std::string, int>& Weapons::WeaponTypeList() { return g_weapons->types; }
int& Weapons::nweaponcount() { return g_weapons->count; }

// Types that share a swallowFrom level overwrite one another here, so the last one in
// WeaponTypes() keeps the entry.
void Weapons::OnCreate() {
  GameManager::Getinstance().weapons = this;
  auto& canDown = WeaponCanDownList();
  for (const WeaponType& type : WeaponTypes()) canDown[type.swallowFrom] = std::string(type.name);
}

// The name table is cleared first so that names of an earlier level don't linger. Children with
// equal names share one entry there, while the count includes each child, so the two can differ.
// The HUD is told last, once the tables are filled.
void Weapons::OnFirstFrame() {
  auto& types = WeaponTypeList();
  types.clear();
  for (const platform::Transform* child : Transform().Children()) types[child->Owner().Name()] = 1;
  nweaponcount() = static_cast<int>(Transform().ChildCount());
  if (Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get()) hud->AttackButton();
}

// An index outside the children comes back unchanged, even a negative one, so a caller must check
// the range of the result, as PlaceButton does.
int Weapons::Checkweapon(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= Transform().ChildCount()) return i;
  return TypeOfTag(Transform().GetChild(static_cast<std::size_t>(i)).Owner().Tag()).value_or(i);
}

// The search can start at n because the children stand in type order, so child n has type n or
// higher. In a level with types 0, 2 and 5, child 1 starts at k = 1 and matches at 2. A result of
// 0 can mean type 0, a bad index or no match.
int Weapons::GetWeaponLevel(int n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= Transform().ChildCount()) return 0;
  const std::string& name = Transform().GetChild(static_cast<std::size_t>(n)).Owner().Name();
  for (int k = n; k <= 6; ++k) {
    if (k >= 0 && WeaponTypes()[static_cast<std::size_t>(k)].name == name) return k;
  }
  return 0;
}

// ---- button layout (the HUD's) ----

void Canvasmanager::AttackButton() {
  // The level's holder may start before the HUD has measured itself.
  if (vecscreen.x == 0 && vecscreen.y == 0) MeasureScreen();
  ButtonLayOut(LevelData::GetData().nWeaponCount);
}

// Puts the button for the level's k-th weapon at fraction f of the screen width. The weapon is
// matched to its button by tag, and the first child with that tag is taken. If anything is missing
// the button stays out of placed_, and ClearAtkBtn will then remove it.
void Canvasmanager::PlaceButton(int k, float f, int row) {
  platform::Transform* group = AttackBtn.Get();
  const Weapons* holder = GameManager::Getinstance().weapons.Get();
  if (!group || !holder) return;
  const int type = holder->Checkweapon(k);
  if (type < 0 || type >= kWeaponTypes) return;
  const std::string_view tag = WeaponTypes()[static_cast<std::size_t>(type)].tag;
  platform::Transform* button = nullptr;
  for (platform::Transform* child : group->Children()) {
    if (child->Owner().Tag() == tag) {
      button = child;
      break;
    }
  }
  if (!button) return;
  const platform::Transform* low = Leftdown.Get();
  const platform::Vector3 corner = low ? low->Position() : platform::Vector3(0, 0, 0);
  // Row 1 lies 7/32 of the screen height above the corner and row 2 lies 4/32 above it, so a
  // higher row number is lower on the screen.
  const float y = corner.y + vecscreen.y * static_cast<float>(10 - 3 * row) / 32;
  platform::Tweens::PlaceWorld(*button, {corner.x + vecscreen.x * f, y, vecscreen.z});
  // Stays hidden until SlideButtonsIn has moved it below its place and switches it on.
  button->Owner().SetActive(false);
  // Sibling order thus becomes the order of the PlaceButton calls, not left to right. GetBtn and
  // PlaceGuideFinger walk the buttons in this order.
  button->SetAsLastSibling();
  placed_.push_back(button);
}

void Canvasmanager::OneLayOut(int row, int first) { PlaceButton(first, 1.0f / 2, row); }

void Canvasmanager::TwoLayOut(int row, int first) {
  PlaceButton(first, 2.0f / 5, row);
  PlaceButton(first + 1, 3.0f / 5, row);
}

// The middle button is placed first and so comes first among the siblings, which makes it the
// guide finger's first choice if it has ammunition.
void Canvasmanager::ThreeLayOut(int row, int first) {
  PlaceButton(first + 1, 1.0f / 2, row);
  PlaceButton(first, 1.0f / 4, row);
  PlaceButton(first + 2, 3.0f / 4, row);
}

void Canvasmanager::FourLayOut(int row, int first) {
  PlaceButton(first + 1, 2.0f / 5, row);
  PlaceButton(first + 2, 3.0f / 5, row);
  PlaceButton(first, 1.0f / 5, row);
  PlaceButton(first + 3, 4.0f / 5, row);
}

// Up to four weapons fill one row, and five to eight use two, with the second row continuing the
// weapon index. For 5, weapons 0 to 2 go in row 1 and weapons 3 and 4 in row 2.
void Canvasmanager::ButtonLayOut(int ncount) {
  placed_.clear();
  switch (ncount) {
    case 1:
      OneLayOut(1, 0);
      break;
    case 2:
      TwoLayOut(1, 0);
      break;
    case 3:
      ThreeLayOut(1, 0);
      break;
    case 4:
      FourLayOut(1, 0);
      break;
    case 5:
      ThreeLayOut(1, 0);
      TwoLayOut(2, 3);
      break;
    case 6:
      ThreeLayOut(1, 0);
      ThreeLayOut(2, 3);
      break;
    case 7:
      FourLayOut(1, 0);
      ThreeLayOut(2, 4);
      break;
    case 8:
      FourLayOut(1, 0);
      FourLayOut(2, 4);
      break;
    // Leaves before ClearAtkBtn: with placed_ empty, that call would destroy each button in the
    // group.
    default:
      return;
  }
  if (ncount < kWeaponTypes) ClearAtkBtn();
}

void Canvasmanager::ClearAtkBtn() {
  platform::Transform* group = AttackBtn.Get();
  if (!group) return;
  // Works on a copy because destroying a button changes the group's child list during the loop.
  const std::vector<platform::Transform*> children = group->Children();
  for (platform::Transform* child : children) {
    const bool kept = std::any_of(placed_.begin(), placed_.end(), [child](const auto& h) { return h.Get() == child; });
    // The removal has to be immediate, since GetBtn later addresses the remaining buttons by
    // sibling index.
    if (!kept) platform::SceneObject::DestroyImmediate(&child->Owner());
  }
}

// ---- battle set-up ----

void Canvasmanager::BattleSetUp() {
  GameManager& manager = GameManager::Getinstance();
  Ring* ground = manager.ring.Get();
  auto* groundCollider = ground ? ground->GetComponent<platform::MeshCollider>() : nullptr;
  // The ground's collider is off while the weapons are cleared and the hole is reset, and comes
  // back on once both calls have returned.
  if (groundCollider) groundCollider->enabled = false;
  if (LevelManager* level = manager.levelManager.Get()) level->ClearWeapon();
  if (CameraChange* camera = manager.cameraChange.Get(); camera && camera->_camera) camera->_camera->fieldOfView = 60;
  if (PlayerMove* player = manager.playerMove.Get()) player->StageChange();
  if (groundCollider) groundCollider->enabled = true;
  SlideButtonsIn();
  // Must come before PlaceGuideFinger, which reads the count texts and the noBullet flag that this
  // call updates.
  if (GetScore* score = manager.getScore.Get()) score->GetBtn();
  PlaceGuideFinger();
}

// Each button jumps half a screen height down and slides back to its laid-out position within a
// second. The position is read before the jump, so ButtonLayOut must have run by then.
void Canvasmanager::SlideButtonsIn() {
  platform::Transform* group = AttackBtn.Get();
  if (!group) return;
  const std::vector<platform::Transform*> buttons = group->Children();
  const platform::Handle<Canvasmanager> self(this);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    platform::Transform& button = *buttons[i];
    const platform::Vector3 p = button.Position();
    platform::Tweens::PlaceWorld(button, {p.x, p.y - 0.5f * vecscreen.y, p.z});
    button.Owner().SetActive(true);
    platform::Tween slide = platform::Tweens::MoveY(button, p.y, 1).SetEase(platform::Ease::kInOutBack);
    // The slides all last one second, so only the last button carries the completion step and the
    // tips and finger are handled once.
    if (i + 1 != buttons.size()) continue;
    // Runs a second later, when the HUD may be gone, hence the handle. By then GetCount has
    // cleared noBullet if some weapon has ammunition.
    slide.OnComplete([self] {
      Canvasmanager* hud = self.Get();
      if (!hud || GameManager::Getinstance().noBullet) return;
      platform::Transform* tips = btnTips().Get();
      platform::Transform* point = finger().Get();
      if (tips && hud->AttackBtn) {
        tips->Owner().SetActive(true);
        // This makes the tips a sibling of the buttons, which is why code walking the group has to
        // cope with a child that isn't a weapon.
        tips->SetParent(hud->AttackBtn.Get(), false);
        platform::Tweens::PlaceLocal(*tips, {0, -213.64f, 0});
      }
      if (point && hud->AttackBtn) {
        // A UI element is placed by its anchors: move those along, so the finger stays where it was shown.
        const platform::Vector3 shown = point->Position();
        point->SetParent(hud->AttackBtn.Get(), true);
        platform::Tweens::PlaceWorld(*point, shown);
      }
    });
  }
}

// Picks the first button in sibling order whose count isn't the empty marker, and falls back to
// child 0 if there is none.
void Canvasmanager::PlaceGuideFinger() {
  if (GameManager::Getinstance().noBullet) return;
  platform::Transform* point = finger().Get();
  platform::Transform* group = AttackBtn.Get();
  if (!point || !group || group->ChildCount() == 0) return;
  platform::Transform* target = &group->GetChild(0);
  for (platform::Transform* button : group->Children()) {
    if (button->Owner().Name() == "btnTips") continue;
    const platform::Text* count = CountText(*button);
    if (count && count->text != kEmptyCount) {
      target = button;
      break;
    }
  }
  point->Owner().SetActive(true);
  // As a child of the button, the finger rides up with the slide. When the slide completes, it
  // moves to the group.
  point->SetParent(target, false);
  platform::Tweens::PlaceLocal(*point, {40, -120, 0});
}

void GetScore::GetBtn() {
  const Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get();
  const platform::Transform* group = hud ? hud->AttackBtn.Get() : nullptr;
  if (!group) return;
  const int count = LevelData::GetData().nWeaponCount;
  // The limit is the level's weapon count rather than the child count, because the tips may hang
  // in the group behind the buttons.
  for (int i = 0; i < count && static_cast<std::size_t>(i) < group->ChildCount(); ++i) {
    GetCount(group->GetChild(static_cast<std::size_t>(i)).Owner().Tag(), i);
  }
}

// The tag selects whose ammunition is read, while index is the button's position among its
// siblings. The two numbers are unrelated.
void GetScore::GetCount(const std::string& tag, int index) {
  const std::optional<int> type = TypeOfTag(tag);
  const Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get();
  platform::Transform* group = hud ? hud->AttackBtn.Get() : nullptr;
  if (!type || !group || index < 0 || static_cast<std::size_t>(index) >= group->ChildCount()) return;
  platform::Transform& button = group->GetChild(static_cast<std::size_t>(index));
  platform::Text* text = CountText(button);
  const int counter = Counter(*type);
  if (counter == 0) {
    if (text) text->text = kEmptyCount;
    platform::Console::Info(WeaponTypes()[static_cast<std::size_t>(*type)].emptyLog);
    // A weapon with nothing collected counts as used up from the start. Monster::OnFirstFrame sets
    // this counter to the level's total, so it has to run first or the subtraction is lost.
    if (Monster* boss = Boss()) boss->nweaponcount -= 1;
    ShowOverlay(button);
    return;
  }
  if (text) text->text = std::to_string(counter) + " ";
  // One weapon with ammunition is enough to clear the flag, and an empty one leaves it as it was.
  GameManager::Getinstance().noBullet = false;
}

void PlayerMove::StageChange() {
  BlackHole* hole = GameManager::Getinstance().blackHole.Get();
  if (hole) hole->fscale = 1;
  if (platform::Transform* rig = CameraRig()) platform::Tweens::Scale(*rig, {1, 1, 1}, 0.5f);
  if (platform::Transform* visible = VisibleHole()) platform::Tweens::Scale(*visible, {1, 1, 1}, 0.5f);
  if (hole && hole->transhole) {
    const platform::Handle<platform::Material> disc(hole->DiscMaterial());
    // The tween works on a Vector3, so the two texture scales travel in x and y while z stays 0.
    // If the material disappears on the way, reads give 1 and writes are dropped.
    platform::Tweens::To(
        [disc] {
          const platform::Vector2 s = disc ? TextureScale(*disc) : platform::Vector2(1, 1);
          return platform::Vector3(s.x, s.y, 0);
        },
        [disc](platform::Vector3 v) {
          if (platform::Material* m = disc.Get()) SetTextureScale(*m, {v.x, v.y});
        },
        platform::Vector3(0.1f, 0.1f, 0), 0.5f, platform::Handle<platform::Object>(*hole->transhole));
  }
  if (hole) hole->CreateMesh();
  if (Transform().ChildCount() > 2) {
    // The battle camera starts only after this half-second move has ended. With fewer than three
    // children, neither happens.
    platform::Tweens::LocalMoveY(Transform().GetChild(2), -0.1f, 0.5f).OnComplete([] {
      if (ZizizuRozo::CameraChange* camera = GameManager::Getinstance().cameraChange.Get()) {
        camera->ChangeCameraBattle();
      }
    });
  }
}

// ---- WeaponAtk ----

void WeaponAtk::Describe(platform::Type<WeaponAtk>& type) {
  // Controls reach the press and release methods through these strings, so renaming one means
  // changing the method lists in EventCalls too.
  type.Field("bOndrag", &WeaponAtk::bOndrag)
      .Field("btemp", &WeaponAtk::btemp)
      .Field("nlevel", &WeaponAtk::nlevel)
      .Field("ntime", &WeaponAtk::ntime)
      .Field("nmult", &WeaponAtk::nmult)
      .Field("nbullet", &WeaponAtk::nbullet)
      .Field("brunout", &WeaponAtk::brunout)
      .Method("OnAtkBtnDown", Calls(&WeaponAtk::OnAtkBtnDown))
      .Method("OnAtkBtnUp", Calls(&WeaponAtk::OnAtkBtnUp));
}

void WeaponAtk::OnFirstFrame() {
  bOndrag = false;
  btemp = false;
  brunout = false;
  ntime = 0;
  nmult = 0;
  nbullet = 0;
  // Marks that the ammunition hasn't been read yet. AllOut relies on this value lying above the
  // real types.
  nlevel = kUntouched;
}

// The tag sits on the button, which is the parent of the object holding this component. Without a
// parent, the object's own tag is used.
const std::string& WeaponAtk::ButtonTag() const {
  const platform::Transform* button = Transform().Parent();
  return button ? button->Owner().Tag() : Owner().Tag();
}

void WeaponAtk::ShowCount(const std::string& text) {
  if (Transform().ChildCount() == 0) return;
  if (auto* label = Transform().GetChild(0).GetComponent<platform::Text>()) label->text = text;
}

void WeaponAtk::ShowEmpty() {
  if (platform::Transform* button = Transform().Parent()) ShowOverlay(*button);
}

// The hints are put away on any press, even one that can't fire yet. They go back under the guide
// object, out of the button group. A press before the boss allows attacks is dropped, so the
// player has to press again once batk is set. An accepted press also starts the boss walking, even
// from a button that has run out.
void WeaponAtk::OnAtkBtnDown() {
  platform::Transform* guide = Canvasmanager::GuidObj().Get();
  for (platform::Transform* part : {Canvasmanager::finger().Get(), Canvasmanager::btnTips().Get()}) {
    if (!part) continue;
    part->Owner().SetActive(false);
    if (guide) part->SetParent(guide, false);
  }
  Monster* boss = Boss();
  if (!boss || !boss->batk) return;
  if (!brunout) bOndrag = true;
  boss->bossmove = true;
}

void WeaponAtk::OnAtkBtnUp() {
  bOndrag = false;
  // With the timer at zero, the next press fires on its first frame instead of waiting out the old
  // interval.
  ntime = 0;
}

// Fires when the timer leaves zero, then counts up to kFramesBetweenShots and starts again. Held
// without a break, a button fires on frames 1, 11, 21 and so on: frame 10 takes the timer from 9
// to 10 and resets it.
void WeaponAtk::OnFrame() {
  if (!bOndrag) {
    if (ntime >= kFramesBetweenShots) ntime = 0;
    return;
  }
  const int before = ntime;
  ntime += 1;
  if (ntime >= kFramesBetweenShots) {
    ntime = 0;
    return;
  }
  if (before != 0) return;
  ThrowOut();
  // On the last shot, ThrowOut has already launched the remainder itself, so launching here as
  // well would show extra projectiles.
  if (brunout) return;
  if (Throweapon* launcher = GameManager::Getinstance().throweapon.Get()) launcher->ThrowBullet(nlevel, nmult);
}

int WeaponAtk::AtkDamage(int type) { return DamageOf(type); }

// The tests run from the largest threshold down, which leaves 10 to 24 for the final return of 2.
// ThrowOut asks once per button, so the step doesn't shrink as ammunition falls. A count of 120
// gives 10 units a shot and is gone after 12 shots.
int WeaponAtk::AtkMultplying(int count) {
  if (count >= 200) return 15;
  if (count >= 100) return 10;
  if (count >= 50) return 5;
  if (count >= 25) return 3;
  if (count < 10) return 1;
  return 2;
}

// Setting nlevel replaces kUntouched, so a later AllOut uses what is left in nbullet instead of
// reading the full count again. Without a GetScore the count is 0, but the type is still set.
int WeaponAtk::NumCount(const std::string& tag) {
  nlevel = std::min(TypeOfTag(tag).value_or(weaponlevel::Gasoline), static_cast<int>(weaponlevel::Gasoline));
  GetScore* score = GameManager::Getinstance().getScore.Get();
  return score ? score->Counter(nlevel) : 0;
}

void WeaponAtk::ThrowOut() {
  int c = nbullet;
  // The collected amount is read on the first shot only. From then on nbullet holds what is left.
  if (!btemp) {
    btemp = true;
    c = NumCount(ButtonTag());
    nmult = AtkMultplying(c);
  }
  nbullet = c - nmult;
  Monster* boss = Boss();
  // The last shot uses what remains rather than a full step. Starting with 23, the step is 2:
  // eleven shots leave 1, then 1 - 2 = -1 leads here and c = 1 unit is fired.
  if (nbullet < 1) {
    nbullet = c;
    if (boss) boss->MonsterLifeBar(AtkDamage(nlevel), c);
    if (Throweapon* launcher = GameManager::Getinstance().throweapon.Get()) launcher->ThrowBullet(nlevel, c);
    nbullet = 0;
    // Stops OnAtkBtnDown from starting another burst, while clearing bOndrag below ends the
    // current one.
    brunout = true;
    if (boss) boss->nweaponcount -= 1;
    bOndrag = false;
    ShowEmpty();
  } else if (boss) {
    boss->MonsterLifeBar(AtkDamage(nlevel), nmult);
  }
  ShowCount(std::to_string(nbullet) + " ");
}

void WeaponAtk::AllOut() {
  // Returns for a button that has been counted and has nothing left. An untouched button also has
  // nbullet 0, but its nlevel of 99 lets it through to be counted.
  if (nbullet == 0 && nlevel < 10) return;
  if (nlevel == kUntouched) nbullet = NumCount(ButtonTag());
  if (Throweapon* launcher = GameManager::Getinstance().throweapon.Get()) launcher->ThrowBullet(nlevel, nbullet);
  brunout = true;
  Monster* boss = Boss();
  if (boss) boss->nweaponcount -= 1;
  bOndrag = false;
  ShowEmpty();
  if (boss) boss->MonsterLifeBar(AtkDamage(nlevel), nbullet);
  ShowCount("0 ");
  // Comes last because the launch and the damage above both use nbullet.
  nbullet = 0;
}

// ---- Throweapon ----

void Throweapon::Describe(platform::Type<Throweapon>&) {}

void Throweapon::OnCreate() { GameManager::Getinstance().throweapon = this; }

float Throweapon::RandomPath() {
  platform::Random& random = platform::Random::Shared();
  return random.Value() * (random.Range(0, 2) == 0 ? 0.5f : -0.5f);
}

// Splits the projectiles over two routines, the second taking the odd one: 5 becomes 2 and 3.
// Nothing here touches the boss's life, as the callers deal the damage themselves.
void Throweapon::ThrowBullet(int type, int count) {
  if (count <= 0) return;
  if (count > 1) {
    const int half = count / 2;
    platform::Routines::Start(this, Launch(type, half), "Launch");
    platform::Routines::Start(this, Launch(type, count - half), "Launch");
  } else {
    platform::Routines::Start(this, Launch(type, count), "Launch");
  }
}

// The loop has no wait inside, so all projectiles of a routine are created in one go before it
// yields.
platform::Task<void> Throweapon::Launch(int type, int count) {
  for (int i = 0; i < count; ++i) LaunchOne(type);
  co_await platform::NextFrame();
}

// Everything that is needed is checked before the template is cloned, so an early return leaves no
// stray copy behind.
void Throweapon::LaunchOne(int type) {
  if (type < 0 || static_cast<std::size_t>(type) >= Transform().ChildCount()) return;
  platform::Transform& holder = Transform().GetChild(static_cast<std::size_t>(type));
  if (holder.ChildCount() == 0) return;
  const Monster* boss = Boss();
  const platform::Transform* body = boss ? boss->_Monster.Get() : nullptr;
  const PlayerMove* player = GameManager::Getinstance().playerMove.Get();
  const platform::Transform* rig = player ? player->CameraRig() : nullptr;
  if (!body || body->ChildCount() == 0 || !rig) return;
  const platform::Vector3 t = body->GetChild(0).Position();
  const platform::Vector3 s = rig->Position();
  // The copy joins the template under the same holder. The template has to stay child 0, since the
  // next launch clones whatever is there.
  platform::SceneObject& copy = platform::SceneObject::Clone(holder.GetChild(0).Owner(), &holder);
  copy.SetActive(true);
  platform::Transform& shot = copy.Transform();
  shot.SetPosition(s);
  platform::Random& random = platform::Random::Shared();
  const float p = random.Value();
  const int i = random.Range(0, 10);
  const float q = random.Value();
  const int j = random.Range(0, 10);
  // The parity of the random integer picks the side. With p = 0.8, an odd i shifts the path by
  // 0.05 and an even one by -0.05. The height below has its own random pair, so shots spread in
  // both directions.
  const float a = p * (i % 2 == 1 ? 0.5f : -0.5f) * 0.125f;
  const float b = t.y + q * (j % 2 == 1 ? 0.5f : -0.5f) / 10;
  // Climbs a quarter of the height difference on the spot, then flies on to stop 0.3 short of the
  // target. With s.z = 0 and t.z = 4, the z values are 0, 0, 1, 2.5 and 3.7. Because of the
  // absolute values, the last three points lie on the target's lower-z side wherever the shot
  // starts.
  std::vector<platform::Vector3> path = {
      s,
      {s.x, s.y + (t.y - s.y) * 0.25f, s.z},
      {s.x + a, b + 0.1f, t.z - std::abs((t.z - s.z) * 0.75f)},
      {t.x + a, b + 0.175f, t.z - std::abs((t.z - s.z) * 0.375f)},
      {t.x + a, b + 0.125f, t.z - 0.3f},
  };
  const platform::Handle<platform::SceneObject> handle(copy);
  // The turn ends after 1.1 s, while the 1.5 s flight is still under way, so the child objects are
  // swapped and the sound is played 0.4 s before arrival.
  platform::Tweens::Rotate(shot, {90, 0, 0}, kTurnSeconds).SetEase(platform::Ease::kOutQuad).OnComplete([handle] {
    platform::SceneObject* made = handle.Get();
    if (!made) return;
    platform::Transform& t = made->Transform();
    if (t.ChildCount() > 1) t.GetChild(1).Owner().SetActive(true);
    if (SoundManager* sound = SoundManager::Ins()) sound->PlaySoundByType(SoundType::Attack, false, nullptr);
    if (t.ChildCount() > 0) t.GetChild(0).Owner().SetActive(false);
    if (t.ChildCount() > 2) t.GetChild(2).Owner().SetActive(false);
  });
  // After arrival the shot takes another 0.5 s to turn back and is then destroyed, about 2 s after
  // launch.
  platform::Tweens::Path(shot, std::move(path), kFlightSeconds, kSamplesPerSegment).OnComplete([handle] {
    platform::SceneObject* made = handle.Get();
    if (!made) return;
    platform::Tweens::Rotate(made->Transform(), {0, 0, 0}, kTurnBackSeconds).OnComplete([handle] {
      platform::SceneObject::Destroy(handle.Get());
    });
  });
}

// ---- Monster ----

void Monster::Describe(platform::Type<Monster>& type) {
  // Tweens::Invoke calls several of these methods by name, among them CanAttack, BossBtn and
  // OnGameDetermind, so the strings here and there must agree.
  type.Field("fMaxlife", &Monster::fMaxlife)
      .Field("fCurrentlife", &Monster::fCurrentlife)
      .Field("batk", &Monster::batk)
      .Field("bossmove", &Monster::bossmove)
      .Field("bossdead", &Monster::bossdead)
      .Field("bnoweapon", &Monster::bnoweapon)
      .Field("bfinish", &Monster::bfinish)
      .Field("bwinlose", &Monster::bwinlose)
      .Field("nweaponcount", &Monster::nweaponcount)
      .Field("ftime", &Monster::ftime)
      .Method("StageChange", Calls(&Monster::StageChange))
      .Method("NoWeaponGo", Calls(&Monster::NoWeaponGo))
      .Method("CanAttack", Calls(&Monster::CanAttack))
      .Method("BossBtn", Calls(&Monster::BossBtn))
      .Method("BossCtn", Calls(&Monster::BossCtn))
      .Method("OnGameDetermind", Calls(&Monster::OnGameDetermind))
      .Method("CameraDown", Calls(&Monster::CameraDown));
}

void Monster::OnCreate() { GameManager::Getinstance().monster = this; }

void Monster::OnFirstFrame() {
  bonhurt = batk = bossmove = bossdead = bnoweapon = bfinish = bwinlose = btemp = false;
  fhurtime = 0;
  ftime = 0;
  ndelaytime = 0;
  if (Transform().ChildCount() > 0) {
    platform::Transform& body = Transform().GetChild(0);
    _Monster = &body;
    _Bossanim = body.GetComponent<platform::Animator>();
    // The life bar is found by position, as body child 3, then child 0, then child 0. If a level
    // is missing, the handle stays null and the boss still loses life, just without a visible bar.
    if (body.ChildCount() > 3 && body.GetChild(3).ChildCount() > 0 && body.GetChild(3).GetChild(0).ChildCount() > 0) {
      _MonsterLife = body.GetChild(3).GetChild(0).GetChild(0).GetComponent<platform::FilledImage>();
    }
  }
  const platform::Vector3 own = Transform().LocalPosition();
  Transform().SetLocalPosition({own.x, 0.02f, own.z});
  const Levels& level = LevelData::GetData();
  fMaxlife = static_cast<float>(level.nBossLife);
  fCurrentlife = fMaxlife;
  nweaponcount = level.nWeaponCount;
  platform::Console::Info("关卡武器数量： " + std::to_string(nweaponcount));
}

void Monster::SetAnim(const char* name, bool value) {
  if (platform::Animator* animator = _Bossanim.Get()) animator->SetBool(name, value);
}

// Shifts the body by the hole's x and z, lifts it by 1 and drops it to the hole's height within a
// second. Attacks become possible half a second after landing, so presses in the first 1.5 s
// neither fire nor start the walk.
void Monster::StageChange() {
  platform::Transform* body = _Monster.Get();
  const platform::Transform* hole = GameManager::Getinstance().transPlayer.Get();
  if (!body || !hole) return;
  const platform::Vector3 h = hole->LocalPosition();
  const platform::Vector3 b = body->Position();
  body->SetPosition({h.x + b.x, b.y + 1, h.z + b.z});
  const platform::Handle<Monster> self(this);
  platform::Tweens::LocalMoveY(*body, h.y, 1).SetEase(platform::Ease::kInCubic).OnComplete([self] {
    Monster* boss = self.Get();
    if (!boss || !boss->_Monster) return;
    boss->_Monster->Owner().SetActive(true);
    platform::Tweens::Invoke(*boss, "CanAttack", 0.5f);
  });
}

void Monster::CanAttack() { batk = true; }

void Monster::NoWeaponGo() {
  // The result may be announced during the three-second wait, and the boss must not set off again
  // after that.
  if (!bfinish) bossmove = true;
}

void Monster::MonsterLifeBar(int damage, int units) {
  const float hit = static_cast<float>(damage) * static_cast<float>(units);
  // A hit equal to the remaining life kills: with 100 life left, damage 5 for 20 units brings it
  // to 0 and sets bossdead. Life doesn't go below zero.
  if (fCurrentlife > hit) {
    fCurrentlife -= hit;
  } else {
    fCurrentlife = 0;
    bossdead = true;
  }
  // One reaction at a time: hits arriving before OnFrame clears bonhurt take life but queue no
  // further animation. The 1.25 s delay puts the reaction near the end of the projectile's 1.5 s
  // flight.
  if (!bonhurt) {
    bonhurt = true;
    platform::Tweens::Invoke(*this, "BossBtn", 1.25f);
  }
  // Every hit moves the bar, also one during a hurt reaction, so the bar ends where the life does.
  platform::FilledImage* bar = _MonsterLife.Get();
  if (!bar) return;
  const platform::Handle<platform::FilledImage> handle(bar);
  // The guard keeps a level with zero boss life from dividing by zero.
  const float to = fMaxlife > 0 ? fCurrentlife / fMaxlife : 0;
  platform::Tweens::To([handle] { return handle ? handle->fillAmount : 0.0f; },
                       [handle](float v) {
                         if (platform::FilledImage* image = handle.Get()) image->fillAmount = v;
                       },
                       to, 0.5f, platform::Handle<platform::Object>(*bar))
      .SetDelay(0.5f)
      .SetEase(platform::Ease::kLinear);
}

void Monster::BossBtn() {
  SetAnim("Hurt", true);
  platform::Tweens::Invoke(*this, "BossCtn", 0.3f);
}

void Monster::BossCtn() { SetAnim("Hurt", false); }

void Monster::OnFrame() {
  // Announces the result kResultDelayFrames frames after OnGameDetermind. Clearing bwinlose makes
  // this happen once, and setting bnoweapon keeps the out-of-weapons check below from starting
  // another walk.
  if (bwinlose) {
    ndelaytime += 1;
    if (ndelaytime >= kResultDelayFrames) {
      ndelaytime = 0;
      bwinlose = false;
      bnoweapon = true;
      bfinish = true;
      ZizizuRozoLevelEnter* level = ZizizuRozoLevelEnter::Ins();
      SoundManager* sound = SoundManager::Ins();
      if (bossdead) {
        if (level) level->GameSuccess();
        if (sound) sound->PlaySoundByType(SoundType::Win, false, nullptr);
      } else {
        if (level) level->GameFail();
        if (sound) sound->PlaySoundByType(SoundType::Lose, false, nullptr);
      }
    }
  }
  // Covers a boss that nobody has set walking although no weapon is left. Setting bnoweapon at
  // once keeps the delayed call from being queued again on the next frame.
  if (!bossmove && !bnoweapon && nweaponcount <= 0) {
    bnoweapon = true;
    platform::Tweens::Invoke(*this, "NoWeaponGo", 3);
  }
  if (bonhurt) {
    fhurtime += 1;
    if (fhurtime >= kHurtFrames) {
      fhurtime = 0;
      bonhurt = false;
    }
  }
  if (bossmove) {
    SetAnim("Move", true);
    const float dt = platform::Time::Delta();
    ftime += dt;
    // At 0.1 units per second, the full ten-second walk covers about one unit.
    if (platform::Transform* body = _Monster.Get()) body->Translate({0, 0, kWalkSpeed * dt});
    if (ftime >= kWalkSeconds) {
      // The reset keeps this branch from running again on the next frame, because bossmove stays
      // true until OnGameDetermind runs a second later.
      ftime = 0;
      const Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get();
      if (const platform::Transform* group = hud ? hud->AttackBtn.Get() : nullptr) {
        // The firing components are gathered first and each is looked up again before use, so the
        // final volley doesn't depend on the child list staying unchanged. Children without a
        // WeaponAtk, such as the tips, are left out.
        std::vector<platform::Handle<WeaponAtk>> weapons;
        for (const platform::Transform* button : group->Children()) {
          if (button->ChildCount() == 0) continue;
          if (auto* atk = button->GetChild(0).GetComponent<WeaponAtk>()) weapons.emplace_back(atk);
        }
        for (const auto& atk : weapons) {
          if (WeaponAtk* weapon = atk.Get()) weapon->AllOut();
        }
      }
      platform::Tweens::Invoke(*this, "OnGameDetermind", 1);
    }
  }
  // A kill ends the battle without waiting for the walk to finish. btemp limits this to one
  // delayed call.
  if (bossdead && !btemp) {
    btemp = true;
    platform::Tweens::Invoke(*this, "OnGameDetermind", 1);
  }
}

// Stops the walk and plays the ending, but leaves the announcement to OnFrame, which counts its
// delay from the moment bwinlose is set. On a loss the camera follows half a second after the
// attack animation starts.
void Monster::OnGameDetermind() {
  if (Canvasmanager* hud = GameManager::Getinstance().canvasmanager.Get()) hud->HideWeapon();
  bossmove = false;
  if (bossdead) {
    SetAnim("Dead", true);
    if (platform::Transform* body = _Monster.Get()) platform::Tweens::LocalMoveY(*body, 0.01f, 0.15f);
  } else {
    SetAnim("Attack", true);
    platform::Tweens::Invoke(*this, "CameraDown", 0.5f);
  }
  bwinlose = true;
}

void Monster::CameraDown() {
  if (CameraChange* camera = GameManager::Getinstance().cameraChange.Get()) camera->ChangeCameraFailed();
}

// ---- EventCalls ----

void EventCalls::Describe(platform::Type<EventCalls>& type) {
  // Each target list belongs with the method list next to it and is matched by index, so an entry
  // added to one needs its partner in the other.
  type.Field("downTargets", &EventCalls::downTargets)
      .Field("downMethods", &EventCalls::downMethods)
      .Field("upTargets", &EventCalls::upTargets)
      .Field("upMethods", &EventCalls::upMethods)
      .Field("clickTargets", &EventCalls::clickTargets)
      .Field("clickMethods", &EventCalls::clickMethods);
}

void EventCalls::OnPointerDown(platform::PointerEventData&) { CallAll(downTargets, downMethods); }
void EventCalls::OnPointerUp(platform::PointerEventData&) { CallAll(upTargets, upMethods); }
void EventCalls::OnPointerClick(platform::PointerEventData&) { CallAll(clickTargets, clickMethods); }

}  // namespace mq::ZizizuRozo
