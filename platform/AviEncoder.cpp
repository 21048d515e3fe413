/*
 * Chooses the encoder class for a stream from its FOURCC, holds the failure frame that tests set,
 * and spells a FOURCC as text.
 */
#include "platform/AviEncoder.h"

#include "platform/LibavEncoder.h"
#include "platform/Rle8Encoder.h"

#include <atomic>

namespace {
std::atomic<int> gFailAtFrame{0};
} // namespace

AviEncoder::Result AviEncoder::Create(const AviEncoderSettings& settings, const TBitmap& first,
                                      std::unique_ptr<AviEncoder>& out)
{
  if (IsRle8Handler(settings.Handler))
    return Rle8Encoder::Create(settings, first, out);
  return LibavEncoder::Create(settings, first, out);
}

void AviEncoder::FailAtFrameForTests(int frame) { gFailAtFrame = frame; }

// Read and cleared in one atomic step, so a number set once reaches a single caller and later ones
// get 0.
int AviEncoder::TakeFailAtFrame() { return gFailAtFrame.exchange(0); }

QString FourCCText(uint32_t fourcc)
{
  QString text;
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first: 0x47504A4D gives 4D, 4A, 50, 47, which reads "MJPG".
    const char c = static_cast<char>((fourcc >> (8 * i)) & 0xFF);
    text += QChar::fromLatin1(c >= 32 && c < 127 ? c : '?');
  }
  return text;
}
