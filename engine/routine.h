// Resumable routines: long-running behaviour written top to bottom as a C++ coroutine.
//
//   engine::Routine Door::OpenSlowly() {
//     co_await engine::Seconds(1.5f);          // scaled game time
//     co_await engine::Until([this] { return ready; });
//     co_await engine::NextFrame();
//   }
//   StartCoroutine(OpenSlowly());              // the first step runs inside this call
//
// A routine belongs to the component that started it; it stops when that component's object is
// deactivated or destroyed (not when only the component is disabled). Write routines as member
// functions or with parameters taken by value: a capturing lambda's captures do not outlive the
// call that creates the routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

// An operation that finishes over several frames (a scene load, for one).
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // While false, a scene load stops at progress 0.9 and does not switch scenes.
  bool allowSceneActivation = true;

  // Driven by whoever runs the operation.
  void SetProgress(float p) { progress_ = p; }
  void MarkDone() {
    progress_ = 1.f;
    done_ = true;
  }

 private:
  float progress_ = 0.f;
  bool done_ = false;
};

// A routine's slot in its world's table and the generation of that slot: a handle kept after
// its routine ended never names a later one that reuses the slot.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// What a routine waits for before its next step. A wait never ends in the frame it began.
struct Wait {
  enum class Kind { NextFrame, Seconds, SecondsRealtime, Until, Operation, Routine };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  std::function<bool()> condition;
  std::shared_ptr<AsyncOperation> operation;
  RoutineHandle routine;
};

inline Wait NextFrame() { return {}; }
inline Wait Seconds(float s) { return {Wait::Kind::Seconds, s, {}, {}, {}}; }
inline Wait SecondsRealtime(float s) { return {Wait::Kind::SecondsRealtime, s, {}, {}, {}}; }
inline Wait Until(std::function<bool()> condition) {
  return {Wait::Kind::Until, 0, std::move(condition), {}, {}};
}
inline Wait While(std::function<bool()> condition) {
  return Until([c = std::move(condition)] { return !c(); });
}
// Ends once the operation is done; a missing operation counts as done.
inline Wait Done(std::shared_ptr<AsyncOperation> op) { return {Wait::Kind::Operation, 0, {}, std::move(op), {}}; }
// Ends once the routine has finished or was stopped.
inline Wait Finished(RoutineHandle r) { return {Wait::Kind::Routine, 0, {}, {}, r}; }

class Routine {
 public:
  struct promise_type {
    Wait wait;
    bool failed = false;
    std::exception_ptr error;  // what stopped it, for the log

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      failed = true;
      error = std::current_exception();
    }

    struct Awaiter {
      promise_type* promise;
      Wait wait;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept { promise->wait = std::move(wait); }
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(Wait w) { return Awaiter{this, std::move(w)}; }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(h_); }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

}  // namespace engine
