#pragma once

#include "platform/SoundPlayer.h"

#include <atomic>
#include <thread>

// Plays PCM WAV files on ALSA's default device from a thread of its own.
// The device is opened without waiting, so a machine without sound refuses
// at once instead of hanging.
class AlsaSoundPlayer : public SoundPlayer {
public:
  AlsaSoundPlayer() = default;
  ~AlsaSoundPlayer() override;
  AlsaSoundPlayer(const AlsaSoundPlayer&) = delete;
  AlsaSoundPlayer& operator=(const AlsaSoundPlayer&) = delete;

  bool Play(const QString& path) override;
  void Stop() override;

private:
  std::thread FThread;
  std::atomic<bool> FStop{false};
};
