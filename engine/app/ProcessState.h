#pragma once

namespace engine {

// Puts the engine's process-wide state back as a fresh process has it: the device clock, the
// asset roots and every resource and picture cache, the audio history, stopped channels and
// default volumes, HTTP transfers, and the log's debug switch. The log's sink stays: it belongs to
// whoever set it. Every singleton and static list of the process, and what resets each, is listed
// in docs/process-state.md. Tests call it (or the game's own, which includes it) between cases.
void ResetProcessState();

}  // namespace engine
