#include "transport/tcp/iocp.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/no_destroy.h"
#include "transport/codec/buffer_manager.h"

namespace HRX {
namespace {

struct RecordPool {
  std::mutex s_StackLock;
  std::vector<std::unique_ptr<ReceiveRecord>> s_ReceiveRecordStack;
};

RecordPool& Pool() {
  // Process-wide and never destroyed, like the buffer pool: a receive thread may still return its record while the
  // process exits.
  static platform::NoDestroy<RecordPool> pool;
  return pool.Get();
}

struct Activity {
  std::mutex lock;
  std::condition_variable idle;
  int running = 0;
};

Activity& Threads() {
  static platform::NoDestroy<Activity> activity;
  return activity.Get();
}

std::unique_ptr<ReceiveRecord> TakeRecord() {
  RecordPool& pool = Pool();
  std::unique_ptr<ReceiveRecord> record;
  {
    std::lock_guard guard(pool.s_StackLock);
    if (!pool.s_ReceiveRecordStack.empty()) {
      record = std::move(pool.s_ReceiveRecordStack.back());
      pool.s_ReceiveRecordStack.pop_back();
    }
  }
  if (!record) record = std::make_unique<ReceiveRecord>();
  BufferManager::Alloc(*record);
  record->socketError = 0;
  record->owner = nullptr;
  return record;
}

void ReturnRecord(std::unique_ptr<ReceiveRecord> record) {
  BufferManager::Free(*record);
  record->owner = nullptr;
  record->socketError = 0;
  RecordPool& pool = Pool();
  std::lock_guard guard(pool.s_StackLock);
  pool.s_ReceiveRecordStack.push_back(std::move(record));
}

// Gives the record back, then tells its former owner that the socket is gone.
void CloseRecord(std::unique_ptr<ReceiveRecord> record, IIOCP& owner) {
  ReturnRecord(std::move(record));
  try {
    owner.IOCPClose();
  } catch (const std::exception& e) {
    // The owner is closing anyway; nothing is left to tell but the log.
    platform::Console::Exception(std::string("closing a connection failed: ") + e.what());
  } catch (...) {
    platform::Console::Exception("closing a connection failed");
  }
}

void ReceiveLoop(std::shared_ptr<IIOCP> served, std::unique_ptr<ReceiveRecord> record) {
  try {
    SocketPtr socket = served->Socket();
    if (socket) socket->SetNonBlocking(true);
    while ((socket = served->Socket()) && record->socketError == kSocketSuccess) {
      if (!socket->PollRead(IOCPConn::kPollMicros)) continue;
      int got = 0;
      int error = kSocketSuccess;
      while (got < record->count) {
        std::span<std::uint8_t> window(record->buffer.data() + record->offset + got,
                                       static_cast<std::size_t>(record->count - got));
        const int n = socket->Receive(window, error);
        if (n <= 0) break;
        got += n;
      }
      record->socketError = error;
      if (got == 0 && error == kSocketSuccess) {
        CloseRecord(std::move(record), *served);  // the peer closed
        return;
      }
      if (error == kSocketWouldBlock) {
        record->socketError = kSocketSuccess;
        if (got == 0) continue;
      } else if (error != kSocketSuccess) {
        CloseRecord(std::move(record), *served);
        return;
      }
      if (!served->IOCPReceived(got, *record)) {
        ReturnRecord(std::move(record));
        return;
      }
    }
    ReturnRecord(std::move(record));
  } catch (const SocketClosed&) {
    if (!record) return;
    // Closed by another thread: quietly, when its owner did the closing; otherwise the owner still has to hear it.
    if (served->Socket()) {
      CloseRecord(std::move(record), *served);
    } else {
      ReturnRecord(std::move(record));
    }
  } catch (const SocketException& e) {
    platform::Console::Exception(e.what());
    if (record) CloseRecord(std::move(record), *served);
  } catch (const std::exception& e) {
    platform::Console::Exception(e.what());
    if (record) CloseRecord(std::move(record), *served);
  }
}

}  // namespace

void IOCPConn::Start(std::shared_ptr<IIOCP> served) {
  auto record = TakeRecord();
  record->owner = served.get();
  served->IOCPInitialize(*record);
  // std::function needs a copyable callable: the record travels in a shared holder.
  auto held = std::make_shared<std::unique_ptr<ReceiveRecord>>(std::move(record));
  Run([served = std::move(served), held]() mutable { ReceiveLoop(std::move(served), std::move(*held)); });
}

void IOCPConn::Run(std::function<void()> work) {
  Activity& activity = Threads();
  {
    std::lock_guard guard(activity.lock);
    ++activity.running;
  }
  try {
    std::thread([work = std::move(work)]() mutable {
      work();
      work = nullptr;  // what the work held goes before the thread counts as ended
      Activity& a = Threads();
      std::lock_guard guard(a.lock);
      if (--a.running == 0) a.idle.notify_all();
    }).detach();
  } catch (...) {
    std::lock_guard guard(activity.lock);
    --activity.running;
    throw;
  }
}

void IOCPConn::Close(const SocketPtr& socket) {
  if (!socket) return;
  try {
    socket->Close();
  } catch (const std::exception& e) {
    platform::Console::Exception(e.what());
  }
}

int IOCPConn::ActiveThreads() {
  Activity& activity = Threads();
  std::lock_guard guard(activity.lock);
  return activity.running;
}

bool IOCPConn::WaitForIdle(int timeoutMs) {
  Activity& activity = Threads();
  std::unique_lock guard(activity.lock);
  // A wait for threads of the operating system, not a time reading of the client: the system's time is right here.
  return activity.idle.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return activity.running == 0; });
}

}  // namespace HRX
