// The battle of the black-hole game. Weapons is the level's weapon holder (one child per weapon of the level, tagged
// and named after its type, in type order); WeaponAtk fires one button's ammunition in bursts while the button is
// held; Throweapon launches the projectiles along curved paths from the hole to the boss; Monster is the boss, which
// walks once attacked (or 3 s after nothing is left to fire), fires everything left after ten seconds of walking and
// decides the level: won with its life at zero, lost otherwise. Damage is dealt when a shot is made. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/anim/animator.h"
#include "platform/async/task.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/filled_image.h"
#include "platform/ui/text.h"

namespace mq::ZizizuRozo {

class Weapons : public platform::Behaviour {
  HRX_OBJECT(Weapons, platform::Behaviour, "mq::ZizizuRozo::Weapons")

 public:
  static void Describe(platform::Type<Weapons>& type);

  // Size level -> the weapon name that can be swallowed from it.
  static std::map<int, std::string>& WeaponCanDownList();
  // The names of the level's weapons, each mapped to 1.
  static std::map<std::string, int>& WeaponTypeList();
  static int& nweaponcount();

  // The type of the tag of child i, or i itself for a tag that is none of the eight.
  int Checkweapon(int i) const;
  // The first k from n up to 6 whose type name equals child n's name; 0 when none.
  int GetWeaponLevel(int n) const;

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
};

// One weapon button's firing (on the button's child 0, whose child 0 is the count text).
class WeaponAtk : public platform::Behaviour {
  HRX_OBJECT(WeaponAtk, platform::Behaviour, "mq::ZizizuRozo::WeaponAtk")

 public:
  static void Describe(platform::Type<WeaponAtk>& type);
  static constexpr int kUntouched = 99;
  static constexpr int kFramesBetweenShots = 10;

  bool bOndrag = false;
  bool btemp = false;
  int nlevel = kUntouched;
  int ntime = 0;
  int nmult = 0;
  int nbullet = 0;
  bool brunout = false;

  void OnAtkBtnDown();
  void OnAtkBtnUp();
  void ThrowOut();
  // The final volley: everything left goes at once.
  void AllOut();
  // Sets nlevel to the tag's type (7 for any other tag) and returns the collected ammunition of it.
  int NumCount(const std::string& tag);
  static int AtkDamage(int type);
  // Units per shot for a count of ammunition.
  static int AtkMultplying(int count);

 private:
  void OnFirstFrame() override;
  void OnFrame() override;
  const std::string& ButtonTag() const;
  void ShowCount(const std::string& text);
  void ShowEmpty();
};

// The launcher: child k holds, as its child 0, the projectile template of weapon type k.
class Throweapon : public platform::Behaviour {
  HRX_OBJECT(Throweapon, platform::Behaviour, "mq::ZizizuRozo::Throweapon")

 public:
  static void Describe(platform::Type<Throweapon>& type);
  static constexpr float kTurnSeconds = 1.1f;
  static constexpr float kFlightSeconds = 1.5f;
  static constexpr float kTurnBackSeconds = 0.5f;
  static constexpr int kSamplesPerSegment = 10;

  void ThrowBullet(int type, int count);
  static float RandomPath();

 private:
  void OnCreate() override;
  platform::Task<void> Launch(int type, int count);
  void LaunchOne(int type);
};

class Monster : public platform::Behaviour {
  HRX_OBJECT(Monster, platform::Behaviour, "mq::ZizizuRozo::Monster")

 public:
  static void Describe(platform::Type<Monster>& type);
  static constexpr int kResultDelayFrames = 60;
  static constexpr int kHurtFrames = 60;
  static constexpr float kWalkSeconds = 10;
  static constexpr float kWalkSpeed = 0.1f;

  platform::Handle<platform::Transform> _Monster;
  platform::Handle<platform::FilledImage> _MonsterLife;
  platform::Handle<platform::Animator> _Bossanim;
  float fMaxlife = 0;
  float fCurrentlife = 0;
  bool bonhurt = false;
  float fhurtime = 0;
  float ftime = 0;
  bool batk = false;
  bool bossmove = false;
  bool bossdead = false;
  bool bnoweapon = false;
  bool bfinish = false;
  int ndelaytime = 0;
  bool bwinlose = false;
  bool btemp = false;
  int nweaponcount = 0;

  // The boss drops in in front of the hole.
  void StageChange();
  void MonsterLifeBar(int damage, int units);
  void NoWeaponGo();
  void CanAttack();
  void BossBtn();
  void BossCtn();
  void OnGameDetermind();
  void CameraDown();

 private:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void SetAnim(const char* name, bool value);
};

// The template's binding of a control to named methods: a press, a release or a click on this object calls the
// methods named in the matching list on the component at the same place in `targets`.
class EventCalls : public platform::Behaviour,
                   public platform::PointerDownHandler,
                   public platform::PointerUpHandler,
                   public platform::PointerClickHandler {
  HRX_OBJECT(EventCalls, platform::Behaviour, "mq::ZizizuRozo::EventCalls")

 public:
  static void Describe(platform::Type<EventCalls>& type);

  std::vector<platform::Handle<platform::Object>> downTargets;
  std::vector<std::string> downMethods;
  std::vector<platform::Handle<platform::Object>> upTargets;
  std::vector<std::string> upMethods;
  std::vector<platform::Handle<platform::Object>> clickTargets;
  std::vector<std::string> clickMethods;

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;
  void OnPointerClick(platform::PointerEventData& data) override;
};

}  // namespace mq::ZizizuRozo
