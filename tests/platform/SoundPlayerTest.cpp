// Playing WAV files on the sound device: unusable files are refused before
// the device is touched, and a machine without sound neither hangs nor crashes.
#include "platform/SoundPlayer.h"
#include "platform/AlsaSoundPlayer.h"
#include "tests/common/TestSupport.h"
#include "tests/common/WavFixtures.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Returns the path with the bytes already written out: the local QFile closes when the function
// returns, so a player opening the path next can read them.
QString WriteWav(const QString& name, const QByteArray& bytes)
{
  const QString path = TestTempDir() + "/" + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return path;
}

} // namespace

TEST(AlsaSoundPlayer, RefusesUnusableFiles)
{
  WavSpec truncated;
  // Declares 40000 data bytes against 100 stored. The same bytes cut to 20 make header.wav,
  // shorter than a canonical 44-byte WAV header.
  truncated.DataSize = 40000;
  truncated.Stored = 100;
  WavSpec notPcm;
  notPcm.FormatTag = 3;
  notPcm.DataSize = 400;
  WavSpec zeroRate;
  zeroRate.Rate = 0;
  zeroRate.DataSize = 400;
  WavSpec zeroChannels;
  zeroChannels.Channels = 0;
  zeroChannels.DataSize = 400;
  const std::pair<const char*, QByteArray> cases[] = {
      {"truncated.wav", MakeWav(truncated)},
      {"float.wav", MakeWav(notPcm)},
      {"rate0.wav", MakeWav(zeroRate)},
      {"channels0.wav", MakeWav(zeroChannels)},
      {"header.wav", MakeWav(truncated).left(20)},
      {"garbage.wav", QByteArray("not a sound file at all")},
  };
  AlsaSoundPlayer player;
  for (const auto& [name, bytes] : cases)
    EXPECT_FALSE(player.Play(WriteWav(name, bytes))) << name;
  EXPECT_FALSE(player.Play(TestTempDir() + "/missing.wav"));
}

TEST(AlsaSoundPlayer, PlaysOrRefusesWithoutHanging)
{
  WavSpec spec;
  spec.DataSize = 176400 * 5; // five seconds
  const QString path = WriteWav("long.wav", MakeWav(spec));
  AlsaSoundPlayer player;
  QElapsedTimer timer;
  timer.start();
  // Neither result is checked, since both outcomes are allowed. Stop() must also cope with a
  // Play() that was refused.
  player.Play(path); // refused on a machine without a sound device
  player.Stop();
  player.Play(path);
  // The limit lies below the five seconds of sound, so even one Play() that waited for the end
  // would fail here.
  EXPECT_LT(timer.elapsed(), 3000);
}

TEST(SoundPlayer, PlaySoundWithoutNameStops)
{
  // Logs calls instead of making sound. It holds a plain pointer, so the list has to outlive it.
  struct Recorder : SoundPlayer {
    QStringList* Log;
    explicit Recorder(QStringList* log) : Log(log) {}
    bool Play(const QString& path) override
    {
      Log->append(path);
      return true;
    }
    void Stop() override { Log->append("stop"); }
  };
  QStringList log;
  // Keeps the replaced player, which goes back in before log is destroyed.
  auto previous = SetSoundPlayer(std::make_unique<Recorder>(&log));
  EXPECT_TRUE(PlaySound("a.wav", SND_ASYNC | SND_FILENAME));
  EXPECT_TRUE(PlaySound(QString(), SND_PURGE));
  // SND_PURGE wins over the name: the log gets a second stop, not a second a.wav.
  EXPECT_TRUE(PlaySound("a.wav", SND_PURGE));
  SetSoundPlayer(std::move(previous));
  EXPECT_EQ(log, (QStringList{"a.wav", "stop", "stop"}));
}
