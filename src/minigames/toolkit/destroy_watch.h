// Lets a method that calls out learn whether the callee destroyed the object it runs on: the object holds a
// DestroyWatch, the method a Scope on its own stack, and the watch's destructor marks every scope still open, so the
// method can return without reading a member of the freed object. A copy watches nothing yet. Main thread only.
#pragma once

namespace zel {

class DestroyWatch {
 public:
  DestroyWatch() = default;
  DestroyWatch(const DestroyWatch&) {}
  DestroyWatch& operator=(const DestroyWatch&) { return *this; }
  ~DestroyWatch() {
    for (Scope* scope = top_; scope; scope = scope->outer_) scope->destroyed_ = true;
  }

  class Scope {
   public:
    explicit Scope(DestroyWatch& watch) : watch_(&watch), outer_(watch.top_) { watch.top_ = this; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() {
      if (!destroyed_) watch_->top_ = outer_;
    }
    bool Destroyed() const { return destroyed_; }

   private:
    friend class DestroyWatch;
    DestroyWatch* watch_;
    Scope* outer_;
    bool destroyed_ = false;
  };

 private:
  Scope* top_ = nullptr;
};

}  // namespace zel
