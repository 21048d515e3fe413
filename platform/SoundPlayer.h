#pragma once

#include <QString>

#include <memory>

// How PlaySound takes its source and whether it waits.
constexpr int SND_SYNC = 0x0000;
constexpr int SND_ASYNC = 0x0001;
constexpr int SND_MEMORY = 0x0004;
constexpr int SND_PURGE = 0x0040;
constexpr int SND_FILENAME = 0x20000;

// What plays a WAV file. Play starts the file from its beginning on a
// thread of its own (any sound still playing stops first) and returns false
// when the file or the sound device refuses; Stop ends any playing sound.
class SoundPlayer {
public:
  virtual ~SoundPlayer() = default;
  virtual bool Play(const QString& path) = 0;
  virtual void Stop() = 0;
};

// The player of the program: ALSA's default device unless another was set.
SoundPlayer& CurrentSoundPlayer();
// Puts a player in place (tests put one that only records); null brings
// the ALSA player back. Returns the previous one.
std::unique_ptr<SoundPlayer> SetSoundPlayer(std::unique_ptr<SoundPlayer> player);

// Plays the named WAV file asynchronously; an empty name, or SND_PURGE,
// stops the sound. False when the sound could not be started.
bool PlaySound(const QString& path, int flags);
