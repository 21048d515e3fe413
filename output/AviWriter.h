#pragma once

#include "output/AviCompressOptions.h"
#include "platform/SoundPlayer.h"
#include "platform/WavFile.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class TBitmap;
class AviContainer;
class AviEncoder;
class ReplacingFile;

// Result codes of the AVI writer: 0 for success, the AVIFile error codes,
// and two of our own for WAV files.
constexpr int AVIERR_OK = 0;
constexpr int AVIERR_WAVUNREADABLE = 12345;
constexpr int AVIERR_WAVNOTPCM = 12346;
// The file would pass the 4 GiB an AVI 1.0 file can hold.
constexpr int AVIERR_TOOLARGE = 12347;
constexpr int REGDB_E_CLASSNOTREG = static_cast<int>(0x80040154u);
constexpr int AVIERR_UNSUPPORTED = static_cast<int>(0x80044065u);
constexpr int AVIERR_BADFORMAT = static_cast<int>(0x80044066u);
constexpr int AVIERR_MEMORY = static_cast<int>(0x80044067u);
constexpr int AVIERR_INTERNAL = static_cast<int>(0x80044068u);
constexpr int AVIERR_BADFLAGS = static_cast<int>(0x80044069u);
constexpr int AVIERR_BADPARAM = static_cast<int>(0x8004406Au);
constexpr int AVIERR_BADSIZE = static_cast<int>(0x8004406Bu);
constexpr int AVIERR_BADHANDLE = static_cast<int>(0x8004406Cu);
constexpr int AVIERR_FILEREAD = static_cast<int>(0x8004406Du);
constexpr int AVIERR_FILEWRITE = static_cast<int>(0x8004406Eu);
constexpr int AVIERR_FILEOPEN = static_cast<int>(0x8004406Fu);
constexpr int AVIERR_COMPRESSOR = static_cast<int>(0x80044070u);
constexpr int AVIERR_NOCOMPRESSOR = static_cast<int>(0x80044071u);
constexpr int AVIERR_READONLY = static_cast<int>(0x80044072u);
constexpr int AVIERR_NODATA = static_cast<int>(0x80044073u);
constexpr int AVIERR_BUFFERTOOSMALL = static_cast<int>(0x80044074u);
constexpr int AVIERR_CANTCOMPRESS = static_cast<int>(0x80044075u);
constexpr int AVIERR_USERABORT = static_cast<int>(0x800440C6u);
constexpr int AVIERR_ERROR = static_cast<int>(0x800440C7u);

// AviWriterAddWav accepts SND_MEMORY and SND_FILENAME as flags (both read
// the source as a file name).

// One stream of the file being written: its index in the container.
struct TAviStream {
  int Index = -1;
};

// One AVI file being written: made by AviWriterCreate, freed by
// AviWriterClose. The file is written under a temporary name and put in
// place by a close that finds everything written.
struct TAviWriter {
  std::unique_ptr<ReplacingFile> AviFile;
  // The file as the caller named it, for the message of a disk error.
  QString Path;
  WAVEFORMATEX WaveFormat;
  int Period = 0;
  TAviStream* AudioStream = nullptr;
  TAviStream* VideoStream = nullptr;
  TAviStream* CompressedStream = nullptr;
  uint32_t FrameCount = 0;
  uint32_t SamplePos = 0;
  // Set by any failing step; every later call but the close returns AVIERR_ERROR.
  bool Failed = false;
  // Set when the file itself is incomplete (a stream, format or write
  // failed); such a file is removed by the close. A WAV that could not be
  // read latches Failed only: the video stays good.
  bool Broken = false;
  // What broke the file, for the close to report (the compressor's failure
  // is not a disk error).
  int BrokenCode = 0;

  std::unique_ptr<AviContainer> Container;
  TAviStream Audio;
  TAviStream Video;
  std::vector<uint8_t> FrameBuffer;
  // The compressor of a compressed stream, and the frame format it was
  // opened for (every frame must have it).
  std::unique_ptr<AviEncoder> Encoder;
  bool Compressed = false;
  std::vector<uint8_t> InputFormat;

  TAviWriter();
  ~TAviWriter();
};

TAviWriter* AviWriterCreate(const QString& path, int periodMs, const WAVEFORMATEX* waveFormat = nullptr);
int AviWriterSetCompression(TAviWriter* writer, const TBitmap* dibSection, const AVICOMPRESSOPTIONS* options);
int AviWriterAddFrame(TAviWriter* writer, const TBitmap* dibSection);
int AviWriterAddWav(TAviWriter* writer, const char* source, int flags);
int AviWriterAddWav(TAviWriter* writer, const QString& source, int flags);
// Finishes and puts the file in place; after a failure it removes the
// temporary file, leaves an existing target alone and returns what broke the
// file: AVIERR_TOOLARGE past the size limit, AVIERR_COMPRESSOR when the
// compressor failed, else AVIERR_FILEWRITE.
int AviWriterClose(TAviWriter* writer);
// Closes without putting the file in place (a stopped or failed export):
// only the temporary file goes; an existing target stays as it was.
void AviWriterDiscard(TAviWriter* writer);

// For tests: the RIFF size limit of the writers made from now on (0: the
// format's own, 4 GiB less one).
void AviWriterSetSizeLimitForTests(uint64_t bytes);

void AviResultText(int code, std::string& text);
QString AviResultText(int code);
// The text of a result as it is shown: for AVIERR_FILEWRITE the text above
// and a line naming the file and the system's reason, as the writer call
// that returned it on this thread saw them.
QString AviResultMessage(int code);
// True for a result whose text is "Success"; any other text is shown in a
// message box first.
bool AviResultShown(int code);

// True for 0; otherwise shows "MMIO Error. Error Code: %d" and returns false.
bool CheckMmioResult(int code);
