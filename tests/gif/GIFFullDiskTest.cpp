// The GIF library's own save on a full disk names the file and the cause,
// and the file that was there stays.
#include "gif/GIFImage.h"
#include "platform/Texts.h"
#include "tests/common/FullDiskStream.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

TEST(GIFFullDisk, SaveToFileNamesTheFileAndTheCause)
{
  TGIFImage image;
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->ColorMap()->Add(clBlack);
  frame->ColorMap()->Add(clWhite);
  frame->SetBounds(3, 64);
  frame->SetBounds(4, 64);
  image.Add(std::move(frame));
  const QString path = TestTempDir() + QStringLiteral("/full-disk.gif");
  WriteFileBytes(path, "old");
  const QString message = FullDiskWriteError(20, [&] { image.SaveToFile(path); });
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
  EXPECT_TRUE(message.contains(Txt("FileReasonDiskFull"))) << message.toStdString();
  EXPECT_EQ(ReadFileBytes(path), QByteArray("old"));
}
