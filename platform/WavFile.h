#pragma once

#include "platform/RiffReader.h"

#include <cstdint>
#include <vector>

// The 18-byte wave format record of a WAV file's "fmt " chunk.
#pragma pack(push, 1)
struct WAVEFORMATEX {
  uint16_t wFormatTag = 0;
  uint16_t nChannels = 0;
  uint32_t nSamplesPerSec = 0;
  uint32_t nAvgBytesPerSec = 0;
  uint16_t nBlockAlign = 0;
  uint16_t wBitsPerSample = 0;
  uint16_t cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Where a WAV file's format and sound data are.
struct WavChunks {
  int64_t RiffDataOffset = 0; // first byte of the RIFF chunk's data (its form type)
  uint64_t RiffSize = 0;      // the size the RIFF chunk states
  WAVEFORMATEX Format;       // the "fmt " bytes, at most 18 of them, the rest 0
  int64_t DataOffset = 0;    // first byte of the "data" chunk's data
  uint64_t DataSize = 0;     // the size the "data" chunk states
};

// The two steps of opening a WAV file, with the caller's format check in
// between: ReadWavFormat reads "fmt " inside the file's first RIFF chunk
// (any form type), LocateWavData then finds "data" in the same chunk. Each
// returns 0 or the MMIOERR_ code of the step that failed, so the caller can
// show it.
int ReadWavFormat(RiffReader& reader, WavChunks& chunks);
int LocateWavData(RiffReader& reader, WavChunks& chunks);

// True when the PCM format's numbers allow the sizes to be divided by them
// and the stated data lies inside the file: no 0 bits, rate or block align
// (0 channels is left to the caller, which reads it as mono).
bool WavChunksUsable(const RiffReader& reader, const WavChunks& chunks);

// Reads the data chunk's bytes (DataSize of them); false when the file
// holds fewer or memory runs out.
bool ReadWavData(RiffReader& reader, const WavChunks& chunks, std::vector<uint8_t>& data);
