/*
 * Builds an AVI file from bitmaps and PCM WAV files. A writer is created, may be given a
 * compression, takes frames and then sounds, and is closed or discarded, which frees it. Frames
 * reach the container as raw bits or as packets of an encoder; adding a sound flushes that
 * encoder, so compressed video has to be complete by then. Failures latch in the writer: Failed
 * turns away later frames and sounds, while Broken makes the close discard the file instead of
 * committing it. Result codes become texts and message boxes at the end, helped by a per-thread
 * note of the last disk error.
 */
#include "output/AviWriter.h"

#include "platform/AviContainer.h"
#include "platform/AviEncoder.h"
#include "platform/Bitmap.h"
#include "platform/DibSection.h"
#include "platform/FileErrorReason.h"
#include "platform/ReplacingFile.h"
#include "platform/RiffReader.h"
#include "platform/Texts.h"
#include "platform/ui/MessageService.h"

#include <cstring>
#include <new>

TAviWriter::TAviWriter() = default;
TAviWriter::~TAviWriter() = default;

namespace {

constexpr uint32_t kVids = MakeFourCC('v', 'i', 'd', 's');
constexpr uint32_t kAuds = MakeFourCC('a', 'u', 'd', 's');
constexpr uint32_t kDib = MakeFourCC('D', 'I', 'B', ' ');

bool UsableBitmap(const TBitmap* bitmap)
{
  return bitmap && !bitmap->Empty();
}

uint64_t gSizeLimitForTests = 0;

// Which file the last AVIERR_FILEWRITE of this thread's writer calls was
// about and the system's reason: the code alone cannot carry them to the
// message that reports it.
struct TWriteFailure {
  QString Path;
  int Error = 0;
};
// Kept outside the writer because AviWriterClose frees the writer before its caller can ask for
// the message. Nothing clears it; the next disk error noted on the thread overwrites it.
thread_local TWriteFailure tLastWriteFailure;

// Notes the file and the reason behind a disk error the writer returns.
int Noted(const TAviWriter* writer, int code)
{
  // Other codes pass through without touching the note, so a return statement can be wrapped in
  // this call whatever code it carries.
  if (code == AVIERR_FILEWRITE && writer->AviFile)
    tLastWriteFailure = {writer->Path, writer->AviFile->WriteError()};
  return code;
}

// Marks the writer dead and, when the file lacks what was asked, doomed.
int Fail(TAviWriter* writer, int code, bool fileBroken)
{
  Noted(writer, code);
  writer->Failed = true;
  // The first breaking code stays: a later failure leaves BrokenCode alone, so the close reports
  // the original cause.
  if (fileBroken && !writer->Broken) {
    writer->Broken = true;
    writer->BrokenCode = code;
  }
  return code;
}

// A chunk the container refused: past the size limit, or the disk's failure.
int WriteFailure(const TAviWriter* writer, int otherwise)
{
  // The container answers with a plain false, and LimitReached tells the two causes apart. The
  // caller supplies the code for the other case: AVIERR_COMPRESSOR around the encoder,
  // AVIERR_FILEWRITE for raw frames and the close.
  return writer->Container && writer->Container->LimitReached() ? AVIERR_TOOLARGE : otherwise;
}

// Makes the stream from the first bitmap the writer sees; its format follows in
// MakeCompressedStream. VideoStream points at a member of the writer, so it needs no freeing and
// doubles as the sign that the stream exists.
int CreateVideoStream(TAviWriter* writer, const TBitmap& bitmap)
{
  AVISTREAMHEADER h;
  h.fccType = kVids;
  // Rate divided by scale is the frame rate: a period of 40 ms gives 1000 / 40 = 25 frames per
  // second.
  h.dwScale = static_cast<uint32_t>(writer->Period);
  h.dwRate = 1000;
  h.dwSuggestedBufferSize = DibSection::ImageSize(bitmap);
  h.rcFrame[2] = static_cast<int16_t>(bitmap.Width());
  h.rcFrame[3] = static_cast<int16_t>(bitmap.Height());
  writer->Video.Index = writer->Container->AddStream(h);
  writer->VideoStream = &writer->Video;
  return AVIERR_OK;
}

// The mask clears bit 0x20 of each byte, which is the ASCII case bit: 'd' (0x64) becomes 'D'
// (0x44). The trailing space becomes 0 on both sides, so it still matches.
bool Uncompressed(const AVICOMPRESSOPTIONS& options)
{
  // The handler's case varies between the programs that write "DIB ".
  return options.fccHandler == 0 || (options.fccHandler & 0xDFDFDFDFu) == (kDib & 0xDFDFDFDFu);
}

AviEncoderSettings EncoderSettings(const TAviWriter& writer, const AVICOMPRESSOPTIONS& options)
{
  AviEncoderSettings s;
  s.Handler = options.fccHandler;
  // The key frame interval and the data rate count only when their flag is set; otherwise the
  // encoder gets 0, whatever number the options hold.
  s.KeyFrameEvery = (options.dwFlags & AVICOMPRESSF_KEYFRAMES) ? options.dwKeyFrameEvery : 0;
  s.Quality = options.dwQuality;
  s.BytesPerSecond = (options.dwFlags & AVICOMPRESSF_DATARATE) ? options.dwBytesPerSecond : 0;
  s.PeriodMs = writer.Period;
  return s;
}

// Fixes the stream's format, once per writer. InputFormat is kept on both paths because
// AviWriterAddFrame compares every frame with it, and CompressedStream is set last, so it is
// non-null only after success.
int MakeCompressedStream(TAviWriter* writer, const TBitmap& bitmap, const AVICOMPRESSOPTIONS& options)
{
  writer->InputFormat = DibSection::Format(bitmap);
  if (Uncompressed(options)) {
    writer->Container->SetFormat(writer->Video.Index, writer->InputFormat);
  } else {
    // Without an encoder the stream already added would have no format, so both refusals break the
    // file.
    switch (AviEncoder::Create(EncoderSettings(*writer, options), bitmap, writer->Encoder)) {
    case AviEncoder::Result::NoEncoder: return Fail(writer, AVIERR_NOCOMPRESSOR, true);
    case AviEncoder::Result::Refused: return Fail(writer, AVIERR_UNSUPPORTED, true);
    case AviEncoder::Result::Ok: break;
    }
    writer->Compressed = true;
    writer->Container->SetHandler(writer->Video.Index, writer->Encoder->Handler());
    // The chunks hold the encoder's packets, so the stream takes the encoder's format and not the
    // bitmap's.
    writer->Container->SetFormat(writer->Video.Index, writer->Encoder->StreamFormat());
  }
  writer->CompressedStream = &writer->Video;
  return AVIERR_OK;
}

// Every packet of the compressor becomes one chunk of the video stream.
AviPacketSink VideoSink(TAviWriter* writer)
{
  // The sink holds the bare writer pointer and must not outlive it; here each sink serves a single
  // Encode or Flush call. The size test protects the cast to 32 bits, and the 1 counts the packet
  // as one frame.
  return [writer](const uint8_t* data, size_t size, bool keyFrame) {
    return size <= 0xFFFFFFFFu && writer->Container->WriteChunk(writer->Video.Index, data, static_cast<uint32_t>(size),
                                                                1, keyFrame ? AVIIF_KEYFRAME : 0);
  };
}

// The frames a compressor still holds go out before anything follows the video.
void FlushEncoder(TAviWriter* writer)
{
  if (!writer->Encoder)
    return;
  // After an earlier failure the held frames are dropped and ok stays true, so no second error is
  // raised.
  const bool ok = writer->Failed || writer->Encoder->Flush(VideoSink(writer));
  // The encoder goes whether or not the flush worked, which makes a second call, such as the close
  // after a sound, do nothing. Compressed stays true, and that is how AviWriterAddFrame notices a
  // late frame.
  writer->Encoder.reset();
  if (!ok)
    Fail(writer, WriteFailure(writer, AVIERR_COMPRESSOR), true);
}

// The ArgumentChecks shared by the two video calls.
int CheckVideoCall(const TAviWriter* writer, const TBitmap* bitmap)
{
  // The null test comes first because the last one reads the writer. None of these refusals
  // latches anything, so a bad bitmap costs only its own call.
  if (!writer)
    return AVIERR_BADHANDLE;
  if (!UsableBitmap(bitmap))
    return AVIERR_BADPARAM;
  if (writer->Failed)
    return AVIERR_ERROR;
  return AVIERR_OK;
}

} // namespace

TAviWriter* AviWriterCreate(const QString& path, int periodMs, const WAVEFORMATEX* waveFormat)
{
  auto file = ReplacingFile::Create(path);
  if (!file)
    return nullptr;
  auto writer = std::make_unique<TAviWriter>();
  writer->AviFile = std::move(file);
  writer->Path = path;
  // The container writes to a stream that belongs to AviFile, which is why the close drops the
  // container before it commits or discards the file.
  writer->Container = gSizeLimitForTests
                          ? std::make_unique<AviContainer>(writer->AviFile->Stream(), gSizeLimitForTests)
                          : std::make_unique<AviContainer>(writer->AviFile->Stream());
  if (waveFormat)
    writer->WaveFormat = *waveFormat;
  writer->Period = periodMs;
  return writer.release();
}

int AviWriterSetCompression(TAviWriter* writer, const TBitmap* dibSection, const AVICOMPRESSOPTIONS* options)
{
  if (const int code = CheckVideoCall(writer, dibSection))
    return code;
  // The format is settled by an earlier call here or by the first frame. Asking again is refused
  // without harm to the writer.
  if (writer->CompressedStream)
    return AVIERR_COMPRESSOR;
  if (!writer->VideoStream)
    CreateVideoStream(writer, *dibSection);
  return MakeCompressedStream(writer, *dibSection, options ? *options : AVICOMPRESSOPTIONS{});
}

int AviWriterAddFrame(TAviWriter* writer, const TBitmap* dibSection)
{
  if (const int code = CheckVideoCall(writer, dibSection))
    return code;
  if (!writer->VideoStream)
    CreateVideoStream(writer, *dibSection);
  // A writer that was never given a compression becomes an uncompressed one with its first frame.
  if (!writer->CompressedStream) {
    AVICOMPRESSOPTIONS options;
    options.fccHandler = kDib;
    if (const int code = MakeCompressedStream(writer, *dibSection, options))
      return code;
  }
  // Every frame must have the stream's format: a frame of another size would
  // leave chunks the players cannot read.
  // The header's size, width, height, planes and bits must match.
  const std::vector<uint8_t>& format = writer->InputFormat;
  const std::vector<uint8_t> frameFormat = DibSection::Format(*dibSection);
  // The 16 bytes are the fields named above: 4 + 4 + 4 for size, width and height, 2 + 2 for
  // planes and bits. What follows them is compared by length only.
  if (format.size() != frameFormat.size() || std::memcmp(format.data(), frameFormat.data(), 16) != 0)
    return Fail(writer, AVIERR_BADFORMAT, true);
  if (writer->Compressed) {
    // A compressor flushed by the sound takes no more frames.
    if (!writer->Encoder)
      return AVIERR_COMPRESSOR;
    if (!writer->Encoder->Encode(*dibSection, VideoSink(writer)))
      return Fail(writer, WriteFailure(writer, AVIERR_COMPRESSOR), true);
    // Counts frames the encoder accepted; it may still hold some of them until FlushEncoder.
    writer->FrameCount += 1;
    return AVIERR_OK;
  }
  const uint32_t size = DibSection::ImageSize(*dibSection);
  try {
    // The buffer stays in the writer, so later frames of the same size need no new allocation.
    writer->FrameBuffer.resize(size);
  } catch (const std::bad_alloc&) {
    return Fail(writer, AVIERR_MEMORY, true);
  }
  DibSection::CopyBits(*dibSection, writer->FrameBuffer.data());
  // A raw frame depends on no other, so each one is marked as a key frame.
  if (!writer->Container->WriteChunk(writer->Video.Index, writer->FrameBuffer.data(), size, 1, AVIIF_KEYFRAME))
    return Fail(writer, WriteFailure(writer, AVIERR_FILEWRITE), true);
  writer->FrameCount += 1;
  return AVIERR_OK;
}

int AviWriterAddWav(TAviWriter* writer, const char* source, int flags)
{
  if (!writer)
    return AVIERR_BADHANDLE;
  if (flags != SND_MEMORY && flags != SND_FILENAME)
    return AVIERR_BADFLAGS;
  // Tested here because the QString overload has no such check.
  if (!source)
    return AVIERR_BADPARAM;
  return AviWriterAddWav(writer, QString::fromUtf8(source), flags);
}

int AviWriterAddWav(TAviWriter* writer, const QString& source, int flags)
{
  if (!writer)
    return AVIERR_BADHANDLE;
  if (flags != SND_MEMORY && flags != SND_FILENAME)
    return AVIERR_BADFLAGS;
  if (writer->Failed)
    return AVIERR_ERROR;
  // This runs before the sound is even opened, so a WAV that turns out unreadable has still ended
  // a compressed video.
  FlushEncoder(writer);
  // Failed was false above, so a failure seen here comes from the flush.
  if (writer->Failed)
    return writer->BrokenCode == AVIERR_TOOLARGE ? AVIERR_TOOLARGE : AVIERR_COMPRESSOR;

  // The refusals from here to the size check leave Broken unset: nothing of the sound is in the
  // file yet, and the close can still deliver the video.
  auto reader = RiffReader::Open(source);
  if (!reader) {
    MessageBoxService(Txt("WavCannotOpen"), Txt("WavCannotOpenCaption"), MB_OK);
    return Fail(writer, AVIERR_WAVUNREADABLE, false);
  }
  WavChunks wav;
  if (!CheckMmioResult(ReadWavFormat(*reader, wav)))
    return Fail(writer, AVIERR_WAVUNREADABLE, false);
  // Tested before the data is located, so a WAV in another encoding is reported as such even if
  // its data chunk cannot be found.
  if (wav.Format.wFormatTag != WAVE_FORMAT_PCM)
    return Fail(writer, AVIERR_WAVNOTPCM, false);
  if (!CheckMmioResult(LocateWavData(*reader, wav)))
    return Fail(writer, AVIERR_WAVUNREADABLE, false);
  // A header whose numbers cannot divide, or data the file does not hold,
  // is not a sound we can write.
  if (!WavChunksUsable(*reader, wav))
    return Fail(writer, AVIERR_WAVUNREADABLE, false);

  WAVEFORMATEX format = wav.Format;
  // A zero would divide by zero below, and in the writer's WaveFormat it means that no format is
  // fixed yet.
  if (format.nChannels == 0)
    format.nChannels = 1;
  // Bits of data divided by bits per sample frame: 176400 bytes of 16-bit stereo give 1411200 / 32
  // = 44100.
  const uint64_t samples64 = wav.DataSize * 8 / (static_cast<uint64_t>(format.wBitsPerSample) * format.nChannels);
  std::vector<uint8_t> data;
  // The count is tested first, so a sound too long for 32 bits is refused without being loaded.
  if (samples64 > 0xFFFFFFFFu || !ReadWavData(*reader, wav, data))
    return Fail(writer, AVIERR_WAVUNREADABLE, false);
  reader.reset();
  const uint32_t samples = static_cast<uint32_t>(samples64);

  WAVEFORMATEX& current = writer->WaveFormat;
  // The format given to AviWriterCreate, or else the first sound's, binds all later sounds. A
  // mismatch returns without latching Failed, so the caller may go on with another sound.
  if (current.nChannels != 0) {
    if (current.wFormatTag != format.wFormatTag || current.nChannels != format.nChannels ||
        current.nSamplesPerSec != format.nSamplesPerSec || current.nAvgBytesPerSec != format.nAvgBytesPerSec ||
        current.nBlockAlign != format.nBlockAlign || current.wBitsPerSample != format.wBitsPerSample)
      return AVIERR_BADFORMAT;
  } else {
    current = format;
    current.cbSize = 0;
  }

  // A sound past the size limit is refused before its stream is made: the
  // video stays good and the file is finished without sound.
  if (data.size() > 0xFFFFFFFFu || !writer->Container->Fits(static_cast<uint32_t>(data.size())))
    return Fail(writer, AVIERR_TOOLARGE, false);
  if (!writer->AudioStream) {
    AVISTREAMHEADER h;
    h.fccType = kAuds;
    // The unit is one block: for 16-bit stereo at 44100 Hz the rate is 176400 and the scale 4,
    // which gives 44100 blocks per second.
    h.dwScale = current.nBlockAlign;
    h.dwRate = current.nSamplesPerSec * current.nBlockAlign;
    h.dwSampleSize = current.nBlockAlign;
    h.dwQuality = 0xFFFFFFFFu;
    writer->Audio.Index = writer->Container->AddStream(h);
    std::vector<uint8_t> bytes(sizeof(WAVEFORMATEX));
    std::memcpy(bytes.data(), &current, sizeof current);
    writer->Container->SetFormat(writer->Audio.Index, std::move(bytes));
    writer->AudioStream = &writer->Audio;
  }
  // Fits has passed, so a refusal is reported as a disk error. The audio stream is already part of
  // the file, hence it counts as broken.
  if (!writer->Container->WriteChunk(writer->Audio.Index, data.data(), static_cast<uint32_t>(data.size()), samples,
                                     AVIIF_KEYFRAME))
    return Fail(writer, AVIERR_FILEWRITE, true);
  writer->SamplePos += samples;
  return AVIERR_OK;
}

int AviWriterClose(TAviWriter* writer)
{
  if (!writer)
    return AVIERR_BADHANDLE;
  // Takes ownership at once: the writer is freed on every return below, so the caller's pointer is
  // dead whatever code comes back.
  std::unique_ptr<TAviWriter> owned(writer);
  FlushEncoder(writer);
  // A broken file is not finished at all. A writer that only has Failed set, as after an
  // unreadable WAV, is finished and committed.
  const bool written = !owned->Broken && owned->Container->Finish();
  if (!written) {
    // The compressor's failure and the size limit are told as what they are;
    // anything else left the file unfinished on the disk's side.
    const int broken = owned->BrokenCode;
    // Other breaking codes, such as AVIERR_BADFORMAT, were returned by the call that failed; here
    // they end as AVIERR_TOOLARGE or AVIERR_FILEWRITE. Noted reads the file's error before
    // Discard.
    const int code = broken == AVIERR_COMPRESSOR || broken == AVIERR_TOOLARGE
                         ? broken
                         : Noted(owned.get(), WriteFailure(owned.get(), AVIERR_FILEWRITE));
    owned->Container.reset();
    owned->AviFile->Discard();
    return code;
  }
  owned->Container.reset();
  return owned->AviFile->Commit() ? AVIERR_OK : Noted(owned.get(), AVIERR_FILEWRITE);
}

void AviWriterDiscard(TAviWriter* writer)
{
  if (!writer)
    return;
  // Enough to make the close skip Finish and discard the file. An encoder is still flushed first
  // unless Failed is set.
  writer->Broken = true;
  AviWriterClose(writer);
}

void AviWriterSetSizeLimitForTests(uint64_t bytes) { gSizeLimitForTests = bytes; }

void AviResultText(int code, std::string& text)
{
  text = AviResultText(code).toStdString();
}

QString AviResultText(int code)
{
  switch (code) {
  // Must stay this literal text: AviResultShown recognises success by comparing with it.
  case AVIERR_OK: return QStringLiteral("Success");
  case AVIERR_WAVUNREADABLE: return Txt("AviResultWavUnreadable");
  case AVIERR_WAVNOTPCM: return Txt("AviResultWavNotPcm");
  case AVIERR_TOOLARGE: return Txt("AviResultTooLarge");
  case REGDB_E_CLASSNOTREG: return Txt("AviResultClassNotReg");
  case AVIERR_UNSUPPORTED: return Txt("AviResultUnsupported");
  case AVIERR_BADFORMAT: return Txt("AviResultBadFormat");
  case AVIERR_MEMORY: return Txt("AviResultMemory");
  case AVIERR_INTERNAL: return Txt("AviResultInternal");
  case AVIERR_BADFLAGS: return QStringLiteral("AVIERR_BADFLAGS");
  case AVIERR_BADPARAM: return QStringLiteral("AVIERR_BADPARAM");
  case AVIERR_BADSIZE: return QStringLiteral("AVIERR_BADSIZE");
  case AVIERR_BADHANDLE: return QStringLiteral("AVIERR_BADHANDLE");
  case AVIERR_FILEREAD: return Txt("AviResultFileRead");
  case AVIERR_FILEWRITE: return Txt("AviResultFileWrite");
  case AVIERR_FILEOPEN: return Txt("AviResultFileOpen");
  case AVIERR_COMPRESSOR: return Txt("AviResultCompressor");
  case AVIERR_NOCOMPRESSOR: return Txt("AviResultNoCompressor");
  case AVIERR_READONLY: return QStringLiteral("File attribute is read-only.");
  case AVIERR_NODATA: return QStringLiteral("AVIERR_NODATA");
  case AVIERR_BUFFERTOOSMALL: return QStringLiteral("AVIERR_BUFFERTOOSMALL");
  case AVIERR_CANTCOMPRESS: return Txt("AviResultCantCompress");
  case AVIERR_USERABORT: return QStringLiteral("User abort");
  case AVIERR_ERROR: return QStringLiteral("AVIERR_ERROR");
  default: return QStringLiteral("Unknown avi result code.");
  }
}

bool CheckMmioResult(int code)
{
  if (code == 0)
    return true;
  MessageBoxService(QStringLiteral("MMIO Error. Error Code: %1").arg(code), QStringLiteral("MMIO Error"), MB_OK);
  return false;
}

QString AviResultMessage(int code)
{
  // The file and reason are added only if this thread has noted a disk error. Ask before its next
  // one, which may concern another writer.
  QString text = AviResultText(code);
  // The disk error's own text names neither the file nor the cause.
  if (code == AVIERR_FILEWRITE && !tLastWriteFailure.Path.isEmpty())
    text += u'\n' + FileWriteFailedText(tLastWriteFailure.Path, tLastWriteFailure.Error);
  return text;
}

bool AviResultShown(int code)
{
  if (AviResultText(code) == QLatin1String("Success"))
    return true;
  ShowMessage(AviResultMessage(code));
  return false;
}
