#include "platform/Rle8Encoder.h"

#include "platform/Bitmap.h"
#include "platform/RiffReader.h"

namespace {

void Put32(uint8_t* p, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// How many bytes from `at` equal row[at], at most 255.
int RunLength(const uint8_t* row, int at, int width)
{
  int n = 1;
  while (at + n < width && n < 255 && row[at + n] == row[at])
    ++n;
  return n;
}

} // namespace

bool IsRle8Handler(uint32_t handler)
{
  const uint32_t upper = handler & 0xDFDFDFDFu;
  return upper == MakeFourCC('M', 'R', 'L', 'E') || upper == (MakeFourCC('R', 'L', 'E', ' ') & 0xDFDFDFDFu) ||
         handler == MakeFourCC('R', 'L', 'E', '8') || handler == MakeFourCC('r', 'l', 'e', '8');
}

void Rle8EncodeRow(const uint8_t* row, int width, std::vector<uint8_t>& out)
{
  int i = 0;
  while (i < width) {
    const int run = RunLength(row, i, width);
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // A stretch of differing bytes ends where a run of three begins.
    int end = i + 1;
    while (end < width && end - i < 255 && RunLength(row, end, width) < 3)
      ++end;
    const int count = end - i;
    if (count < 3) {
      // Absolute runs start at three; shorter ones go as single runs.
      for (int k = i; k < end; ++k) {
        out.push_back(1);
        out.push_back(row[k]);
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(count));
      out.insert(out.end(), row + i, row + end);
      if (count & 1)
        out.push_back(0);
    }
    i = end;
  }
}

AviEncoder::Result Rle8Encoder::Create(const AviEncoderSettings& settings, const TBitmap& first,
                                       std::unique_ptr<AviEncoder>& out)
{
  if (first.PixelFormat() != pf8bit)
    return Result::Refused;
  auto encoder = std::make_unique<Rle8Encoder>();
  encoder->FHandler = settings.Handler;
  const auto& table = first.ColorTable();
  std::vector<uint8_t> format(40 + 4 * table.size(), 0);
  uint8_t* h = format.data();
  Put32(h + 0, 40);
  Put32(h + 4, static_cast<uint32_t>(first.Width()));
  Put32(h + 8, static_cast<uint32_t>(first.Height()));
  h[12] = 1;
  h[14] = 8;
  Put32(h + 16, 1); // BI_RLE8
  Put32(h + 20, static_cast<uint32_t>(first.BytesPerLine()) * static_cast<uint32_t>(first.Height()));
  Put32(h + 32, static_cast<uint32_t>(table.size()));
  for (size_t i = 0; i < table.size(); ++i) {
    h[40 + 4 * i] = table[i].rgbBlue;
    h[41 + 4 * i] = table[i].rgbGreen;
    h[42 + 4 * i] = table[i].rgbRed;
  }
  encoder->FFormat = std::move(format);
  encoder->FFailAt = TakeFailAtFrame();
  out = std::move(encoder);
  return Result::Ok;
}

bool Rle8Encoder::Encode(const TBitmap& frame, const AviPacketSink& sink)
{
  if (++FFrames == FFailAt || frame.PixelFormat() != pf8bit)
    return false;
  FBuffer.clear();
  const int height = frame.Height();
  for (int y = height - 1; y >= 0; --y) {
    Rle8EncodeRow(frame.ScanLine(y), frame.Width(), FBuffer);
    FBuffer.push_back(0);
    FBuffer.push_back(0);
  }
  // Readers take a frame exactly as long as the uncompressed rows for
  // uncompressed rows: such a frame keeps the end of line after its last
  // row (still valid, and two bytes longer); any other ends its last row
  // with the end of the picture.
  const size_t rawSize = static_cast<size_t>((frame.Width() * 8 + 31) / 32 * 4) * static_cast<size_t>(height);
  if (!FBuffer.empty() && FBuffer.size() != rawSize)
    FBuffer.resize(FBuffer.size() - 2);
  FBuffer.push_back(0);
  FBuffer.push_back(1);
  return sink(FBuffer.data(), FBuffer.size(), true);
}
