#pragma once

// What the create command's tests share: a main window with a project of
// solid frames, a folder of the test's own, and readers of the GIF bytes.
#include "frames/FrameModel.h"
#include "platform/Streams.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/FullDiskStream.h"
#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QDir>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

// A 24-bit bitmap of one colour (a TColor: 0x00BBGGRR).
inline std::unique_ptr<TBitmap> SolidBitmap(int width, int height, TColor colour)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = bitmap->ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(colour >> 16);
      p[1] = static_cast<uint8_t>(colour >> 8);
      p[2] = static_cast<uint8_t>(colour);
    }
  return bitmap;
}

inline TFrameRecord SolidFrame(int width, int height, TColor colour, uint16_t delay = 100, MYRECT rect = {})
{
  TFrameRecord frame;
  frame.FrameBitmap = SolidBitmap(width, height, colour);
  frame.SourceBitmap = std::make_unique<TFrameSource>(SolidBitmap(width, height, colour));
  frame.FileName = "frame.bmp";
  frame.Delay = delay;
  frame.FrameRect = rect.Width ? rect : MYRECT{0, 0, width, height};
  return frame;
}

class CreateTest : public MainFormTest {
protected:
  void SetUp() override
  {
    dir = TestTempDir() + "/create-" +
          QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  // A project of the type (0 AVI, 1 GIF) and size, no frames, both
  // options dialogs off.
  TAVIForm& MakeProject(int type, int width, int height, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    form.FOutputType = type;
    form.FFrameWidth = width;
    form.FFrameHeight = height;
    form.FAviOptionsWidth = width;
    form.FAviOptionsHeight = height;
    form.FAviPixelFormat = pf24bit;
    form.FShowAviOptions = false;
    form.FShowAnimGifOptions = false;
    form.FGifViewerApp.clear();
    form.FAviPlayerApp.clear();
    return form;
  }

  QString Path(const QString& name) const { return dir + "/" + name; }

  QString dir;
};

// The delays of the graphic control extensions (21 F9 04 ...), in order.
inline std::vector<int> GifDelays(const QByteArray& gif)
{
  std::vector<int> delays;
  for (qsizetype at = gif.indexOf(QByteArray("\x21\xF9\x04", 3)); at >= 0;
       at = gif.indexOf(QByteArray("\x21\xF9\x04", 3), at + 1))
    delays.push_back(static_cast<uint8_t>(gif[at + 4]) | static_cast<uint8_t>(gif[at + 5]) << 8);
  return delays;
}

// The offsets of the image descriptors, found by walking the blocks.
inline std::vector<qsizetype> GifDescriptors(const QByteArray& gif)
{
  std::vector<qsizetype> found;
  if (gif.size() < 13)
    return found;
  const uint8_t packed = static_cast<uint8_t>(gif[10]);
  qsizetype at = 13 + ((packed & 0x80) ? 3 * (2 << (packed & 7)) : 0);
  auto skipSubBlocks = [&](qsizetype pos) {
    while (pos < gif.size() && gif[pos] != 0)
      pos += 1 + static_cast<uint8_t>(gif[pos]);
    return pos + 1;
  };
  while (at < gif.size()) {
    const uint8_t kind = static_cast<uint8_t>(gif[at]);
    if (kind == 0x21) {
      at = skipSubBlocks(at + 2);
    } else if (kind == 0x2C) {
      found.push_back(at);
      const uint8_t local = static_cast<uint8_t>(gif[at + 9]);
      at += 10 + ((local & 0x80) ? 3 * (2 << (local & 7)) : 0);
      at = skipSubBlocks(at + 1);
    } else {
      break;
    }
  }
  return found;
}

inline int U16At(const QByteArray& b, qsizetype at)
{
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

