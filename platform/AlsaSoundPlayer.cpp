/*
 * Plays a WAV file by loading its samples into memory, opening the device and moving both into a
 * thread that feeds the device in blocks. Play refuses a bad file or device before that thread
 * exists. The threads share FStop: Stop raises it and joins, and Play lowers it only after that
 * join, so an earlier thread cannot miss its stop.
 */
#include "platform/AlsaSoundPlayer.h"

#include "platform/RiffReader.h"
#include "platform/WavFile.h"

#include <alsa/asoundlib.h>

#include <vector>

namespace {

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmPtr = std::unique_ptr<snd_pcm_t, PcmCloser>;

bool ReadPcm(const QString& path, WAVEFORMATEX& format, std::vector<uint8_t>& data)
{
  auto reader = RiffReader::Open(path);
  if (!reader)
    return false;
  WavChunks wav;
  // Zero channels would make Play's frame size 0, and it divides by that.
  if (ReadWavFormat(*reader, wav) != 0 || wav.Format.wFormatTag != WAVE_FORMAT_PCM ||
      LocateWavData(*reader, wav) != 0 || !WavChunksUsable(*reader, wav) || wav.Format.nChannels == 0)
    return false;
  format = wav.Format;
  return ReadWavData(*reader, wav, data);
}

snd_pcm_format_t AlsaFormat(uint16_t bits)
{
  switch (bits) {
  case 8: return SND_PCM_FORMAT_U8;
  case 16: return SND_PCM_FORMAT_S16_LE;
  // Three packed bytes per sample, as the file stores them, not four.
  case 24: return SND_PCM_FORMAT_S24_3LE;
  case 32: return SND_PCM_FORMAT_S32_LE;
  default: return SND_PCM_FORMAT_UNKNOWN;
  }
}

PcmPtr OpenDevice(const WAVEFORMATEX& format)
{
  const snd_pcm_format_t sample = AlsaFormat(format.wBitsPerSample);
  if (sample == SND_PCM_FORMAT_UNKNOWN)
    return nullptr;
  snd_pcm_t* raw = nullptr;
  if (snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return nullptr;
  PcmPtr pcm(raw);
  // The 1 allows software resampling when the device lacks the file's rate; 500000 is the latency
  // in microseconds.
  if (snd_pcm_set_params(raw, sample, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels, format.nSamplesPerSec, 1,
                         500000) < 0)
    return nullptr;
  return pcm;
}

} // namespace

AlsaSoundPlayer::~AlsaSoundPlayer() { Stop(); }

bool AlsaSoundPlayer::Play(const QString& path)
{
  // A thread whose sound has ended is still joinable, and assigning a new one over it would
  // terminate the program.
  Stop();
  WAVEFORMATEX format;
  std::vector<uint8_t> data;
  if (!ReadPcm(path, format, data))
    return false;
  PcmPtr pcm = OpenDevice(format);
  if (!pcm)
    return false;
  FStop = false;
  // ALSA counts in frames, one sample per channel: 16-bit stereo gives 2 * 2 = 4 bytes.
  const size_t frameBytes = static_cast<size_t>(format.nChannels) * ((format.wBitsPerSample + 7) / 8);
  FThread = std::thread([this, pcm = std::move(pcm), data = std::move(data), frameBytes]() mutable {
    size_t at = 0;
    const size_t frames = data.size() / frameBytes;
    // Non-blocking writes with short waits, so a stop is seen within a few ms.
    while (!FStop && at < frames) {
      const snd_pcm_sframes_t n =
          snd_pcm_writei(pcm.get(), data.data() + at * frameBytes, std::min<size_t>(frames - at, 4096));
      if (n == -EAGAIN) {
        snd_pcm_wait(pcm.get(), 20);
      } else if (n < 0) {
        // After a recovered underrun the position is unchanged, so the same block is written
        // again.
        if (snd_pcm_recover(pcm.get(), static_cast<int>(n), 1) < 0)
          break;
      } else {
        at += static_cast<size_t>(n);
      }
    }
    if (FStop) {
      snd_pcm_drop(pcm.get());
      return;
    }
    // Let the device play what it holds, still listening for a stop.
    while (!FStop) {
      snd_pcm_sframes_t delay = 0;
      if (snd_pcm_delay(pcm.get(), &delay) < 0 || delay <= 0)
        break;
      // The wait returns at once while the buffer has room; the sleep keeps this loop from
      // spinning.
      snd_pcm_wait(pcm.get(), 20);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    snd_pcm_drop(pcm.get());
  });
  return true;
}

void AlsaSoundPlayer::Stop()
{
  FStop = true;
  if (FThread.joinable())
    FThread.join();
}
