// Feeds arbitrary bytes to the WAV chunk reader the AVI writer's sound goes
// through: the format, the data chunk, the sanity checks and the read.
#include "fuzz/FuzzSupport.h"
#include "platform/RiffReader.h"
#include "platform/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  auto stream = std::make_unique<TMemoryStream>();
  FuzzStream(data, size, *stream);
  RiffReader reader(std::move(stream));
  WavChunks chunks;
  if (ReadWavFormat(reader, chunks) != 0 || LocateWavData(reader, chunks) != 0)
    return 0;
  if (!WavChunksUsable(reader, chunks))
    return 0;
  std::vector<uint8_t> sound;
  if (ReadWavData(reader, chunks, sound) && sound.size() != chunks.DataSize)
    std::abort();
  return 0;
}
