// Writing a TBitmap as a BMP file: its own format, bottom-up, uncompressed.
#include "platform/Bitmap.h"
#include "platform/BmpFormat.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"

#include <algorithm>
#include <vector>

using namespace BmpFormat;

void TBitmap::SaveToStream(TStream& stream)
{
  // An empty bitmap has no valid BMP form; like the class library, write nothing.
  if (Empty())
    return;

  const int bits = BitsPerPixel();
  const bool fields = FPixelFormat == pf16bit; // 5-6-5 needs masks; pf15bit is plain 16-bit BI_RGB
  const uint32_t masksSize = fields ? 12 : 0;
  const uint32_t tableEntries = bits <= 8 ? 1u << bits : 0;
  const uint64_t stride = static_cast<uint64_t>(BytesPerLine());
  const uint64_t imageSize = stride * static_cast<uint64_t>(FHeight);
  const uint64_t offBits = FileHeaderSize + InfoHeaderSize + masksSize + uint64_t{4} * tableEntries;
  const uint64_t fileSize = offBits + imageSize;
  if (fileSize > UINT32_MAX)
    throw EInvalidGraphic(QStringLiteral("The bitmap is too large to be saved as a BMP file"));

  std::vector<uint8_t> head(offBits, 0);
  uint8_t* p = head.data();
  p[0] = 'B';
  p[1] = 'M';
  PutU32(p + 2, static_cast<uint32_t>(fileSize));
  PutU32(p + 10, static_cast<uint32_t>(offBits));
  uint8_t* ih = p + FileHeaderSize;
  PutU32(ih, InfoHeaderSize);
  PutU32(ih + 4, static_cast<uint32_t>(FWidth));
  PutU32(ih + 8, static_cast<uint32_t>(FHeight)); // positive: bottom-up
  PutU16(ih + 12, 1);
  PutU16(ih + 14, static_cast<uint16_t>(bits));
  PutU32(ih + 16, fields ? BI_BITFIELDS : BI_RGB);
  PutU32(ih + 20, static_cast<uint32_t>(imageSize));
  PutU32(ih + 32, tableEntries);
  uint8_t* after = ih + InfoHeaderSize;
  if (fields) {
    PutU32(after, 0xF800);
    PutU32(after + 4, 0x07E0);
    PutU32(after + 8, 0x001F);
  }
  // The full table; a shorter one is padded with black so every index is defined.
  const size_t known = std::min<size_t>(FColorTable.size(), tableEntries);
  for (size_t i = 0; i < known; ++i) {
    uint8_t* e = after + masksSize + 4 * i;
    e[0] = FColorTable[i].rgbBlue;
    e[1] = FColorTable[i].rgbGreen;
    e[2] = FColorTable[i].rgbRed;
  }
  stream.WriteBuffer(head.data(), static_cast<int64_t>(head.size()));
  for (int y = FHeight - 1; y >= 0; --y)
    stream.WriteBuffer(ScanLine(y), static_cast<int64_t>(stride));
}
