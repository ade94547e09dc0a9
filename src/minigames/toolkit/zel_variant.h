// What every variant of the toolkit writes alike: the names under which its `ZelG` namespace offers the core
// classes made for it, and their registration. A variant's header opens HRX_ZEL_CORE_NAMES inside its own `ZelG`
// namespace (so the games name them the same in every variant); its source calls RegisterCoreTypes once.
#pragma once

#include "minigames/toolkit/zel_features_impl.h"
#include "platform/reflect/type.h"

// A namespace, not a class, must hold these names: the games add classes of their own to their variant's `ZelG`.
#define HRX_ZEL_CORE_NAMES(V)                                             \
  using ZelBehaviour = ::zel::ZelBehaviourT<V>;                           \
  using ZelBehaviourAsync = ::zel::ZelBehaviourAsyncT<V>;                 \
  using ZelBehaviourSingletonBase = ::zel::ZelBehaviourSingletonBaseT<V>; \
  template <class T>                                                      \
  using ZelBehaviourSingleton = ::zel::ZelBehaviourSingletonT<V, T>;      \
  using ZelGame = ::zel::ZelGameT<V>;                                     \
  using DelegateMgr = ::zel::DelegateMgrT<V>;                             \
  using ZelPoolMgr = ::zel::ZelPoolMgrT<V>;                               \
  using FpsMgr = ::zel::FpsMgrT<V>;                                       \
  using ZelPooledObject = ::zel::ZelPooledObject;                         \
  using IEventSuber = ::zel::IEventSuber;                                 \
  using IZelSingleton = ::zel::IZelSingleton;                             \
  using IZelAsync = ::zel::IZelAsync;                                     \
  using ZelPlayModeStateChange = ::zel::ZelPlayModeStateChange;           \
  using DictionaryPool = ::zel::DictionaryPool<::zel::ActionMap>;         \
  template <class K, class Val>                                           \
  using UDictionary = ::zel::UDictionary<K, Val>;                         \
  template <class T>                                                      \
  using ZelObjectPool = ::zel::ZelObjectPool<T>;                          \
  template <class T>                                                      \
  using ObjWrap = ::zel::ObjWrap<T>;                                      \
  template <class T>                                                      \
  using LinkedSet = ::zel::LinkedSet<T>;                                  \
  namespace Fsm {                                                         \
  template <class S, class T>                                             \
  using NFsm = ::zel::NFsm<S, T>;                                         \
  }                                                                       \
  static_assert(true, "a use of HRX_ZEL_CORE_NAMES ends with a semicolon")

namespace zel {

// Registers the core classes of variant V under the names its traits give them; true, for a namespace-scope
// constant in the variant's source.
template <class V>
bool RegisterCoreTypes() {
  platform::TypeOf<ZelBehaviourT<V>>();
  platform::TypeOf<ZelBehaviourAsyncT<V>>();
  platform::TypeOf<ZelBehaviourSingletonBaseT<V>>();
  platform::TypeOf<ZelGameT<V>>();
  platform::TypeOf<DelegateMgrT<V>>();
  platform::TypeOf<ZelPoolMgrT<V>>();
  platform::TypeOf<FpsMgrT<V>>();
  return true;
}

}  // namespace zel
