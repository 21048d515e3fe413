// A save that finds the disk full names the file and the cause, and leaves
// the file that was there as it was.
#include "platform/Bitmap.h"
#include "platform/Exceptions.h"
#include "platform/ReplacingFile.h"
#include "platform/Streams.h"
#include "platform/Texts.h"
#include "tests/common/FullDiskStream.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <memory>

namespace {

// One way of saving a file, with a name for the failure trace. Save must write to the path it is
// given, as the test looks for that path in the message.
struct Saver {
  const char* Name;
  std::function<void(const QString& path)> Save;
};

// Every saver writes far more than the 100 passed to FullDiskWriteError: 4096 bytes from the
// streams, and 40 * 30 * 3 = 3600 bytes of pixels from the bitmap.
const Saver kSavers[] = {
    {"memory stream",
     [](const QString& path) {
       TMemoryStream m;
       m.SetSize(4096);
       m.SaveToFile(path);
     }},
    {"bitmap (a saved frame)",
     [](const QString& path) {
       TBitmap bitmap;
       bitmap.SetPixelFormat(pf24bit);
       bitmap.SetSize(40, 30);
       bitmap.SaveToFile(path);
     }},
    {"stream writer", [](const QString& path) {
       SaveFileReplacing(path, [](TStream& s) {
         const QByteArray bytes(4096, 'n');
         s.WriteBuffer(bytes.constData(), bytes.size());
       });
     }}};

} // namespace

TEST(FullDiskSave, TheMessageNamesTheFileAndTheCauseAndTheOldFileStays)
{
  const QString dir = TestTempDir() + QStringLiteral("/full-disk/");
  // Remains of an earlier run would upset the directory listing below, which must hold exactly one
  // file.
  QDir(dir).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(dir));
  for (const Saver& saver : kSavers) {
    SCOPED_TRACE(saver.Name);
    const QString path = dir + QStringLiteral("frame.bmp");
    // Written anew for each saver, so a file damaged by one does not count against the next.
    WriteFileBytes(path, "old");
    const QString message = FullDiskWriteError(100, [&] { saver.Save(path); });
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(Txt("FileReasonDiskFull"))) << message.toStdString();
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old"));
    // Hidden entries are listed as well, so a temporary file left behind under a dotted name is
    // found too.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("frame.bmp")});
  }
}
