/*
 * Keeps a runner's parts as pointers to table rows and answers what they add up to. Rows enter
 * through UpdateData, which sends wheels to a list of at most two and other kinds to a slot of
 * their own. The sums, the empty test and clearing cover the wheels and all slots, while GetAll,
 * and so the drop on a hit, leaves out water and snow gear. The rows are not owned, so the table
 * must outlive the inventory.
 */
#include "minigames/action/vehiclerace/collectable.h"

#include <algorithm>

#include "platform/core/console.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(PlayerCollectable);

// A new slot must be added to both overloads, or the sums, the empty test and ClearAll will miss
// it. The pointers refer to this object's members and are valid only as long as it is.
std::vector<PartRow*> PlayerCollectableData::Slots() {
  return {&frame, &engine, &body, &waterPropeller, &waterSkis, &snowTracks, &snowPlough};
}
std::vector<const PartRow*> PlayerCollectableData::Slots() const {
  return {&frame, &engine, &body, &waterPropeller, &waterSkis, &snowTracks, &snowPlough};
}

bool PlayerCollectableData::UpdateData(PartRow row) {
  if (!row) return false;
  switch (row->Kind()) {
    case CollectableType::Frame:
      frame = row;
      return false;
    case CollectableType::Wheels:
      return UpdateWheel(row);
    case CollectableType::Engine:
      engine = row;
      return false;
    case CollectableType::Body:
      body = row;
      return false;
    case CollectableType::WaterPropeller:
      waterPropeller = row;
      return false;
    case CollectableType::WaterSkis:
      waterSkis = row;
      return false;
    case CollectableType::SnowTracks:
      snowTracks = row;
      return false;
    case CollectableType::SnowPlough:
      snowPlough = row;
      return false;
  }
  platform::Console::Error("part type:" + std::to_string(row->m_type) + "没有对应的数据");
  return false;
}

bool PlayerCollectableData::UpdateWheel(PartRow row) {
  if (wheels.size() < kMostWheels) {
    wheels.push_back(row);
    // The first wheel becomes the front one and returns true; the second goes to the back and
    // returns false.
    return wheels.size() == 1;
  }
  // The lower-level wheel goes; a tie replaces the front one.
  if (wheels[1]->m_lv < wheels[0]->m_lv) {
    // The new wheel's own level is not compared: with front 3 and back 1, a level 2 wheel replaces
    // the back one. With front 1 and back 3 it would replace the front.
    wheels[1] = row;
    return false;
  }
  wheels[0] = row;
  return true;
}

int PlayerCollectableData::CalculateActualSpeed() const {
  int sum = 0;
  // Wheel rows are read without a null test, unlike the slots, so UpdateWheel must not be given
  // null.
  for (PartRow wheel : wheels) sum += wheel->m_actualSpeed;
  for (const PartRow* slot : Slots()) {
    if (*slot) sum += (*slot)->m_actualSpeed;
  }
  return sum;
}

int PlayerCollectableData::CalculateUISpeed() const {
  int sum = 0;
  for (PartRow wheel : wheels) sum += wheel->m_uiSpeed;
  for (const PartRow* slot : Slots()) {
    if (*slot) sum += (*slot)->m_uiSpeed;
  }
  return sum;
}

std::vector<PartRow> PlayerCollectableData::GetItemsWithoutWheel() const {
  std::vector<PartRow> out;
  for (PartRow row : {frame, engine, body}) {
    if (row) out.push_back(row);
  }
  return out;
}

std::vector<PartRow> PlayerCollectableData::GetAll() const {
  std::vector<PartRow> out = GetItemsWithoutWheel();
  out.insert(out.end(), wheels.begin(), wheels.end());
  return out;
}

std::vector<PartRow> PlayerCollectableData::GetByType(CollectableType kind) const {
  if (kind == CollectableType::Wheels) return wheels;
  for (const PartRow* slot : Slots()) {
    if (*slot && (*slot)->Kind() == kind) return {*slot};
  }
  return {};
}

bool PlayerCollectableData::checkIsEmpth() const {
  if (!wheels.empty()) return false;
  for (const PartRow* slot : Slots()) {
    if (*slot) return false;
  }
  return true;
}

void PlayerCollectableData::OnDelWater() {
  waterPropeller = nullptr;
  waterSkis = nullptr;
}

void PlayerCollectableData::OnDelSnow() {
  snowTracks = nullptr;
  snowPlough = nullptr;
}

void PlayerCollectableData::ClearAll() {
  wheels.clear();
  for (PartRow* slot : Slots()) *slot = nullptr;
}

std::optional<std::vector<PartRow>> PlayerCollectableData::OnDropPart(platform::Random& random) {
  std::vector<PartRow> candidates = GetAll();
  // The stable sort keeps GetAll's order among equal priorities: frame, engine, body, then wheels.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](PartRow a, PartRow b) { return a->m_priority > b->m_priority; });
  if (candidates.empty()) return std::nullopt;
  const int count = static_cast<int>(candidates.size());
  // The lower bound is two below the count, but at least 1: five parts give 3, two parts give 1.
  const int lo = count < 3 ? 1 : count - 2;
  const int n = random.Range(lo, count + 1);
  platform::Console::Info("掉落个数:" + std::to_string(n));
  candidates.resize(static_cast<std::size_t>(n));
  // The candidates are a separate list, so emptying the slots and wheels does not disturb the loop
  // or the result.
  for (PartRow row : candidates) ResetPart(row);
  return candidates;
}

void PlayerCollectableData::ResetPart(PartRow row) {
  if (!row) return;
  if (row->Kind() == CollectableType::Wheels) {
    // Takes out the front entry whichever wheel row was passed; a remaining back wheel moves up to
    // entry 0.
    if (!wheels.empty()) wheels.erase(wheels.begin());
    return;
  }
  for (PartRow* slot : Slots()) {
    // Matches by id, so a slot that holds another part by now is left alone.
    if (*slot && (*slot)->m_id == row->m_id) {
      *slot = nullptr;
      return;
    }
  }
}

}  // namespace mq::VuvozIvarIrezovo
