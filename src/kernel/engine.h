// The engine kernel's root object. The boot object makes exactly one, attaches the platform adapter, calls update()
// once per rendered frame and destroy() when it goes itself. The root builds and owns the kernel managers and drives
// the frame listeners: the schedule, the world and any added later, in that order, in three phases. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/frame.h"
#include "kernel/singleton.h"

namespace GameEngine {

class Timer;
class Schedule;
class LogManager;
class DataManager;
class PoolUtil;
class RedPointManager;
class IPlatform;
class World;
class IWorld;
class MessageManager;
class TriggerManager;
class Character;

enum DllPlatform : std::int32_t { Dll_Client = 0, Dll_Editor = 1, Dll_Server = 2 };

class Engine : public Singleton<Engine> {
 public:
  // Called with a data id and a value while data loads.
  using onLoading = std::function<void(std::uint32_t dataId, std::int32_t val)>;

  Engine();
  ~Engine() override;

  // One frame: the timer, then frameStarted on every listener and the badge tick, frameRenderingQueued, frameEnded.
  // False while the timer is paused. A listener's error, or a listener added or removed during the walk, ends the
  // frame and reaches the caller. A callback of the frame may destroy the engine: the frame ends after that
  // callback, and update returns false, then and on every later call. Whoever owns the engine frees it only once
  // update has returned.
  bool update();
  // Builds the badge tree.
  void start();
  // Tears the kernel down; the schedule stays registered, the platform adapter is not touched.
  void destroy() override;
  void initialise() { mIsInitialised = true; }
  void shutdown() { mIsInitialised = false; }
  bool isInitialised() const { return mIsInitialised; }

  void addListener(IFrame* listener);
  void removeListener(IFrame* listener);
  const std::vector<IFrame*>& getListeners() const { return mListeners; }

  void setPlatform(IPlatform* platform) { mPlatform = platform; }
  IPlatform* getPlatform() const { return mPlatform; }
  void setDllPlatform(DllPlatform dll) { mDll = dll; }
  DllPlatform getDllPlatform() const { return mDll; }
  void setServer(bool server) { mIsServer = server; }
  bool isServer() const { return mIsServer; }
  void setOwnerPlayer(Character* player) { mOwnerPlayer = player; }
  Character* getOwnerPlayer() const { return mOwnerPlayer; }
  IWorld* getWorld() const;
  Timer* getTimer() const { return mTimer.get(); }
  Schedule* getSchedule() const { return mSchedule.get(); }

  bool _fireFrameStarted(FrameEvent evt);
  bool _fireFrameRenderingQueued(FrameEvent evt);
  bool _fireFrameEnded(FrameEvent evt);

 private:
  template <typename Call>
  void walkListeners(Call call);

  std::unique_ptr<Timer> mTimer;
  std::unique_ptr<Schedule> mSchedule;
  std::unique_ptr<LogManager> mLogMgr;
  std::unique_ptr<DataManager> mDataMgr;
  std::unique_ptr<PoolUtil> mPoolUtil;
  std::unique_ptr<RedPointManager> mRedPointMgr;
  IPlatform* mPlatform = nullptr;  // not owned
  DllPlatform mDll = Dll_Client;
  std::unique_ptr<World> mWorld;
  std::unique_ptr<MessageManager> mMessageMgr;
  std::unique_ptr<TriggerManager> mTriggerMgr;
  std::vector<IFrame*> mListeners;
  std::uint64_t mListenerVersion = 0;
  bool mIsInitialised = false;
  bool mIsDestroyed = false;
  Character* mOwnerPlayer = nullptr;  // not owned
  bool mIsServer = false;
};

}  // namespace GameEngine
