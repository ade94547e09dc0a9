// The black-hole game's shared tables and registry: the 64-row level table, the eight weapon types with their tags,
// swallowing thresholds and values, and GameManager, through which the game's components find each other. The level
// table is built into the code; the registry lives for the run and is partly reset by each Open. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/reflect/value.h"
#include "platform/scene/scene_object.h"

namespace mq::ZizizuRozo {

class Canvasmanager;
class LevelManager;
class PlayerMove;
class Weapons;
class CountDown;
class CameraChange;
class BlackHole;
class Ring;
class GetScore;
class Monster;
class Throweapon;
class LevelProgress;
class LightPlus;
class GetDown;

// One row of the level table. nLevelSpeed is read by nothing and stays 0.
struct Levels {
  Levels(std::int32_t id, std::int32_t time, std::int32_t size, std::int32_t bossLife, std::int32_t weaponCount,
         std::int32_t weaponMaxLevel)
      : nLevelID(id),
        nLevelTime(time),
        nLevelSize(size),
        nBossLife(bossLife),
        nWeaponCount(weaponCount),
        nWeaponMaxlevel(weaponMaxLevel) {}
  std::int32_t nLevelID;
  std::int32_t nLevelTime;  // seconds of the swallowing phase
  std::int32_t nLevelSpeed = 0;
  std::int32_t nLevelSize;       // starting size and speed level of the hole
  std::int32_t nBossLife;        // life points; also the target of the level progress
  std::int32_t nWeaponCount;     // weapon buttons of the level, 1 to 8
  std::int32_t nWeaponMaxlevel;  // growth cap base of the hole
};

class LevelData {
 public:
  static constexpr int kFirstLevel = 1;
  static constexpr int kLastLevel = 64;
  static const std::vector<Levels>& datalist();
  // The row of GameManager's levelNum, clamped to the table (Open logs a level id outside it).
  static const Levels& GetData();
  // A level id brought into the table's range.
  static int ClampLevel(int levelId);
};

// The weapon types, in type order; a swallowable object, its button and its weapon carry the type's tag.
struct weaponlevel {
  enum Value : std::int32_t { Bullet, Grapeshot, Darts, SpikyBall, Grenade, Bomb, Gun, Gasoline };
};
inline constexpr int kWeaponTypes = 8;

struct WeaponType {
  std::string_view name;       // the weaponlevel name
  std::string_view tag;        // the scene tag of its objects and buttons
  int swallowFrom;             // the size level from which its objects fall in
  int value;                   // experience and progress of one object, and damage of one unit
  std::string_view emptyLog;   // logged when the weapon has no ammunition at the battle
};
const std::array<WeaponType, kWeaponTypes>& WeaponTypes();
// The type of a tag, or nothing for a tag that is none of the eight.
std::optional<int> TypeOfTag(std::string_view tag);
// The damage of one unit of a type: its value, or the number itself above 7.
int DamageOf(int type);

// The registry of the game's components. Each component writes itself in when its object is created.
class GameManager {
 public:
  static GameManager& Getinstance();

  platform::Vector2 vecScreen{0, 0};
  platform::Handle<Canvasmanager> canvasmanager;
  platform::Handle<LevelManager> levelManager;
  platform::Handle<PlayerMove> playerMove;
  platform::Handle<Weapons> weapons;
  platform::Handle<CountDown> countDown;
  platform::Handle<CameraChange> cameraChange;
  platform::Handle<BlackHole> blackHole;
  platform::Handle<Ring> ring;
  platform::Handle<GetScore> getScore;
  platform::Handle<Monster> monster;
  platform::Handle<Throweapon> throweapon;
  platform::Handle<LevelProgress> levelProgress;
  platform::Handle<LightPlus> lightPlus;
  platform::Handle<GetDown> getDown;
  platform::Handle<platform::Transform> transPlayer;
  int levelNum = 1;
  bool OnMove = false;
  bool isFirstLevelUp = true;
  int levelUpNum = 0;
  bool noBullet = true;

  GameManager();
};

// A parameterless method as a described method, so delayed calls and templates can name it.
template <typename T>
auto Calls(void (T::*method)()) {
  return [method](T& self, std::span<const platform::Value>) {
    (self.*method)();
    return platform::Value();
  };
}

}  // namespace mq::ZizizuRozo
