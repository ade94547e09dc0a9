// Where behaviours live: blocks of slots of a few sizes, so that behaviours made one after another lie side by side
// and the frame loop, which walks them in that order, reads memory in a stream instead of all over the heap.
//
// A freed slot goes back to the list of its size and is the first one handed out again; blocks stay for the process.
// Any thread may make and free behaviours, so the lists are locked. Under the address sanitizer every behaviour
// comes from the ordinary heap, so that the sanitizer keeps its watch on reads of freed behaviours.
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/core/no_destroy.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/scene_state.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HRX_BEHAVIOURS_ON_THE_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HRX_BEHAVIOURS_ON_THE_HEAP 1
#endif

namespace platform {
namespace {

#ifndef HRX_BEHAVIOURS_ON_THE_HEAP
constexpr std::size_t kGrain = 16;          // slot sizes are multiples of this, and slots are aligned to it
constexpr std::size_t kLargestSlot = 1024;  // larger behaviours come from the heap
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kCacheLine = 64;  // blocks start on a line, so a slot of a whole number of lines spans no more
constexpr std::size_t kSizes = kLargestSlot / kGrain;

static_assert(kGrain >= alignof(std::max_align_t));

struct FreeSlot {
  FreeSlot* next;
};

struct alignas(kCacheLine) Block {
  std::byte bytes[kBlockBytes];
};

class BehaviourMemory {
 public:
  void* Take(std::size_t size) {
    const std::size_t index = IndexOf(size);
    std::lock_guard lock(mutex_);
    SizeClass& sizeClass = sizes_[index];
    if (FreeSlot* slot = sizeClass.free) {
      sizeClass.free = slot->next;
      return slot;
    }
    const std::size_t slotBytes = (index + 1) * kGrain;
    if (sizeClass.next == nullptr || sizeClass.next + slotBytes > sizeClass.end) {
      blocks_.push_back({std::make_unique<Block>(), slotBytes});
      sizeClass.next = blocks_.back().block->bytes;
      sizeClass.end = sizeClass.next + kBlockBytes;
    }
    void* slot = sizeClass.next;
    sizeClass.next += slotBytes;
    return slot;
  }

  // The size of the slot that starts at `memory`, or 0 when it is not one of the slots.
  std::size_t SlotBytes(const void* memory) {
    const auto* at = static_cast<const std::byte*>(memory);
    std::lock_guard lock(mutex_);
    for (const OwnedBlock& owned : blocks_) {
      const std::byte* first = owned.block->bytes;
      if (at >= first && at < first + kBlockBytes) return owned.slotBytes;
    }
    return 0;
  }

  void Give(void* memory, std::size_t size) {
    const std::size_t index = IndexOf(size);
    std::lock_guard lock(mutex_);
    auto* slot = static_cast<FreeSlot*>(memory);
    slot->next = sizes_[index].free;
    sizes_[index].free = slot;
  }

 private:
  struct SizeClass {
    FreeSlot* free = nullptr;
    std::byte* next = nullptr;  // the unused rest of the newest block of this size
    std::byte* end = nullptr;
  };

  static std::size_t IndexOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

  std::mutex mutex_;
  SizeClass sizes_[kSizes];
  struct OwnedBlock {
    std::unique_ptr<Block> block;
    std::size_t slotBytes;  // a block serves one size
  };
  std::vector<OwnedBlock> blocks_;
};

BehaviourMemory& Memory() {
  static NoDestroy<BehaviourMemory> memory;
  return memory.Get();
}

bool FromSlots(std::size_t size) { return size > 0 && size <= kLargestSlot; }
#endif

}  // namespace

std::size_t BehaviourSlotBytes(const void* memory) {
#ifndef HRX_BEHAVIOURS_ON_THE_HEAP
  return Memory().SlotBytes(memory);
#else
  static_cast<void>(memory);
  return 0;
#endif
}

void* Behaviour::operator new(std::size_t size) {
#ifndef HRX_BEHAVIOURS_ON_THE_HEAP
  if (FromSlots(size)) return Memory().Take(size);
#endif
  return ::operator new(size);
}

void Behaviour::operator delete(void* memory, std::size_t size) noexcept {
  if (!memory) return;
#ifndef HRX_BEHAVIOURS_ON_THE_HEAP
  if (FromSlots(size)) {
    Memory().Give(memory, size);
    return;
  }
#endif
  ::operator delete(memory, size);
}

// Over-aligned behaviours keep to the heap, which honours their alignment.
void* Behaviour::operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }

void Behaviour::operator delete(void* memory, std::size_t size, std::align_val_t alignment) noexcept {
  ::operator delete(memory, size, alignment);
}

}  // namespace platform
