/*
 * Sends PlaySound requests to one process-wide player, created on first use and replaceable
 * through SetSoundPlayer.
 */
#include "platform/SoundPlayer.h"

#include "platform/AlsaSoundPlayer.h"

namespace {
std::unique_ptr<SoundPlayer>& Slot()
{
  static std::unique_ptr<SoundPlayer> player;
  return player;
}
} // namespace

SoundPlayer& CurrentSoundPlayer()
{
  auto& slot = Slot();
  if (!slot)
    slot = std::make_unique<AlsaSoundPlayer>();
  return *slot;
}

std::unique_ptr<SoundPlayer> SetSoundPlayer(std::unique_ptr<SoundPlayer> player)
{
  auto previous = std::move(Slot());
  Slot() = std::move(player);
  return previous;
}

bool PlaySound(const QString& path, int flags)
{
  SoundPlayer& player = CurrentSoundPlayer();
  // Of the flags only SND_PURGE is looked at, and it stops the sound even when a path is given.
  if (path.isEmpty() || (flags & SND_PURGE)) {
    player.Stop();
    return true;
  }
  return player.Play(path);
}
