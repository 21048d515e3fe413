/*
 * Checks how LoadPictureFile picks a decoder by the file's extension and what it reports back. A
 * load ends in one of four ways: true with a picture, true with the bitmap untouched for an
 * extension it does not handle, false after one error box, or EFOpenError when the file cannot be
 * opened. The fixture wraps the function in a method of the same name that answers the box and
 * adds its text to a shared list. Tests that load several files clear that list before counting.
 * Most inputs are small pictures built or damaged in memory and written under a chosen name, so
 * extension and content can be made to disagree.
 */
#include "frames/PictureLoader.h"

#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <clocale>
#include <memory>
#include <random>
#include <vector>

namespace {

struct Box {
  QString text, caption;
};

// Test fixture that holds the folder, the recorded boxes and the makers of sample pictures.
// GoogleTest creates a new object for each test, so the list of boxes starts empty.
class PictureLoaderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    SetEdition(Edition::Russian);
    dir = TestTempDir() + "/loader";
    QDir().mkpath(dir);
  }
  void TearDown() override
  {
    // The edition is shared by the whole program, so a test that switched to English must not
    // leave it that way for the next one.
    SetEdition(Edition::Russian);
  }

  QString Path(const QString& name) const { return dir + "/" + name; }

  // Loads through the picture loader, answering its error box (if it asks)
  // with OK and noting the box's text and caption.
  bool LoadPictureFile(const QString& path, TBitmap& bmp)
  {
    DialogScript script;
    // Queued before the load, because the box waits for its answer inside the call.
    script.Queue(DialogAnswer::Button(IDOK));
    // Used on both ways out, so that tests can also check that no box opened before an exception.
    const auto record = [&] {
      for (const DialogRecord& r : script.Log())
        boxes.push_back({r.Text, r.Caption});
      // When no box opened, the queued OK is still waiting and has to be dropped.
      script.DiscardAnswers();
    };
    try {
      // The leading :: is needed: without it this method would call itself without end.
      const bool ok = ::LoadPictureFile(path, bmp);
      record();
      return ok;
    } catch (...) {
      record();
      // Passes on the same exception, so a test can check its type.
      throw;
    }
  }

  // Returns the full path, so that writing and loading fit into one expression.
  QString WriteBytes(const QString& name, const QByteArray& bytes) const
  {
    WriteFileBytes(Path(name), bytes);
    return Path(name);
  }
  QByteArray Fixture(const char* name) const { return ReadFileBytes(QString::fromStdString(TestDataPath(name))); }

  // A 40 x 30 colour photo: red left half, blue right half.
  QByteArray Jpeg() const
  {
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        image.setPixel(x, y, x < 20 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QString path = Path("source.jpg");
    EXPECT_TRUE(image.save(path, "JPEG", 95));
    return ReadFileBytes(path);
  }
  // A 16 x 8 BMP of 8 bits a pixel with a grey ramp palette.
  QByteArray Bmp8() const
  {
    TBitmap bmp;
    bmp.SetPixelFormat(pf8bit);
    bmp.SetSize(16, 8);
    std::vector<TRGBQuad> table;
    // The fields run blue, green, red, so entry i has blue and green i and red 255 - i. Entry 16
    // is therefore RGB(239, 16, 16).
    for (int i = 0; i < 256; ++i)
      table.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 0});
    bmp.SetColorTable(table);
    // Column x holds palette index x * 16. The last column gives 15 * 16 = 240, which still fits
    // in a byte.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        bmp.ScanLine(y)[x] = static_cast<uint8_t>(x * 16);
    TMemoryStream stream;
    bmp.SaveToStream(stream);
    // QByteArray copies the bytes, so the result outlives the stream they come from.
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), static_cast<qsizetype>(stream.Size()));
  }
  QByteArray Png() const
  {
    QImage image(10, 12, QImage::Format_ARGB32);
    image.fill(qRgba(0, 200, 0, 255));
    const QString path = Path("source.png");
    EXPECT_TRUE(image.save(path, "PNG"));
    return ReadFileBytes(path);
  }

  QString dir;
  // Grows with each load in a test; the wrapper adds to it and does not clear it.
  std::vector<Box> boxes;
};

} // namespace

TEST_F(PictureLoaderTest, JpegExtensionsInAnyCaseLoadAsTrueColour)
{
  const QByteArray jpeg = Jpeg();
  // The last name has a dot in its folder as well, so the extension must be taken from the file
  // name alone.
  for (const char* name : {"PHOTO.JPG", "photo.Jpeg", "photo.jpg", "my.pictures/photo.jpeg"}) {
    QDir().mkpath(Path("my.pictures"));
    const QString path = WriteBytes(QString::fromLatin1(name), jpeg);
    TBitmap bmp;
    EXPECT_TRUE(LoadPictureFile(path, bmp)) << name;
    EXPECT_EQ(bmp.Width(), 40);
    EXPECT_EQ(bmp.Height(), 30);
    EXPECT_EQ(bmp.PixelFormat(), pf24bit);
    // JPEG loses exact values, so the test asks for more than 240 instead of 255. Columns 5 and 35
    // lie well away from the colour edge at 20, where the halves can blend.
    EXPECT_GT(GetRValue(bmp.PixelColor(5, 15)), 240);
    EXPECT_GT(GetBValue(bmp.PixelColor(35, 15)), 240);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictureLoaderTest, ExtensionsAreComparedInAsciiWhateverTheLocale)
{
  // In a Turkish locale "ICO" lower-cases to a dotless i; the comparison must not care.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that the pointer refers to.
  const std::string saved = old ? old : "C";
  std::setlocale(LC_ALL, "tr_TR.UTF-8");
  const QString path = WriteBytes("SHIELD.ICO", Fixture("frames/multi.ico"));
  TBitmap bmp;
  EXPECT_TRUE(LoadPictureFile(path, bmp));
  EXPECT_EQ(bmp.Width(), 32);
  // The locale belongs to the whole process, so later tests would otherwise run in Turkish.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(PictureLoaderTest, WrongDataGivesTheBoxOfTheExpectedFormat)
{
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* text;
  };
  const QByteArray bmp = Bmp8();
  const QByteArray text = "this is a text file\n";
  // Content never rescues a wrong name: a valid BMP called a.jpg is refused as JPG. EMF and WMF
  // share one text, and an empty file counts as wrong data, not as a missing file.
  const Case cases[] = {
      {"a.jpg", bmp, "Это не JPG."},      {"t.png", text, "Это не PNG."},       {"t.bmp", text, "Это не BMP."},
      {"t.emf", text, "Это не EMF. or WMF"}, {"t.WMF", bmp, "Это не EMF. or WMF"}, {"t.ico", text, "Это не ICO."},
      {"empty.jpeg", QByteArray(), "Это не JPG."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    TBitmap out;
    EXPECT_FALSE(LoadPictureFile(WriteBytes(QString::fromLatin1(c.name), c.bytes), out)) << c.name;
    // Exactly one box for each load. This must stop the test on failure, since the next lines read
    // the first entry.
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(boxes[0].caption, QString::fromUtf8("Ошибка"));
  }
}

TEST_F(PictureLoaderTest, EnglishEditionSaysItInEnglish)
{
  SetEdition(Edition::English);
  TBitmap out;
  EXPECT_FALSE(LoadPictureFile(WriteBytes("a.jpg", Bmp8()), out));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("This file is not JPG."));
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Error"));
}

TEST_F(PictureLoaderTest, UnknownExtensionsLeaveTheBitmapAlone)
{
  // The result is true for these although nothing is loaded, so true alone does not mean there is
  // a picture. In the last name the dot belongs to the folder, and the file itself has no
  // extension.
  for (const char* name : {"x.jpe", "x.tif", "noextension", "anim.gif", "dir.bmp/file"}) {
    if (QString::fromLatin1(name).contains('/'))
      QDir().mkpath(Path("dir.bmp"));
    const QString path = WriteBytes(QString::fromLatin1(name), Bmp8());
    TBitmap bmp;
    // The file holds a 16 x 8 picture, so a size of 3 x 2 after the call proves that it was not
    // read in.
    bmp.SetSize(3, 2);
    EXPECT_TRUE(LoadPictureFile(path, bmp)) << name;
    EXPECT_EQ(bmp.Width(), 3) << name;
    EXPECT_EQ(bmp.Height(), 2) << name;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictureLoaderTest, MissingFileRaisesTheFileErrorWithoutABox)
{
  for (const char* name : {"gone.bmp", "gone.jpg", "gone.png", "gone.ico", "gone.emf"}) {
    TBitmap bmp;
    bmp.SetSize(3, 2);
    EXPECT_THROW(LoadPictureFile(Path(QString::fromLatin1(name)), bmp), EFOpenError) << name;
    // The old size shows that a failed open leaves the caller's bitmap as it was.
    EXPECT_EQ(bmp.Width(), 3);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictureLoaderTest, EachFormatKeepsWhatItsDecoderGives)
{
  {
    TBitmap bmp;
    EXPECT_TRUE(LoadPictureFile(WriteBytes("grey.bmp", Bmp8()), bmp));
    // The BMP keeps its 8 bits and its palette, unlike the JPEG, which arrives as 24 bits.
    EXPECT_EQ(bmp.PixelFormat(), pf8bit);
    ASSERT_EQ(bmp.ColorTable().size(), 256u);
    EXPECT_EQ(bmp.ColorTable()[16].rgbRed, 239);
    // Column 1 holds index 1 * 16 = 16, and entry 16 has red 255 - 16 = 239.
    EXPECT_EQ(bmp.PixelColor(1, 0), RGB(239, 16, 16));
  }
  {
    TBitmap bmp;
    EXPECT_TRUE(LoadPictureFile(WriteBytes("green.png", Png()), bmp));
    EXPECT_EQ(bmp.Width(), 10);
    EXPECT_EQ(bmp.Height(), 12);
    EXPECT_EQ(bmp.PixelColor(3, 3), RGB(0, 200, 0));
  }
  {
    TBitmap bmp;
    EXPECT_TRUE(LoadPictureFile(WriteBytes("icon.ico", Fixture("frames/multi.ico")), bmp));
    EXPECT_EQ(bmp.Width(), 32);
    EXPECT_EQ(bmp.Height(), 32);
    EXPECT_EQ(bmp.PixelColor(16, 16), clRed);
    EXPECT_EQ(bmp.PixelColor(3, 16), clWhite); // transparent: the white field shows
  }
  for (const char* name : {"frames/shapes.emf", "frames/shapes.wmf"}) {
    TBitmap bmp;
    // Cuts off the seven characters of "frames/", leaving a name such as shapes.emf.
    const QString file = QString::fromLatin1(name).mid(7);
    EXPECT_TRUE(LoadPictureFile(WriteBytes(file, Fixture(name)), bmp)) << name;
    EXPECT_EQ(bmp.Width(), 192);
    EXPECT_EQ(bmp.Height(), 144);
    EXPECT_EQ(bmp.PixelColor(50, 35), clRed);
    EXPECT_EQ(bmp.PixelColor(150, 40), clBlue);
    // The last column and row of the 192 x 144 picture, where the white ground shows.
    EXPECT_EQ(bmp.PixelColor(191, 143), clWhite);
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictureLoaderTest, PicturesWithoutPixelsAreDecodingFailures)
{
  // A placeable metafile whose box is empty, and a BMP of 0 x 5 pixels.
  QByteArray wmf = Fixture("frames/shapes.wmf");
  wmf[10] = 0; // right = left
  wmf[11] = 0;
  uint16_t sum = 0;
  // The header's checksum is the XOR of its first ten 16-bit words, low byte first, and is stored
  // in bytes 20 and 21. It is worked out again after the change, so that the empty box and not a
  // bad checksum is what the loader meets.
  for (int i = 0; i < 10; ++i)
    sum ^= static_cast<uint16_t>(static_cast<uint8_t>(wmf[2 * i]) | (static_cast<uint8_t>(wmf[2 * i + 1]) << 8));
  wmf[20] = static_cast<char>(sum & 0xFF);
  wmf[21] = static_cast<char>(sum >> 8);
  QByteArray bmp = Bmp8();
  // Bytes 18 to 21 are the width field of the BMP header. The height that follows stays as Bmp8
  // wrote it.
  bmp[18] = bmp[19] = bmp[20] = bmp[21] = 0; // width 0
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* text;
  } cases[] = {{"flat.wmf", wmf, "Это не EMF. or WMF"}, {"thin.bmp", bmp, "Это не BMP."}};
  for (const Case& c : cases) {
    boxes.clear();
    TBitmap out;
    EXPECT_FALSE(LoadPictureFile(WriteBytes(QString::fromLatin1(c.name), c.bytes), out)) << c.name;
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
  }
}

TEST_F(PictureLoaderTest, TruncatedFilesOfEveryFormatGiveTheBox)
{
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"cut.jpg", Jpeg()},
               {"cut.png", Png()},
               {"cut.bmp", Bmp8()},
               {"cut.ico", Fixture("frames/multi.ico")},
               {"cut.emf", Fixture("frames/shapes.emf")},
               {"cut.wmf", Fixture("frames/shapes.wmf")}};
  for (const Case& c : cases)
    for (double part : {0.0, 0.1, 0.5, 0.9}) {
      // A JPEG cut inside its picture data still decodes, grey below the cut, as
      // the JPEG library does; cut inside its headers it does not.
      if (QString::fromLatin1(c.name).endsWith(".jpg") && part > 0.1)
        continue;
      // The small PNG's last tenth is its end chunk alone: with every pixel
      // there, the PNG reader keeps the picture.
      if (QString::fromLatin1(c.name).endsWith(".png") && part > 0.5)
        continue;
      boxes.clear();
      TBitmap out;
      // The length is rounded down, and part 0.0 gives an empty file, so each format is also tried
      // with no data.
      const QByteArray cut = c.bytes.left(static_cast<qsizetype>(c.bytes.size() * part));
      EXPECT_FALSE(LoadPictureFile(WriteBytes(QString::fromLatin1(c.name), cut), out)) << c.name << " " << part;
      EXPECT_EQ(boxes.size(), 1u) << c.name << " " << part;
    }
}

TEST_F(PictureLoaderTest, FoldersNamedAsPicturesRaiseTheFileError)
{
  for (const char* name : {"x.png", "x.jpg", "x.emf", "x.wmf", "x.bmp", "x.ico"}) {
    // Must succeed, or the load would only repeat the case of a missing file.
    ASSERT_TRUE(QDir().mkpath(Path(QString::fromLatin1(name))));
    TBitmap bmp;
    bmp.SetSize(3, 2);
    EXPECT_THROW(LoadPictureFile(Path(QString::fromLatin1(name)), bmp), EFOpenError) << name;
    EXPECT_EQ(bmp.Width(), 3) << name;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PictureLoaderTest, PicturesTooLargeSaySoInTheirEdition)
{
  // A BMP header of 40000 x 40000 at 24 bits, without its pixels.
  QByteArray bmp(54, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  // Writes the value low byte first, as BMP headers need it: 40000 is 0x9C40 and becomes 40 9C 00
  // 00.
  const auto put32 = [&](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // Offset of the pixels, right after the 54 bytes of headers. The next three calls write the info
  // header's size, the width and the height.
  put32(10, 54);
  put32(14, 40);
  put32(18, 40000);
  put32(22, 40000);
  bmp[26] = 1;
  bmp[28] = 24;
  TBitmap out;
  // The pixels would take 40000 * 3 * 40000 = 4,800,000,000 bytes, more than 32 bits can count.
  // The size has to be judged from the header, before the lack of pixels makes the file look
  // damaged.
  EXPECT_FALSE(LoadPictureFile(WriteBytes("huge.bmp", bmp), out));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QString::fromUtf8("Рисунок слишком велик."));
  SetEdition(Edition::English);
  boxes.clear();
  EXPECT_FALSE(LoadPictureFile(WriteBytes("huge.bmp", bmp), out));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("The picture is too large."));
}

// Damaged enhanced metafiles once aborted the whole program on the second
// one; now every file gives a picture, the "not this format" box, or (a
// frame grown past the limits) the "too large" box.
TEST_F(PictureLoaderTest, DamagedAndMutatedEnhancedMetafilesAllGiveAnAnswer)
{
  std::vector<QByteArray> files = {Fixture("bad-input/emf/heap-overflow-libemf2svg-header.emf"),
                                   Fixture("bad-input/emf/slow-render-17s.emf")};
  const QByteArray good = Fixture("frames/shapes.emf");
  // A fixed seed gives the same damaged files on each run, so an index in a failure message can be
  // found again.
  std::mt19937 random(13);
  for (int round = 0; round < 3000; ++round) {
    // Starts from the good file each round, so damage does not add up. Each third round cuts the
    // file at a random length; the others overwrite 1 to 8 bytes, for example 1 + 7 % 8 = 8 in
    // round 7.
    QByteArray bytes = good;
    if (round % 3 == 0)
      bytes.truncate(static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size())));
    else
      for (int k = 0; k < 1 + round % 8; ++k)
        bytes[static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()))] = static_cast<char>(random());
    files.push_back(bytes);
  }
  int loaded = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    boxes.clear();
    TBitmap out;
    // The two fixture files keep names of their own, while the mutated ones overwrite m.emf in
    // turn.
    const bool ok = LoadPictureFile(WriteBytes(i == 0 ? "a.emf" : i == 1 ? "b.emf" : "m.emf", files[i]), out);
    if (ok) {
      ++loaded;
      EXPECT_TRUE(boxes.empty()) << i;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << i;
      EXPECT_TRUE(boxes[0].text.startsWith(QString::fromUtf8("Это не")) ||
                  boxes[0].text == QString::fromUtf8("Рисунок слишком велик."))
          << i << ": " << qPrintable(boxes[0].text);
    }
  }
  // Guards against a loader that refuses each file, which would pass the checks in the loop.
  EXPECT_GT(loaded, 0);
}
