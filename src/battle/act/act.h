// The abstract act: one piece of an act set's timeline (an animation on an actor, an effect, a sound, a nested
// timeline). Each kind registers a factory under its name; the act set data names the kind of every entry. An act
// reads all its properties through the set's parameters while it is being made. Owned by its set; main thread only.
//
// Life: made -> Start (once, right after it is made) -> Update once per set update, from the next update on, until
// an answer says finished -> End (false in the update after that; true when its set is canceled or destroyed).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/act/time_delta_info.h"

namespace HRX::Act {

class ActSet;
class PropertiesParameter;

class Act {
 public:
  // Takes the set, and StopWhenCancel from the parameters' current act entry.
  Act(ActSet& set, PropertiesParameter& para);
  virtual ~Act() = default;
  Act(const Act&) = delete;
  Act& operator=(const Act&) = delete;

  // Whether the act is finished already.
  virtual bool Start() { return false; }
  virtual void End(bool isCancel);
  // Whether the act is finished.
  virtual bool Update(const TimeDeltaInfo& info) = 0;

  ActSet* BindActionSet = nullptr;  // the owning set, which outlives the act
  bool StopWhenCancel = false;
  bool IsStarted = false;
  bool IsFinished = false;
  bool IsEnded = false;
};

// One registered act kind.
struct ActKind {
  using Factory = std::function<std::unique_ptr<Act>(ActSet& set, PropertiesParameter& para)>;
  std::string name;  // the act entries' `type` text, case-sensitive
  Factory create;
};

// The act kinds by name, registered for the process when their libraries load (HRX_ACT_KIND).
class ActKindRegistry {
 public:
  // Raises DuplicateKey for a name registered already.
  static void Register(std::string name, ActKind::Factory create);
  // Null for a name that is not registered.
  static const ActKind* Find(std::string_view name);
  // The registered names in name order.
  static std::vector<std::string> Names();
};

}  // namespace HRX::Act

// In the source file of an act kind whose class is made from (ActSet&, PropertiesParameter&): registers it under its
// class name.
#define HRX_ACT_KIND(Class)                                                                                            \
  [[maybe_unused]] static const bool hrx_act_kind_##Class = [] {                                                       \
    ::HRX::Act::ActKindRegistry::Register(#Class, [](::HRX::Act::ActSet& set, ::HRX::Act::PropertiesParameter& para) { \
      return std::unique_ptr<::HRX::Act::Act>(std::make_unique<Class>(set, para));                                     \
    });                                                                                                                \
    return true;                                                                                                       \
  }()
