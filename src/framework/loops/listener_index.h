// The slot of each listener of a loop controller: an open-addressing table of (listener, slot) pairs in one array.
// A registration adds no allocation of its own beside the callback's, so the callbacks of many registrations made in
// a row lie side by side on the heap, and a pass over them reads memory in a stream. Main thread only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace HRX {

class ListenerIndex {
 public:
  // The slot of a listener, or null when it has none.
  const int* Find(const void* listener) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = Home(listener);; i = Next(i)) {
      const Entry& entry = entries_[i];
      if (entry.listener == listener) return &entry.slot;
      if (entry.listener == nullptr) return nullptr;
    }
  }
  // Adds the listener or sets its slot. The listener is not null.
  void Set(const void* listener, int slot) {
    if ((count_ + 1) * 2 > entries_.size()) Grow();
    std::size_t i = Home(listener);
    while (entries_[i].listener != nullptr && entries_[i].listener != listener) i = Next(i);
    if (entries_[i].listener == nullptr) ++count_;
    entries_[i] = {listener, slot};
  }
  void Erase(const void* listener) {
    if (count_ == 0) return;
    std::size_t hole = Home(listener);
    while (entries_[hole].listener != listener) {
      if (entries_[hole].listener == nullptr) return;
      hole = Next(hole);
    }
    --count_;
    // Later entries of the same run move back into the hole unless that would put them before their home.
    for (std::size_t i = Next(hole);; i = Next(i)) {
      const Entry& entry = entries_[i];
      if (entry.listener == nullptr) break;
      if (((i - Home(entry.listener)) & Mask()) >= ((i - hole) & Mask())) {
        entries_[hole] = entry;
        hole = i;
      }
    }
    entries_[hole] = {};
  }
  std::size_t Size() const { return count_; }

 private:
  struct Entry {
    const void* listener = nullptr;
    int slot = 0;
  };

  std::size_t Mask() const { return entries_.size() - 1; }
  std::size_t Next(std::size_t i) const { return (i + 1) & Mask(); }
  // Fibonacci hashing of the address; its low bits are alignment.
  std::size_t Home(const void* listener) const {
    const auto bits = reinterpret_cast<std::uintptr_t>(listener) >> 3;
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - shift_));
  }
  void Grow() {
    std::vector<Entry> old = std::move(entries_);
    shift_ = old.empty() ? 4 : shift_ + 1;
    entries_.assign(std::size_t{1} << shift_, Entry{});
    count_ = 0;
    for (const Entry& entry : old) {
      if (entry.listener != nullptr) Set(entry.listener, entry.slot);
    }
  }

  std::vector<Entry> entries_;
  std::size_t count_ = 0;
  int shift_ = 0;  // log2 of the table's length
};

}  // namespace HRX
