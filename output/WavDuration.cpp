// The WAV reader that tells how long a sound lasts; the project reader and
// the sound dialogs use it to decide whether a WAV file is usable.
#include "output/WavDuration.h"

#include "output/AviWriter.h"
#include "platform/RiffReader.h"
#include "platform/Texts.h"
#include "platform/WavFile.h"
#include "platform/ui/MessageService.h"

#include <limits>

int GetWavDurationMs(const QString& path)
{
  auto reader = RiffReader::Open(path);
  if (!reader) {
    MessageBoxService(Txt("WavCannotOpen"), Txt("WavCannotOpenCaption"), MB_OK);
    return -1;
  }
  WavChunks wav;
  if (!CheckMmioResult(ReadWavFormat(*reader, wav)))
    return -1;
  if (wav.Format.wFormatTag != WAVE_FORMAT_PCM)
    return -1;
  if (!CheckMmioResult(LocateWavData(*reader, wav)))
    return -1;
  const WAVEFORMATEX& format = wav.Format;
  // A header that cannot divide describes no sound.
  if (format.nChannels == 0 || format.wBitsPerSample == 0 || format.nSamplesPerSec == 0)
    return -1;
  // The writer's own test of the file (block align, data the file holds):
  // a sound it would refuse is refused here, when the user chooses it, with
  // the writer's message, not after an AVI was written without it.
  if (!WavChunksUsable(*reader, wav)) {
    ShowMessage(AviResultText(AVIERR_WAVUNREADABLE));
    return -1;
  }
  const double ms = static_cast<double>(wav.DataSize) * 8000.0 /
                    (static_cast<double>(format.wBitsPerSample) * format.nChannels * format.nSamplesPerSec);
  if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
    return -1;
  return static_cast<int>(ms);
}
