// The reader's frame n is the n-th picture shown, whatever order the codec
// stores its pictures in (B-frames, open runs, several key frames, B-frames
// that others refer to): every frame, visited in any order, equals the
// picture libavcodec hands out n-th when it decodes the whole file.
#include "output/AviToBitmap.h"

#include "platform/AviFile.h"
#include "platform/AviFrameSource.h"
#include "platform/Bitmap.h"
#include "platform/Edition.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/GraphicTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/output/AviReferenceDecode.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

namespace {

// The fixtures of tests/data/avi made by make_avi_fixtures.sh.
const char* const kFixtures[] = {"avi/mpeg4-bframes.avi", "avi/h264-pyramid.avi", "avi/mjpg-moving.avi",
                                 "avi/rgb24.avi"};

QString Fixture(const char* name) { return QString::fromStdString(TestDataPath(name)); }

bool SamePicture(const TBitmap& bmp, const ReferencePicture& ref)
{
  if (bmp.Width() != ref.Width || bmp.Height() != ref.Height || bmp.PixelFormat() != pf24bit)
    return false;
  const size_t row = static_cast<size_t>(ref.Width) * 3;
  for (int y = 0; y < ref.Height; ++y)
    if (std::memcmp(bmp.ScanLine(y), ref.Rows.data() + row * y, row) != 0)
      return false;
  return true;
}

std::vector<int> Visits(const char* order, int count)
{
  std::vector<int> v(static_cast<size_t>(count));
  std::iota(v.begin(), v.end(), 0);
  if (std::string(order) == "reverse") {
    std::reverse(v.begin(), v.end());
  } else if (std::string(order) == "random") {
    std::mt19937 random(7);
    std::vector<int> more;
    for (int round = 0; round < 3; ++round) {
      std::shuffle(v.begin(), v.end(), random);
      more.insert(more.end(), v.begin(), v.end());
    }
    v = more;
  }
  return v;
}

class AviFrameOrderTest : public ::testing::Test {
protected:
  void SetUp() override { SetEdition(Edition::Russian); }
  DialogScript script; // any message box fails the test
};

TEST_F(AviFrameOrderTest, EveryFrameIsTheDecodersPictureOfItsPlaceInAnyOrder)
{
  for (const char* name : kFixtures) {
    const std::vector<ReferencePicture> reference = ReferenceDecode(Fixture(name));
    ASSERT_GE(reference.size(), 8u) << name;
    // Each picture differs from the one before, so a wrong pick shows.
    for (size_t i = 1; i < reference.size(); ++i)
      ASSERT_NE(reference[i].Rows, reference[i - 1].Rows) << name << " " << i;
    const int count = static_cast<int>(reference.size());
    for (const char* order : {"forward", "reverse", "random"}) {
      SCOPED_TRACE(std::string(name) + " " + order);
      TAviToBitmap reader;
      ASSERT_TRUE(reader.Open(Fixture(name)));
      PAVISTREAM stream;
      ASSERT_TRUE(reader.GetStream(stream, 0));
      AVISTREAMINFO info;
      ASSERT_TRUE(reader.ReadStreamInfo(stream, info));
      ASSERT_EQ(static_cast<int>(info.dwLength), count);
      ASSERT_TRUE(reader.OpenVideoStream());
      auto target = BlankBitmap(reference[0].Width, reference[0].Height, pf24bit);
      for (int frame : Visits(order, count)) {
        ASSERT_TRUE(reader.GetFrame(frame, target.get())) << frame;
        ASSERT_TRUE(SamePicture(*target, reference[static_cast<size_t>(frame)])) << "frame " << frame;
      }
      EXPECT_FALSE(reader.GetFrame(count, target.get()));
    }
  }
  EXPECT_TRUE(script.Log().empty());
}

// Stepping on decodes each packet once; a jump decodes no more than the
// run of its frame and the run before it.
TEST_F(AviFrameOrderTest, SteppingOnNeverDecodesFromTheKeyFrameAgain)
{
  for (const char* name : {"avi/mpeg4-bframes.avi", "avi/h264-pyramid.avi"}) {
    SCOPED_TRACE(name);
    AviFile file;
    ASSERT_EQ(file.Open(Fixture(name)), AviFile::Ok);
    const auto& chunks = file.StreamAt(0).Chunks;
    const int count = static_cast<int>(chunks.size());
    std::vector<int> keys;
    for (int c = 0; c < count; ++c)
      if (chunks[static_cast<size_t>(c)].Key)
        keys.push_back(c);
    ASSERT_GE(keys.size(), 3u);
    TBitmap picture;
    AviFrameSource forward(file, 0);
    for (int frame = 0; frame < count; ++frame)
      ASSERT_EQ(forward.Decode(frame, picture), AviFrameSource::Ok) << frame;
    EXPECT_EQ(forward.PacketsDecoded(), count);

    // The longest two neighbouring runs, and a little of the third that
    // brings the last pictures of a run out of the decoder.
    int longest = 0;
    keys.push_back(count);
    for (size_t k = 2; k < keys.size(); ++k)
      longest = std::max(longest, keys[k] - keys[k - 2]);
    for (int frame : Visits("random", count)) {
      AviFrameSource jump(file, 0);
      ASSERT_EQ(jump.Decode(frame, picture), AviFrameSource::Ok) << frame;
      EXPECT_LE(jump.PacketsDecoded(), longest + 4) << frame;
    }
  }
}

// A picture the decoder cannot make is reported, and never stands in for
// another: the frames around it keep their own pictures.
TEST_F(AviFrameOrderTest, AFrameThatCannotBeDecodedGivesTheMessage)
{
  const QString name = Fixture("avi/mpeg4-bframes.avi");
  const std::vector<ReferencePicture> reference = ReferenceDecode(name);
  // The third packet is the first B-frame, shown second; no picture refers to it.
  AviFile file;
  ASSERT_EQ(file.Open(name), AviFile::Ok);
  const AviChunkRef broken = file.StreamAt(0).Chunks[2];
  QByteArray bytes = ReadFileBytes(name);
  std::memset(bytes.data() + broken.Offset, 0, broken.Size);
  const QString damaged = TestTempDir() + "/order-damaged.avi";
  WriteFileBytes(damaged, bytes);

  TAviToBitmap reader;
  ASSERT_TRUE(reader.Open(damaged) && reader.OpenVideoStream());
  auto target = BlankBitmap(reference[0].Width, reference[0].Height, pf24bit);
  size_t boxes = 0;
  for (int round = 0; round < 2; ++round) {
    for (int frame : {0, 1, 2, 3}) {
      SCOPED_TRACE(frame);
      if (frame == 1) {
        script.Queue(DialogAnswer::Button(IDOK));
        EXPECT_FALSE(reader.GetFrame(1, target.get()));
        ASSERT_EQ(script.Log().size(), ++boxes);
        EXPECT_EQ(script.Log().back().Text, "Не удаётся загрузить отдельные кадры");
        continue;
      }
      ASSERT_TRUE(reader.GetFrame(frame, target.get()));
      EXPECT_TRUE(SamePicture(*target, reference[static_cast<size_t>(frame)]));
      EXPECT_EQ(script.Log().size(), boxes);
    }
  }
  EXPECT_TRUE(script.Errors().isEmpty());
}

} // namespace
