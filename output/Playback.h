#pragma once

// The preview playback's timer step and the service that ends a running or
// paused playback for the commands that replace or shrink the frame list.
#include <cstdint>

class TAVIForm;

// How the preview plays the project: every frame alone on the background
// for the AVI frame time, or each drawn over the last for its own delay.
enum TPlayMode : uintptr_t { pmAvi = 0, pmGif = 1 };

// One frame step of the playback, run when the pending one-shot timer
// fires; mode is the timer's user value. It works on AVIForm.
void PlaybackTimerProc(unsigned timerId, unsigned message, uintptr_t mode, uintptr_t, uintptr_t);

// Ends a running or paused playback where it stands: no timer pending, the
// sound it started stopped, the tool bars, menus and pop-up menus as when
// idle. The selection is left as it is. Does nothing while idle.
void EndPlayback(TAVIForm& form);
