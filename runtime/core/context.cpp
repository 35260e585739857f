#include "runtime/core/context.h"

namespace runtime {

namespace {
Context* gInnermost = nullptr;
}  // namespace

Context::Context() : previous_(gInnermost) { gInnermost = this; }

Context::~Context() {
  // Slots may refer to one another while they go; drop them before giving way.
  slots_.clear();
  if (gInnermost == this) gInnermost = previous_;
}

Context& Context::Current() {
  if (gInnermost) return *gInnermost;
  static Context process;  // made current by its own constructor
  return process;
}

}  // namespace runtime
