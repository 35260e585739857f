// Everything the runtime keeps for the whole of a run, in one place: the current world, the
// random source, the log, the input state, the frame-rate and sound holds, and the slots where
// other runtime subsystems keep theirs (the settings' current store, the sound output, the
// platform state). A session owns one; while it lives, engine/ calls act on it, and when it goes
// the context that was current before it is current again. So a run starts from nothing that
// an earlier one left behind, and two worlds can be made one after the other in one process.
#pragma once

#include <memory>
#include <random>
#include <typeindex>
#include <unordered_map>

#include "runtime/core/log_buffer.h"

namespace runtime {

class World;

class Context {
 public:
  // Makes itself current.
  Context();
  // The context current before this one is current again.
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The innermost living context; the process's own when no session holds one.
  static Context& Current();

  // State a runtime subsystem keeps per run, made on first use (T must be default-constructible).
  template <class T>
  T& Get() {
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  World* world = nullptr;   // the world engine/ calls act on
  long scenesStarted = 0;   // by any world of this context
  std::mt19937 random{20261223u};
  int targetFrameRate = -1;
  int soundHolds = 0;

  struct Log {
    std::vector<LogLine> lines;
    size_t capacity = 200000;
    bool echo = true;
    LogLevel minimum = LogLevel::Info;
  } log;

 private:
  Context* previous_ = nullptr;
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace runtime
