// Reading a GIF from a file goes through a block buffer: the file is read in
// order once, and the file stands where the GIF ended, or where it began
// when the GIF could not be read, as with any other stream.

#include "gif/GIFImage.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// An image of noisy frames whose file is larger than the buffer's block.
Bytes NoisyGif(int frames, uint32_t seed)
{
  std::mt19937 random(seed);
  TGIFImage image;
  for (int f = 0; f < frames; ++f) {
    Bytes pixels(64 * 64);
    for (uint8_t& p : pixels)
      p = static_cast<uint8_t>(random() % 256);
    AddFrame(image, 64, 64, 256, pixels);
  }
  TMemoryStream stream;
  image.SaveToStream(stream);
  return stream.Bytes();
}

void Append(TStream& stream, const Bytes& bytes)
{
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

} // namespace

TEST(GIFFileReading, GifsOneAfterAnotherInAFileLoadInTurn)
{
  const Bytes first = NoisyGif(40, 1), second = NoisyGif(3, 2);
  ASSERT_GT(first.size(), 128u * 1024);
  const QString path = TestTempDir() + QStringLiteral("/two.bin");
  {
    TFileStream out(path, fmCreate);
    Append(out, Bytes{'x', 'y', 'z'});
    Append(out, first);
    Append(out, second);
    Append(out, Bytes{'e', 'n', 'd'});
  }
  TFileStream in(path, fmOpenRead);
  in.SetPosition(3);
  TGIFImage a, b;
  a.LoadFromStream(in);
  EXPECT_EQ(in.Position(), static_cast<int64_t>(3 + first.size()));
  b.LoadFromStream(in);
  EXPECT_EQ(in.Position(), static_cast<int64_t>(3 + first.size() + second.size()));
  EXPECT_EQ(a.Images().GetCount(), 40);
  EXPECT_EQ(b.Images().GetCount(), 3);

  // Read back, each gives the very bytes it was read from.
  TMemoryStream saved;
  a.SaveToStream(saved);
  EXPECT_EQ(saved.Bytes(), first);
}

TEST(GIFFileReading, AFileThatCannotBeReadIsSetBackToWhereTheGifBegan)
{
  // Past the first block of the file, a frame larger than any picture may be.
  Bytes gif = NoisyGif(30, 3);
  ASSERT_GT(gif.size(), 100u * 1024);
  gif.pop_back(); // the trailer
  const QString path = TestTempDir() + QStringLiteral("/cut.bin");
  {
    TFileStream out(path, fmCreate);
    Append(out, Bytes(100, 0));
    Append(out, gif);
    Append(out, Hex("2C 0000 0000 FFFF FFFF 00 02 01 04 00 3B"));
  }
  TFileStream in(path, fmOpenRead);
  in.SetPosition(100);
  TGIFImage image;
  QString error;
  try {
    image.LoadFromStream(in);
  } catch (const GIFException& e) {
    error = e.Message();
  }
  // The refusal names the file.
  EXPECT_EQ(error, QStringLiteral("Image too large (65535 x 65535) (%1)").arg(path));
  EXPECT_EQ(in.Position(), 100);
  EXPECT_EQ(image.Images().GetCount(), 30);
}
