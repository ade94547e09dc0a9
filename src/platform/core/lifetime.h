// A liveness token for objects that other code names after they may be gone. An object that derives from Lifetime
// can be bound into callbacks (Bind) and followed by a weak reference; Expire() makes every such reference false at
// once, before the memory itself goes.
#pragma once

#include <memory>

namespace platform {

class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  virtual ~Lifetime() = default;

  std::weak_ptr<const void> LifeToken() const { return token_; }
  bool IsAlive() const { return token_ != nullptr; }

 protected:
  void Expire() { token_.reset(); }

 private:
  std::shared_ptr<const void> token_;
};

}  // namespace platform
