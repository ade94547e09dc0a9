// The parts a runner carries: two wheels (front and back) and one slot for each other kind. A part of a kind the
// runner has replaces the one it holds, better or not; a hit knocks a random number of parts off, highest priority
// first (water and snow gear never). PlayerCollectable is the runner's holder of its inventory. Main thread only.
#pragma once

#include <optional>
#include <vector>

#include "minigames/action/vehiclerace/tables.h"
#include "platform/core/random.h"
#include "platform/scene/scene_object.h"

namespace mq::VuvozIvarIrezovo {

using PartRow = const PartStaticItem*;

class PlayerCollectableData {
 public:
  static constexpr std::size_t kMostWheels = 2;

  std::vector<PartRow> wheels;  // entry 0 the front wheel, entry 1 the back wheel
  PartRow frame = nullptr;
  PartRow engine = nullptr;
  PartRow body = nullptr;
  PartRow waterPropeller = nullptr;
  PartRow waterSkis = nullptr;
  PartRow snowTracks = nullptr;
  PartRow snowPlough = nullptr;

  // Takes the row into its slot; true only when a wheel went to entry 0. An unknown kind is logged and ignored.
  bool UpdateData(PartRow row);
  bool UpdateWheel(PartRow row);
  int CalculateActualSpeed() const;
  int CalculateUISpeed() const;
  // The filled land slots (frame, engine, body) in slot order; GetAll adds the wheels after them.
  std::vector<PartRow> GetItemsWithoutWheel() const;
  std::vector<PartRow> GetAll() const;
  const std::vector<PartRow>& GetWheels() const { return wheels; }
  // The wheels for Wheels; else the first filled slot of that kind (zero or one rows).
  std::vector<PartRow> GetByType(CollectableType kind) const;
  bool checkIsEmpth() const;
  bool CheckBody() const { return body != nullptr; }
  void OnDelWater();
  void OnDelSnow();
  void ClearAll();
  // The parts knocked off by a hit, already removed; nullopt when there is nothing to knock off.
  std::optional<std::vector<PartRow>> OnDropPart(platform::Random& random);
  void ResetPart(PartRow row);

 private:
  // Every slot but the wheels, in slot order.
  std::vector<PartRow*> Slots();
  std::vector<const PartRow*> Slots() const;
};

class PlayerCollectable : public platform::Behaviour {
  HRX_OBJECT(PlayerCollectable, platform::Behaviour, "mq::VuvozIvarIrezovo::PlayerCollectable")

 public:
  static void Describe(platform::Type<PlayerCollectable>& type) {}

  PlayerCollectableData& CollectableData() { return data_; }
  const PlayerCollectableData& CollectableData() const { return data_; }

  bool UpdateData(PartRow row) { return data_.UpdateData(row); }
  int GetActualSpeed() const { return data_.CalculateActualSpeed(); }
  int GetUISpeed() const { return data_.CalculateUISpeed(); }
  bool CheckIsEmpty() const { return data_.checkIsEmpth(); }
  bool CheckIsUpWater() const { return data_.waterSkis != nullptr; }
  bool CheckIsHaveBody() const { return data_.CheckBody(); }
  // Whether n is at least the number of land parts and wheels held.
  bool CheckByCount(std::size_t n) const { return n >= data_.GetAll().size(); }
  std::vector<PartRow> GetByType(CollectableType kind) const { return data_.GetByType(kind); }
  std::optional<std::vector<PartRow>> OnDropParts(platform::Random& random) { return data_.OnDropPart(random); }
  void OnDelWater() { data_.OnDelWater(); }
  void OnDelSnow() { data_.OnDelSnow(); }
  void OnReset() { data_.ClearAll(); }

 private:
  PlayerCollectableData data_;
};

}  // namespace mq::VuvozIvarIrezovo
