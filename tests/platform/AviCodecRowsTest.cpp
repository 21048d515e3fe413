// A decoded picture turned into 24-bit rows touches nothing past each row's
// width * 3 bytes, at the widths where libswscale's vector code writes
// whole blocks past a row's end (8 more than a multiple of 16).
#include "platform/AvHandles.h"
#include "platform/AviCodec.h"
#include "platform/AviDemuxer.h"
#include "platform/AviFile.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(AviCodecRows, NothingIsWrittenPastTheRows)
{
  for (const char* name : {"avi/w40-h264.avi", "avi/w40-h264-422.avi", "avi/w40-mpeg4.avi", "avi/w40-mjpg.avi"}) {
    SCOPED_TRACE(name);
    AviFile file;
    ASSERT_EQ(file.Open(QString::fromStdString(TestDataPath(name))), AviFile::Ok);
    auto codec = AviCodec::Create(file.StreamAt(0).Format);
    ASSERT_TRUE(codec);
    auto demuxer = AviDemuxer::Open(QString::fromStdString(TestDataPath(name)));
    ASSERT_TRUE(demuxer);
    AvPacketPtr packet(av_packet_alloc());
    ASSERT_TRUE(packet);
    int got = 0;
    int64_t stamp = -1;
    while (got == 0 && demuxer->Read(packet.get())) {
      codec->Send(packet->data, static_cast<size_t>(packet->size), packet->dts);
      av_packet_unref(packet.get());
      got = codec->Next(stamp);
    }
    if (got == 0) {
      codec->Send(nullptr, 0);
      got = codec->Next(stamp);
    }
    ASSERT_EQ(got, 1);
    constexpr int kWidth = 40, kHeight = 24, kGuard = 64;
    // Rows packed end to end, then guard bytes: an overrun lands in the
    // next row (caught by the second pass) or in the guard.
    std::vector<uint8_t> rows(kWidth * 3 * kHeight + kGuard, 0xA5);
    ASSERT_TRUE(codec->ConvertRows(rows.data(), kWidth * 3, kWidth, kHeight));
    for (int i = 0; i < kGuard; ++i)
      ASSERT_EQ(rows[kWidth * 3 * kHeight + i], 0xA5) << "byte " << i << " past the last row";
    const std::vector<uint8_t> packed = rows;
    // Every other row apart: the bytes between rows stay as they were.
    std::vector<uint8_t> spaced(kWidth * 6 * kHeight + kGuard, 0x5A);
    ASSERT_TRUE(codec->ConvertRows(spaced.data(), kWidth * 6, kWidth, kHeight));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * 3; ++x) {
        ASSERT_EQ(spaced[y * kWidth * 6 + x], packed[y * kWidth * 3 + x]);
        ASSERT_EQ(spaced[y * kWidth * 6 + kWidth * 3 + x], 0x5A) << "row " << y;
      }
  }
}

} // namespace
