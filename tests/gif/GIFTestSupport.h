#pragma once

#include "gif/GIFAppExtensions.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "platform/Streams.h"
#include "tests/common/GraphicTestSupport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes Hex(const char* text);
inline Bytes operator+(Bytes a, const Bytes& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::string HexText(const Bytes& bytes);

// A frame of the given size with a local table of `colors` grey levels and
// the given pixels (row by row), appended to the image.
TGIFSubImage* AddFrame(TGIFImage& image, int width, int height, int colors, const Bytes& pixels,
                       bool interlaced = false);


// Records the warnings an image issues.
struct WarningLog {
  explicit WarningLog(TGIFImage& image);
  ~WarningLog();
  WarningLog(const WarningLog&) = delete;
  WarningLog& operator=(const WarningLog&) = delete;
  TGIFImage& image;
  QStringList messages;
  bool Contains(const char* message) const { return messages.contains(QString::fromLatin1(message)); }
};

Bytes FramePixels(const TGIFSubImage& frame);

// A pf24bit bitmap of the colours, row by row.
std::unique_ptr<TBitmap> MakeBitmap24(int width, int height, const std::vector<TColor>& pixels);
// A pf24bit bitmap of one colour: a surface to draw on.
std::unique_ptr<TBitmap> SolidBitmap24(int width, int height, TColor color = clBlack);
// A frame at (left, top) with a local table of the colours and the given
// pixels (row by row), appended to the image.
TGIFSubImage* AddColorFrame(TGIFImage& image, int left, int top, int width, int height,
                            const std::vector<TColor>& colors, const Bytes& pixels);
// The colour each pixel shows through the frame's active table, row by row.
std::vector<TColor> FrameColors(const TGIFSubImage& frame);
// Every pixel colour of the bitmap, row by row.
std::vector<TColor> BitmapColors(const TBitmap& bitmap);
// The colours of a table.
std::vector<TColor> MapColors(const TGIFColorMap& map);
// Gives the frame a graphic control extension; answers it.
TGIFGraphicControlExtension* AddControl(TGIFSubImage& frame, uint16_t delay, int transparentIndex = -1,
                                        TDisposalMethod disposal = dmNone);
