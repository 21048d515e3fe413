/*
 * Reads a WAV file in steps that share one WavChunks record. ReadWavFormat stores the RIFF bounds
 * and the format, LocateWavData needs those bounds to find the sound data, and WavChunksUsable and
 * ReadWavData need the offset and size it stores.
 */
#include "platform/WavFile.h"

#include <algorithm>
#include <cstring>
#include <new>

int ReadWavFormat(RiffReader& reader, WavChunks& chunks)
{
  // Clearing first keeps values of an earlier file from surviving a failed step.
  chunks = WavChunks{};
  RiffChunk riff;
  if (const int error = reader.DescendRiff(riff))
    return error;
  chunks.RiffDataOffset = riff.DataOffset;
  chunks.RiffSize = riff.Size;
  RiffChunk fmt;
  if (const int error = reader.Descend(fmt, riff, MakeFourCC('f', 'm', 't', ' ')))
    return error;
  // An extended format is longer than the record: only its first 18 bytes count.
  uint8_t bytes[sizeof(WAVEFORMATEX)] = {};
  // Bytes that are not filled stay 0, so a 16-byte format chunk yields a cbSize of 0.
  reader.Read(bytes, static_cast<int64_t>(std::min<uint64_t>(fmt.Size, sizeof bytes)));
  std::memcpy(&chunks.Format, bytes, sizeof bytes);
  return 0;
}

int LocateWavData(RiffReader& reader, WavChunks& chunks)
{
  // The data chunk is looked for from just behind the form type.
  if (const int error = reader.Seek(chunks.RiffDataOffset + 4))
    return error;
  RiffChunk riff;
  riff.DataOffset = chunks.RiffDataOffset;
  riff.Size = chunks.RiffSize;
  RiffChunk data;
  if (const int error = reader.Descend(data, riff, MakeFourCC('d', 'a', 't', 'a')))
    return error;
  chunks.DataOffset = data.DataOffset;
  chunks.DataSize = data.Size;
  return 0;
}

bool WavChunksUsable(const RiffReader& reader, const WavChunks& chunks)
{
  const WAVEFORMATEX& f = chunks.Format;
  if (f.wBitsPerSample == 0 || f.nSamplesPerSec == 0 || f.nBlockAlign == 0)
    return false;
  return chunks.DataOffset + static_cast<int64_t>(chunks.DataSize) <= reader.FileSize();
}

bool ReadWavData(RiffReader& reader, const WavChunks& chunks, std::vector<uint8_t>& data)
{
  // Checking against the file size first keeps an overstated DataSize from causing a huge
  // allocation.
  if (chunks.DataOffset + static_cast<int64_t>(chunks.DataSize) > reader.FileSize() || reader.Seek(chunks.DataOffset))
    return false;
  try {
    data.resize(static_cast<size_t>(chunks.DataSize));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // After a short read the vector keeps its full size, so callers must go by the result.
  return reader.Read(data.data(), static_cast<int64_t>(data.size())) == static_cast<int64_t>(data.size());
}
