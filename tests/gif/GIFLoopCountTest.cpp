// The looping block of a GIF read and written again: the file written keeps
// the loop count giflib reads in the file read, and gains none it lacks.
// (gifsicle, read by hand on the same files, agrees: what it reads in the
// file read it reads in the file written.)
#include "gif/GIFImage.h"
#include "tests/common/TestSupport.h"
#include "tests/gif/GIFTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// What giflib's dump (gifbuild -d) says of a file's looping: its "netscape
// loop" lines, empty when it finds no count.
QStringList GiflibLoopLines(const Bytes& gif, const QString& name)
{
  const QString path = TestTempDir() + "/" + name + ".gif";
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(gif.data()), static_cast<qint64>(gif.size()));
  file.close();
  QProcess dump;
  dump.setStandardInputFile(QProcess::nullDevice());
  dump.start(QStringLiteral("gifbuild"), {QStringLiteral("-d"), path});
  EXPECT_TRUE(dump.waitForFinished(30000));
  EXPECT_EQ(dump.exitStatus(), QProcess::NormalExit);
  QStringList lines;
  for (const QString& line : QString::fromLatin1(dump.readAllStandardOutput()).split(u'\n'))
    if (line.startsWith(QLatin1String("netscape loop")))
      lines << line.trimmed();
  return lines;
}

// Two frames of 2 x 2, the looping block given just before the first
// image (the second has a control block).
Bytes Animation(const Bytes& loopBlock)
{
  TGIFImage image;
  AddFrame(image, 2, 2, 2, Bytes{0, 1, 1, 0});
  AddControl(*AddFrame(image, 2, 2, 2, Bytes{1, 0, 0, 1}), 10);
  const Bytes plain = SaveBytes(image);
  // The frames begin after the header and the global table (none here).
  const size_t frames = 13 + ((plain[10] & 0x80) ? size_t{3} << ((plain[10] & 7) + 1) : 0);
  EXPECT_EQ(plain.at(frames), 0x2C);
  return Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(frames)) + loopBlock +
         Bytes(plain.begin() + static_cast<std::ptrdiff_t>(frames), plain.end());
}

bool Contains(const Bytes& data, const Bytes& part)
{
  return std::search(data.begin(), data.end(), part.begin(), part.end()) != data.end();
}

} // namespace

TEST(GIFLoopCount, AFileKeepsTheLoopCountGiflibReadsInItAndGainsNone)
{
  const Bytes netscape = Hex("21 FF 0B 4E 45 54 53 43 41 50 45 32 2E 30");
  const Bytes animexts = Hex("21 FF 0B 41 4E 49 4D 45 58 54 53 31 2E 30");
  struct TCase {
    const char* name;
    Bytes block;
    // The count giflib reads, and that this library takes as its loop.
    std::optional<int> giflib, loops;
    // Written back as it stands (else left out).
    bool kept = true;
  };
  const TCase cases[] = {
      {"a loop sub-block", netscape + Hex("03 01 05 00 00"), 5, 5},
      {"a loop sub-block of count 0", netscape + Hex("03 01 00 00 00"), 0, 0},
      {"no sub-block", netscape + Hex("00"), std::nullopt, std::nullopt},
      // giflib reads the count from the block after it, here the delay of a
      // control block: the file written says the same to it.
      {"no sub-block, a control block after it", netscape + Hex("00 21 F9 04 00 0A 00 00 00"), 10, std::nullopt},
      // Sub-blocks of a kind that is no loop count: giflib still reads one
      // in the first, browsers do not; kept as they stand, both keep theirs.
      {"a sub-block of id 0", netscape + Hex("03 00 05 00 00"), 5, std::nullopt},
      {"a sub-block of id 3", netscape + Hex("03 03 05 00 00"), 5, std::nullopt},
      {"a sub-block of id 4", netscape + Hex("03 04 06 00 00"), 6, std::nullopt},
      {"a sub-block of id 7", netscape + Hex("03 07 05 00 00"), 5, std::nullopt},
      {"a buffer size alone", netscape + Hex("05 02 00 10 00 00 00"), 4096, std::nullopt},
      {"a buffer sub-block too short", netscape + Hex("03 02 05 00 00"), 5, std::nullopt},
      {"id 0, then a loop sub-block", netscape + Hex("03 00 05 00 03 01 07 00 00"), 5, std::nullopt},
      // Loop sub-blocks longer than their count.
      {"a loop sub-block of 4 bytes", netscape + Hex("04 01 05 00 00 00"), 5, 5},
      {"a loop sub-block of 10 bytes", netscape + Hex("0A 01 05 00 00 00 00 00 00 00 00 00"), 5, 5},
      {"a loop sub-block of 11 bytes", netscape + Hex("0B 01 09 00 00 00 00 00 00 00 00 00 00"), 9, 9},
      {"id 9 (a loop by its low bits)", netscape + Hex("03 09 05 00 00"), 5, 5},
      {"two loop sub-blocks", netscape + Hex("03 01 06 00 03 01 08 00 00"), 6, 6},
      {"a loop and a buffer size", netscape + Hex("03 01 04 00 05 02 00 10 00 00 00"), 4, 4},
      // Too short for a count: no count anywhere, and none written.
      {"a loop sub-block of 2 bytes", netscape + Hex("02 01 05 00"), std::nullopt, std::nullopt, false},
      {"a loop sub-block of 2 bytes, then a whole one", netscape + Hex("02 01 05 03 01 07 00 00"), std::nullopt,
       std::nullopt, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = Animation(c.block);
    const QStringList read = GiflibLoopLines(file, QStringLiteral("read"));
    EXPECT_EQ(read, c.giflib ? QStringList{QStringLiteral("netscape loop %1").arg(*c.giflib)} : QStringList());

    TGIFImage image;
    LoadBytes(image, file);
    EXPECT_EQ(image.Images().GetCount(), 2);
    if (image.Images().GetCount() != 2)
      continue;
    const TGIFExtensionList& extensions = image.Images()[0]->Extensions();
    const TGIFAppExtNSLoop* loop = nullptr;
    for (int e = 0; e < extensions.GetCount(); ++e)
      if (const auto* found = dynamic_cast<const TGIFAppExtNSLoop*>(extensions[e]))
        loop = found;
    if (c.loops) {
      EXPECT_NE(loop, nullptr);
      EXPECT_EQ(loop ? loop->Loops() : -1, *c.loops);
    } else {
      EXPECT_EQ(loop, nullptr) << "taken as a loop of " << loop->Loops();
    }

    const Bytes saved = SaveBytes(image);
    EXPECT_EQ(GiflibLoopLines(saved, QStringLiteral("saved")), read);
    // As it stands, so other readers (which differ on the odd ones) find
    // what they found; or not at all.
    EXPECT_EQ(Contains(saved, c.block), c.kept) << HexText(saved);
    if (!c.kept) {
      EXPECT_FALSE(Contains(saved, netscape)) << HexText(saved);
    }
  }

  // A count set anew is written as the count alone.
  {
    TGIFImage image;
    LoadBytes(image, Animation(netscape + Hex("0A 01 05 00 00 00 00 00 00 00 00 00")));
    auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(image.Images()[0]->Extensions()[0]);
    ASSERT_NE(loop, nullptr);
    loop->SetLoops(3);
    const Bytes saved = SaveBytes(image);
    EXPECT_TRUE(Contains(saved, netscape + Hex("03 01 03 00 00"))) << HexText(saved);
    EXPECT_EQ(GiflibLoopLines(saved, QStringLiteral("set")), QStringList{QStringLiteral("netscape loop 3")});
  }

  // The other name of the block: giflib does not read it, so it has no
  // count to keep; a sub-block that is no loop is written back as it stands.
  for (const Bytes& block : {animexts + Hex("03 00 05 00 00"), animexts + Hex("03 01 05 00 00")}) {
    SCOPED_TRACE(HexText(block));
    TGIFImage image;
    LoadBytes(image, Animation(block));
    const Bytes saved = SaveBytes(image);
    EXPECT_TRUE(Contains(saved, block)) << HexText(saved);
    const bool isLoop = dynamic_cast<const TGIFAppExtNSLoop*>(image.Images()[0]->Extensions()[0]) != nullptr;
    EXPECT_EQ(isLoop, block[15] == 1);
  }
}
