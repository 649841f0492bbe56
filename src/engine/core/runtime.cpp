#include "engine/core/runtime.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
std::unique_ptr<Runtime> g_fallback;
}  // namespace

Runtime::Runtime() = default;
Runtime::~Runtime() {
  if (g_current == this) g_current = nullptr;
}

Runtime& Runtime::Current() {
  if (g_current) return *g_current;
  if (!g_fallback) g_fallback = std::make_unique<Runtime>();
  return *g_fallback;
}

Runtime* Runtime::MakeCurrent(Runtime* runtime) {
  Runtime* old = g_current;
  g_current = runtime;
  return old;
}

}  // namespace engine
