// The one place where the game's subsystems are installed for the layers below them (the hooks of
// core/subsystem_hooks.h). A new subsystem adds its line here.
#pragma once

namespace engine {
class Runtime;
}

namespace game {

/// Installs every subsystem of this build into the hooks of `runtime`'s process. A stand-in
/// installed earlier (a test's) is kept.
void InstallSubsystems(engine::Runtime& runtime);

}  // namespace game
