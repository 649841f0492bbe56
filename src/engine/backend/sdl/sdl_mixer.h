// The mixer of a window run: every voice on an SDL_mixer channel, clips converted once to the
// device's format. Without a sound device the game runs silent (logged) on the recording mixer.
#pragma once

#include <memory>

namespace engine::sdl {

/// Starts opening the sound device on a thread of its own (a machine without sound can take a
/// tenth of a second to say so), while the caller gets on with starting the game. Nothing else
/// may start or stop SDL subsystems until InstallSdlMixer has returned.
/// `frequency`: the device's samples a second; at the rate of the longest clips (the music) they
/// go to the device without resampling, and their converted copies take the least memory.
void BeginSdlMixer(int frequency = 44100);
/// Opens the sound device (or waits for BeginSdlMixer's opening) and installs the SDL mixer for
/// the current process. Returns false (and leaves the silent recording mixer) when no device opens.
bool InstallSdlMixer();
/// Holds every sound where it is while the game is out of sight (true), and lets them play on
/// when it is back (false). Does nothing while no device is open.
void PauseSdlMixer(bool paused);
/// Starts the voices whose clips have been converted on the side since (once a frame).
void PollSdlMixer();
/// Waits for the clips still being converted on the side: they call into SDL, so SDL is not shut
/// down under them.
void SettleSdlMixer();
/// Closes the device (after the process has stopped playing).
void CloseSdlMixer();

}  // namespace engine::sdl
