/*
 * Checks reading WAV chunks through RiffReader and writing AVI files through AviContainer,
 * entirely in memory. The WAV tests patch the bytes from MakeWav, then call ReadWavFormat and
 * LocateWavData in that order on the same reader and WavChunks, so the second call continues from
 * what the first found. The AVI tests add a stream, write chunks, call Finish and parse the result
 * with AviInspect.
 */
#include "platform/AviContainer.h"
#include "platform/RiffReader.h"
#include "platform/Streams.h"
#include "platform/WavFile.h"
#include "tests/common/AviInspect.h"
#include "tests/common/WavFixtures.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<RiffReader> ReaderOver(const QByteArray& bytes)
{
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(bytes.constData(), bytes.size());
  return std::make_unique<RiffReader>(std::move(stream));
}

TEST(RiffWavTest, FindsTheFormatAndDataOfAWav)
{
  WavSpec spec;
  spec.DataSize = 100;
  QByteArray wav = MakeWav(spec);
  // An odd-sized chunk before "data" is skipped with its pad byte.
  wav.insert(wav.indexOf("data"), QByteArray("LIST\x03\x00\x00\x00xyz\x00", 12));
  // The RIFF size must count the inserted chunk: 44 header bytes, 100 of data and 12 for LIST make
  // 156, less the first 8 gives 148, or 94 in hex.
  wav.replace(4, 4, QByteArray::fromHex("94000000"));
  auto reader = ReaderOver(wav);
  WavChunks chunks;
  ASSERT_EQ(ReadWavFormat(*reader, chunks), 0);
  EXPECT_EQ(chunks.Format.wFormatTag, 1);
  EXPECT_EQ(chunks.Format.nChannels, 2);
  EXPECT_EQ(chunks.Format.nSamplesPerSec, 44100u);
  EXPECT_EQ(chunks.Format.nBlockAlign, 4);
  EXPECT_EQ(chunks.Format.wBitsPerSample, 16);
  ASSERT_EQ(LocateWavData(*reader, chunks), 0);
  EXPECT_EQ(chunks.DataSize, 100u);
  EXPECT_TRUE(WavChunksUsable(*reader, chunks));
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadWavData(*reader, chunks, data));
  EXPECT_EQ(data.size(), 100u);
  EXPECT_EQ(data[1], 7);
}

TEST(RiffWavTest, BrokenFilesGiveACodeNotACrash)
{
  const QByteArray good = MakeWav(WavSpec{});
  struct Case {
    const char* name;
    QByteArray bytes;
    // The expected results of ReadWavFormat and LocateWavData; -1 in data means the second call is
    // not made.
    int format, data;
  };
  QByteArray noFmt = good;
  // Offset 12 is where the first chunk's id stands, after "RIFF", the size and "WAVE".
  noFmt.replace(12, 4, "fmx ");
  QByteArray noData = good;
  noData.replace(noData.indexOf("data"), 4, "dat_");
  const Case cases[] = {
      {"empty", QByteArray(), MMIOERR_CHUNKNOTFOUND, -1},
      {"not RIFF", QByteArray("RIFX\x04\x00\x00\x00WAVE", 12), MMIOERR_CHUNKNOTFOUND, -1},
      {"header cut", good.left(6), MMIOERR_CHUNKNOTFOUND, -1},
      {"no fmt", noFmt, MMIOERR_CHUNKNOTFOUND, -1},
      {"no data", noData, 0, MMIOERR_CHUNKNOTFOUND},
      {"huge fmt size", good.left(16) + QByteArray::fromHex("FFFFFFFF"), 0, MMIOERR_CHUNKNOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reader = ReaderOver(c.bytes);
    WavChunks chunks;
    EXPECT_EQ(ReadWavFormat(*reader, chunks), c.format);
    if (c.data >= 0) {
      EXPECT_EQ(LocateWavData(*reader, chunks), c.data);
    }
  }
}

TEST(RiffWavTest, AnExtendedFormatFillsOnlyTheRecord)
{
  WavSpec spec;
  spec.FmtSize = 40;
  QByteArray wav = MakeWav(spec);
  // The format data starts at 20, after the 12-byte RIFF header and the 8-byte chunk header. The
  // record takes 18 bytes of it, so the chunk's remaining 40 - 18 = 22 bytes must be skipped to
  // reach "data".
  wav[20 + 16] = 22; // cbSize
  wav[20 + 18] = 0x55; // past the record
  auto reader = ReaderOver(wav);
  WavChunks chunks;
  ASSERT_EQ(ReadWavFormat(*reader, chunks), 0);
  EXPECT_EQ(chunks.Format.cbSize, 22);
  EXPECT_EQ(LocateWavData(*reader, chunks), 0);
}

TEST(RiffWavTest, TheContainerRefusesAChunkPastItsLimit)
{
  TMemoryStream stream;
  // Room for exactly three chunks: 2048 bytes before the movi list, its 12-byte header, 3 * (8 +
  // 100) of chunks, and an index of 8 + 3 * 16. The last 8 come off because a RIFF size leaves out
  // its own header, which makes 2432.
  AviContainer avi(stream, 2048 + 12 + 3 * 108 + 8 + 3 * 16 - 8);
  AVISTREAMHEADER h;
  h.fccType = MakeFourCC('v', 'i', 'd', 's');
  const int s = avi.AddStream(h);
  avi.SetFormat(s, std::vector<uint8_t>(40, 0));
  const std::vector<uint8_t> frame(100, 1);
  EXPECT_TRUE(avi.WriteChunk(s, frame.data(), 100, 1, AVIIF_KEYFRAME));
  EXPECT_TRUE(avi.WriteChunk(s, frame.data(), 100, 1, AVIIF_KEYFRAME));
  EXPECT_TRUE(avi.WriteChunk(s, frame.data(), 100, 1, AVIIF_KEYFRAME));
  // Even one byte would need a chunk header, a pad byte and an index entry. The refusal must leave
  // the container able to finish with the three chunks it has.
  EXPECT_FALSE(avi.WriteChunk(s, frame.data(), 1, 1, AVIIF_KEYFRAME));
  ASSERT_TRUE(avi.Finish());
  const AviInspect file(QByteArray(reinterpret_cast<const char*>(stream.Memory()), static_cast<int>(stream.Size())));
  ASSERT_TRUE(file.Valid);
  EXPECT_EQ(file.Movi.size(), 3u);
  EXPECT_EQ(file.Index.size(), 3u);
  EXPECT_EQ(stream.Size() - 8, 2048 + 12 + 3 * 108 + 8 + 3 * 16 - 8);
}

TEST(RiffWavTest, OddChunksArePaddedAndIndexedFromTheMoviList)
{
  TMemoryStream stream;
  AviContainer avi(stream);
  AVISTREAMHEADER h;
  h.fccType = MakeFourCC('a', 'u', 'd', 's');
  const int s = avi.AddStream(h);
  const uint8_t bytes[3] = {1, 2, 3};
  ASSERT_TRUE(avi.WriteChunk(s, bytes, 3, 3, AVIIF_KEYFRAME));
  ASSERT_TRUE(avi.WriteChunk(s, bytes, 2, 2, AVIIF_KEYFRAME));
  ASSERT_TRUE(avi.Finish());
  const AviInspect file(QByteArray(reinterpret_cast<const char*>(stream.Memory()), static_cast<int>(stream.Size())));
  ASSERT_TRUE(file.Valid);
  ASSERT_EQ(file.Movi.size(), 2u);
  EXPECT_EQ(file.Movi[0].Id, "00wb");
  // Three bytes take 8 + 3 + 1 = 12 with header and padding. Index offsets count from the "movi"
  // id, so the first chunk is at 4 and the second at 16.
  EXPECT_EQ(file.Movi[1].Offset, file.Movi[0].Offset + 12);
  EXPECT_EQ(file.Index[1].Offset, 4u + 12u);
  // Offset 32 of the stream header is its length, the sum of the sample counts passed to
  // WriteChunk: 3 + 2.
  EXPECT_EQ(file.Strh(0, 32), 5u);
}

} // namespace
