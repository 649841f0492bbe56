/*
 * Switches recording of copied Refs through one global pointer, and lets a lookup made without a
 * current process install the fallback one.
 */
#include "engine/core/ref.h"

#include "engine/core/runtime.h"

namespace engine {

namespace {
RefRemap* g_active_remap = nullptr;  // main thread only, during Instantiate
}

Object* detail::LookupObjectWithoutProcess(Handle handle) { return Runtime::Current().objects().Get(handle); }
RefRemap* RefRemap::active() { return g_active_remap; }
void RefRemap::set_active(RefRemap* remap) { g_active_remap = remap; }

}  // namespace engine
