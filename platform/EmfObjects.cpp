#include "platform/EmfState.h"

#include "platform/Bitmap.h"
#include "platform/DibImage.h"
#include "platform/Exceptions.h"

#include <vector>

namespace EmfPlayer {

using WmfPlayer::ColorRef;

WmfObject ReadPen(const Record& r)
{
  // ihPen, then the LOGPEN: style, width as a point, colour.
  WmfPen pen;
  pen.style = r.U(12);
  pen.width = r.I(16);
  pen.color = ColorRef(r.U(24));
  return pen;
}

WmfObject ReadExtPen(const Record& r)
{
  // ihPen, the pattern bitmap's offsets and sizes, then the LOGPEN32: style,
  // width, brush style, colour.
  WmfPen pen;
  pen.style = r.U(28);
  pen.width = r.I(32);
  pen.color = ColorRef(r.U(40));
  if (r.U(36) == 1) // BS_NULL
    pen.style = (pen.style & ~0x0Fu) | 5;
  return pen;
}

WmfObject ReadBrush(const Record& r)
{
  WmfBrush brush;
  brush.style = r.U(12);
  brush.color = ColorRef(r.U(16));
  brush.hatch = r.U(20);
  return brush;
}

WmfObject ReadDibBrush(const Record& r)
{
  // ihBrush, usage, then the bitmap's offsets and sizes.
  WmfBrush brush;
  brush.style = 5; // BS_DIBPATTERN
  bool bottomUp = false;
  if (!ReadDib(r, r.U(16), r.U(20), r.U(24), r.U(28), brush.pattern, bottomUp)) {
    brush.style = 0; // an unreadable pattern paints in the default colour
    brush.color = Qt::black;
  }
  return brush;
}

WmfObject ReadFont(const Record& r)
{
  // ihFont, then the LOGFONTW.
  constexpr size_t at = 12;
  WmfFont font;
  font.height = r.I(at);
  font.width = r.I(at + 4);
  font.escapement = r.I(at + 8);
  font.weight = r.I(at + 16);
  const auto byteAt = [&](size_t i) -> uint8_t { return i < r.size ? r.p[i] : 0; };
  font.italic = byteAt(at + 20) != 0;
  font.underline = byteAt(at + 21) != 0;
  font.strikeOut = byteAt(at + 22) != 0;
  font.charSet = byteAt(at + 23);
  for (size_t i = 0; i < 32; ++i) {
    const auto c = static_cast<uint16_t>(r.S(at + 28 + 2 * i));
    if (c == 0 || !r.Fits(at + 28 + 2 * i, 1, 2))
      break;
    font.face.append(QChar(c));
  }
  return font;
}

WmfObject StockObject(uint32_t index)
{
  const auto solid = [](QColor c) {
    WmfBrush b;
    b.color = c;
    return b;
  };
  const auto pen = [](QColor c, unsigned style) {
    WmfPen p;
    p.color = c;
    p.style = style;
    return p;
  };
  switch (index) {
  case 0: return solid(Qt::white);
  case 1: return solid(QColor(0xC0, 0xC0, 0xC0));
  case 2: return solid(QColor(0x80, 0x80, 0x80));
  case 3: return solid(QColor(0x40, 0x40, 0x40));
  case 4: return solid(Qt::black);
  case 5: {
    WmfBrush b;
    b.style = 1; // BS_NULL
    return b;
  }
  case 6: return pen(Qt::white, 0);
  case 7: return pen(Qt::black, 0);
  case 8: return pen(Qt::black, 5); // PS_NULL
  case 10:
  case 11:
  case 12:
  case 13:
  case 14:
  case 16:
  case 17: return WmfFont{};
  default: return std::monostate{};
  }
}

bool ReadDib(const Record& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, QImage& out,
             bool& bottomUp)
{
  if (cbBmi < 12 || !r.Fits(offBmi, cbBmi, 1) || !r.Fits(offBits, cbBits, 1))
    return false;
  // The reader takes the header, colours and rows together.
  // A header block with room to spare ends where the colours do.
  const size_t used = DibImage::BitsOffset(r.p + offBmi, cbBmi);
  const size_t headerBytes = used > 0 && used < cbBmi ? used : cbBmi;
  std::vector<uint8_t> dib(r.p + offBmi, r.p + offBmi + headerBytes);
  dib.insert(dib.end(), r.p + offBits, r.p + offBits + cbBits);
  try {
    TBitmap bitmap;
    DibImage::Load(dib.data(), dib.size(), bitmap);
    out = bitmap.ToImage();
  } catch (const EInvalidGraphic&) {
    return false; // a bad embedded bitmap leaves its place empty, as playback does
  }
  bottomUp = BmpFormat::GetU32(dib.data()) != BmpFormat::CoreHeaderSize && BmpFormat::GetI32(dib.data() + 8) > 0;
  return !out.isNull();
}

} // namespace EmfPlayer
