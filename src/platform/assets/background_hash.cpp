#include "platform/assets/background_hash.h"

#include <xxh_x86dispatch.h>  // the fastest code the processor runs

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "platform/core/run_local.h"

namespace platform {

namespace {

// `filled` of a fill that stopped half way: the helper drops it.
constexpr std::size_t kAbandoned = std::numeric_limits<std::size_t>::max();
// How often a finishing caller looks whether the helper is done before it sleeps: the helper is then hashing the last
// piece, which takes tens of microseconds, less than a sleep and a wake-up cost.
constexpr int kSpinsBeforeSleep = 4096;

ContentDigest Canonical(XXH128_hash_t hash) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, hash);
  ContentDigest digest;
  std::copy(std::begin(canonical.digest), std::end(canonical.digest), digest.begin());
  return digest;
}

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

using StatePtr = std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)>;

StatePtr NewState() {
  StatePtr state(XXH3_createState(), &XXH3_freeState);
  if (!state) throw std::bad_alloc();
  XXH3_128bits_reset(state.get());
  return state;
}

class HashHelper;

}  // namespace

struct BackgroundHash::Job {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  HashHelper* helper = nullptr;        // when the helper has it
  std::atomic<std::size_t> filled{0};  // written by the caller, read by the helper
  ContentDigest digest{};              // written by the helper before it lets go of the job
  // The caller's own hash, when the helper does not have the fill.
  StatePtr inlineState{nullptr, &XXH3_freeState};
  std::size_t hashed = 0;
};

namespace {

// The helper thread and the one job it may hold. A job is either posted (the helper has not seen it yet, and the
// caller may take it back) or running; the helper touches a job only while it is running, and lets go of it under
// the lock, so a caller that has seen it let go may destroy it.
class HashHelper {
 public:
  using Job = BackgroundHash::Job;

  HashHelper() : thread_([this] { Run(); }) {}
  ~HashHelper() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  HashHelper(const HashHelper&) = delete;
  HashHelper& operator=(const HashHelper&) = delete;

  // False when the helper holds another job.
  bool Post(Job* job) {
    {
      std::lock_guard lock(mutex_);
      if (posted_ || running_.load(std::memory_order_relaxed)) return false;
      posted_ = job;
    }
    wake_.notify_one();
    return true;
  }

  // True when the helper had not taken the job up; it never will.
  bool Withdraw(Job* job) {
    std::lock_guard lock(mutex_);
    if (posted_ != job) return false;
    posted_ = nullptr;
    return true;
  }

  // After a failed Withdraw: until the helper has let go of the job.
  void WaitUntilLetGo(Job* job) {
    for (int i = 0; i < kSpinsBeforeSleep; ++i) {
      if (running_.load(std::memory_order_acquire) != job) return;
      Relax();
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return running_.load(std::memory_order_acquire) != job; });
  }

 private:
  void Run() {
    const StatePtr state = NewState();
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return quit_ || posted_; });
      if (!posted_) return;
      Job* job = posted_;
      posted_ = nullptr;
      running_.store(job, std::memory_order_relaxed);
      lock.unlock();
      Hash(*job, state.get());
      lock.lock();
      running_.store(nullptr, std::memory_order_release);
      done_.notify_all();
    }
  }

  static void Hash(Job& job, XXH3_state_t* state) {
    XXH3_128bits_reset(state);
    std::size_t at = 0;
    while (at < job.size) {
      const std::size_t filled = job.filled.load(std::memory_order_acquire);
      if (filled == kAbandoned) return;
      if (filled == at) {
        job.filled.wait(at, std::memory_order_acquire);
        continue;
      }
      XXH3_128bits_update(state, job.data + at, filled - at);
      at = filled;
    }
    job.digest = Canonical(XXH3_128bits_digest(state));
  }

  std::mutex mutex_;
  std::condition_variable wake_;  // a job posted, or quit
  std::condition_variable done_;  // a job let go
  Job* posted_ = nullptr;
  std::atomic<Job*> running_{nullptr};
  bool quit_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};

RunLocal<HashHelper> g_helper;

}  // namespace

ContentDigest DigestOf(std::span<const std::uint8_t> bytes) {
  return Canonical(XXH3_128bits(bytes.data(), bytes.size()));
}

BackgroundHash::BackgroundHash(std::span<const std::uint8_t> bytes) : bytes_(bytes), job_(std::make_unique<Job>()) {
  job_->data = bytes.data();
  job_->size = bytes.size();
  if (bytes.size() >= kHelperFrom) {
    HashHelper& helper = *g_helper;
    if (helper.Post(job_.get())) job_->helper = &helper;
  }
  onHelper_ = job_->helper != nullptr;
  if (!onHelper_) job_->inlineState = NewState();
}

BackgroundHash::~BackgroundHash() {
  if (!onHelper_ || finished_) return;
  job_->filled.store(kAbandoned, std::memory_order_release);
  job_->filled.notify_one();
  if (!job_->helper->Withdraw(job_.get())) job_->helper->WaitUntilLetGo(job_.get());
}

void BackgroundHash::Advance(std::size_t filled) {
  if (onHelper_) {
    job_->filled.store(filled, std::memory_order_release);
    job_->filled.notify_one();
    return;
  }
  XXH3_128bits_update(job_->inlineState.get(), bytes_.data() + job_->hashed, filled - job_->hashed);
  job_->hashed = filled;
}

ContentDigest BackgroundHash::Finish() {
  Advance(bytes_.size());
  finished_ = true;
  if (!onHelper_) return Canonical(XXH3_128bits_digest(job_->inlineState.get()));
  if (job_->helper->Withdraw(job_.get())) return DigestOf(bytes_);  // the helper never got to it
  job_->helper->WaitUntilLetGo(job_.get());
  return job_->digest;
}

}  // namespace platform
