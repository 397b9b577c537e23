#pragma once

namespace client {

// Puts the game's process-wide state back as a fresh process has it, the engine's included
// (engine::ResetProcessState): timers, every dispatcher's listeners, the panel manager, the
// request pipeline's listeners and links, the native host bridge, the ad manager, the global
// flags and the log switch, the raw resource cache. The preference stores stay open where they
// are (each test opens its own). docs/process-state.md lists every singleton and static list.
void ResetProcessState();

}  // namespace client
