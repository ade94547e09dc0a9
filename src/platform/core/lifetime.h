// A liveness token for objects that other code names after they may be gone. An object that derives from Lifetime
// can be bound into callbacks (Bind) and followed by a weak reference; Expire() makes every such reference false at
// once, before the memory itself goes.
//
// The token is made when it is first asked for, so an object that nobody binds or follows costs one word and no
// allocation: the scene holds hundreds of thousands of objects that the frame loop walks, and each word of them is
// read every frame.
#pragma once

#include <atomic>
#include <memory>

namespace platform {

class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  virtual ~Lifetime() { Expire(); }

  // Empty (expired) once the object has expired.
  std::weak_ptr<const void> LifeToken() const {
    Token* token = token_.load(std::memory_order_acquire);
    if (token == nullptr) token = MakeToken();
    if (token == ExpiredToken()) return {};
    return token->self;
  }
  bool IsAlive() const { return token_.load(std::memory_order_acquire) != ExpiredToken(); }

 protected:
  void Expire() {
    Token* token = token_.exchange(ExpiredToken(), std::memory_order_acq_rel);
    if (token == nullptr || token == ExpiredToken()) return;
    // The token holds the only strong reference to itself; dropping it turns every weak one false.
    const std::shared_ptr<const Token> last = std::move(token->self);
  }

 private:
  struct Token {
    std::shared_ptr<const Token> self;
  };

  static Token* ExpiredToken() { return &sExpired; }
  // Two threads may ask at once: one token wins, the other is dropped.
  Token* MakeToken() const {
    auto made = std::make_shared<Token>();
    Token* token = made.get();
    token->self = std::move(made);
    Token* expected = nullptr;
    if (token_.compare_exchange_strong(expected, token, std::memory_order_acq_rel)) return token;
    const std::shared_ptr<const Token> unused = std::move(token->self);
    return expected;
  }

  static inline constinit Token sExpired{};  // stands for the token of an expired object
  mutable std::atomic<Token*> token_{nullptr};
};

}  // namespace platform
