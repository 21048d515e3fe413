// The command line: a project to open, and the folder batch mode that turns
// a folder's pictures into one animated GIF.
#include "tests/app/ProjectTestSupport.h"

#include "app/BatchSwitches.h"
#include "app/CommandLine.h"
#include "app/PrivateMessages.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"
#include "platform/Edition.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Messages.h"
#include "tests/common/AllocationMeter.h"
#include "tests/common/CraftedGifs.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/common/GiflibWriter.h"

#include <gif_lib.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct SwitchCase {
  const char* text;
  bool sort, optimize;
  int width, height, time;
  bool close;
};

// Defaults 640 x 480 and 100 ms.
const SwitchCase kSwitchCases[] = {
    {"", false, false, 640, 480, 100, false},
    {"/s=1/w=320/h=240/t=100/", true, false, 320, 240, 100, false},
    {"/S=1/", false, false, 640, 480, 100, false}, // switches keep their letter case
    {"/s=0/", false, false, 640, 480, 100, false},
    {"/s=1", true, false, 640, 480, 100, false},    // the flag needs no closing "/"
    {"/w=320", false, false, 640, 480, 100, false}, // a number does
    {"/w=abc/h=50/", false, false, 640, 50, 100, false},
    {"/w=0/h=-5/t=-1/", false, false, 640, 480, 100, false}, // meaningless values
    {"/t=0/x", false, false, 640, 480, 0, true},
    {"/\u0441=1/x", false, true, 640, 480, 100, true}, // Cyrillic es
    {"/c=1/", false, false, 640, 480, 100, false},     // Latin c is no switch
    {"/w=100/w=200/", false, false, 100, 480, 100, false},
};

TEST(BatchSwitches, ParseAsTheTableSays)
{
  for (const SwitchCase& c : kSwitchCases) {
    SCOPED_TRACE(c.text);
    const TBatchSwitches s = ParseBatchSwitches(QString::fromUtf8(c.text), 640, 480, 100);
    EXPECT_EQ(s.Sort, c.sort);
    EXPECT_EQ(s.Optimize, c.optimize);
    EXPECT_EQ(s.Width, c.width);
    EXPECT_EQ(s.Height, c.height);
    EXPECT_EQ(s.Time, c.time);
    EXPECT_EQ(s.Close, c.close);
  }
}

TEST(BatchSwitches, DelayAndOutputPath)
{
  EXPECT_EQ(BatchFrameDelay(120), 12);
  EXPECT_EQ(BatchFrameDelay(125), 12);
  EXPECT_EQ(BatchFrameDelay(9), 0);
  EXPECT_EQ(BatchFrameDelay(2000000), 65535);
  EXPECT_EQ(BatchOutputPath("/p/", ""), "/p/Result.gif");
  EXPECT_EQ(BatchOutputPath("/p/", "/q/out.GIF"), "/q/out.GIF");
  EXPECT_EQ(BatchOutputPath("/p/", "/q/out.png"), "/p/Result.gif");
}

class FolderBatchTest : public ProjectTest {
protected:
  void TearDown() override
  {
    // A batch that ends the program leaves its exit code for the next loop.
    Application->SetExitCode(0);
    ProjectTest::TearDown();
  }
  TAVIForm& Run(const QStringList& arguments, Edition edition = Edition::Russian)
  {
    SetCommandLine(arguments);
    TAVIForm& form = Make(edition);
    // The message the new window posted itself, handled as the loop would.
    QCoreApplication::sendPostedEvents(&form, MessageEventType(WM_PROCESSCOMMANDLINE));
    return form;
  }
};

// The frames of a GIF file as giflib reads them.
struct GiflibFrame {
  int left, top, width, height;
};
std::vector<GiflibFrame> GiflibFrames(const QString& path)
{
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &error);
  if (!gif)
    return {};
  std::vector<GiflibFrame> frames;
  if (DGifSlurp(gif) == GIF_OK)
    for (int i = 0; i < gif->ImageCount; ++i) {
      const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
      frames.push_back({d.Left, d.Top, d.Width, d.Height});
    }
  DGifCloseFile(gif, &error);
  return frames;
}

// A GIF of one 12 x 8 picture with a 256-entry colour table whose last
// entry (40, 40, 40) is transparent: a border of it around a pattern of the
// first six entries. giflib writes it, as another program would.
QString WriteTransparentGif(const QString& path)
{
  GifColorType colours[256];
  for (int i = 0; i < 256; ++i)
    colours[i] = {static_cast<GifByteType>(i < 6 ? 200 - 30 * i : 0), static_cast<GifByteType>(i < 6 ? 30 * i : 0),
                  static_cast<GifByteType>(i < 6 ? 100 : 0)};
  colours[255] = {40, 40, 40};
  std::vector<GifByteType> indices(12 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool border = x < 2 || y < 2 || x >= 10 || y >= 6;
      indices[y * 12 + x] = static_cast<GifByteType>(border ? 255 : (x + y) % 6);
    }
  WriteOneFrameGifWithGiflib(path, 12, 8, colours, indices, 255);
  return path;
}

// Frame i of a GIF as giflib reads it: whether its control block turns
// transparency on, and each pixel's colour, -1 where it is transparent.
struct GiflibPicture {
  bool Transparent = false;
  int Width = 0;
  int Height = 0;
  std::vector<int> Pixels; // 0xRRGGBB
};
GiflibPicture GiflibPictureAt(const QString& path, int i)
{
  GiflibPicture picture;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
  if (!gif || DGifSlurp(gif) != GIF_OK || i >= gif->ImageCount) {
    ADD_FAILURE() << "giflib cannot read frame " << i << " of " << path.toStdString();
    if (gif)
      DGifCloseFile(gif, &error);
    return picture;
  }
  GraphicsControlBlock control{};
  int transparent = NO_TRANSPARENT_COLOR;
  if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK)
    transparent = control.TransparentColor;
  picture.Transparent = transparent != NO_TRANSPARENT_COLOR;
  const SavedImage& image = gif->SavedImages[i];
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  picture.Width = image.ImageDesc.Width;
  picture.Height = image.ImageDesc.Height;
  for (int p = 0; p < picture.Width * picture.Height; ++p) {
    const int index = image.RasterBits[p];
    const GifColorType& c = map->Colors[index];
    picture.Pixels.push_back(index == transparent ? -1 : c.Red << 16 | c.Green << 8 | c.Blue);
  }
  DGifCloseFile(gif, &error);
  return picture;
}

} // namespace

TEST_F(FolderBatchTest, BuildsTheFramesWithinTheLimitsAndEnds)
{
  Png("a.png", 300, 200, Qt::red);
  Png("b.png", 80, 30, Qt::blue);
  TAVIForm& form = Run({Dir, "/w=100/h=50/t=125/x"});
  const QString result = Dir + "/Result.gif";
  ASSERT_TRUE(QFile::exists(result));
  const std::vector<GiflibFrame> frames = GiflibFrames(result);
  ASSERT_EQ(frames.size(), 2u);
  std::vector<std::pair<int, int>> sizes;
  for (const GiflibFrame& f : frames) {
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    sizes.push_back({f.width, f.height});
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{80, 30}, {100, 50}}));

  const QByteArray bytes = ReadFileBytes(result);
  const QByteArray control = QByteArray::fromHex("21F904000C000000");
  EXPECT_EQ(bytes.count(control), 2);
  const qsizetype loop = bytes.indexOf("NETSCAPE2.0");
  ASSERT_GE(loop, 0);
  EXPECT_EQ(bytes.mid(loop + 11, 5), QByteArray::fromHex("0301000000"));
  EXPECT_LT(loop, bytes.indexOf(QByteArray::fromHex("2C00000000")));
  EXPECT_FALSE(form.FProjectOpen);

  // The first run's GIF is not a picture of the second.
  Run({Dir, "/w=100/h=50/t=125/x"});
  EXPECT_EQ(GiflibFrames(result).size(), 2u);
}

TEST_F(FolderBatchTest, SortedOrderAndDefaultsForMeaninglessSizes)
{
  Png("b.png", 30, 20, Qt::blue);
  Png("a.png", 40, 10, Qt::red);
  TAVIForm& form = Run({Dir, "/s=1/w=0/h=0/", Dir + "/out.gif"});
  ASSERT_TRUE(QFile::exists(Dir + "/out.gif"));
  const std::vector<GiflibFrame> frames = GiflibFrames(Dir + "/out.gif");
  ASSERT_EQ(frames.size(), 2u);
  // Sorted: a.png first, at its full size (the defaults are larger).
  EXPECT_EQ(frames[0].width, 40);
  EXPECT_EQ(frames[0].height, 10);
  EXPECT_EQ(frames[1].width, 30);
  EXPECT_TRUE(form.FBatchMode);
  // The program stays open (no "/x") with the animation it built.
  EXPECT_EQ(form.FGifImage->Images().GetCount(), 2);
}

TEST_F(FolderBatchTest, WithoutTheSortSwitchThePicturesComeInNameOrder)
{
  // Made in another order than their names', with mixed letter case.
  const char* names[] = {"k.png", "B.png", "_z.png", "a.png", "C1.png", "c0.png", "J.png", "d.png", "I.png"};
  const std::vector<int> nameOrder = {3, 1, 5, 4, 7, 8, 6, 0, 2};
  for (int i = 0; i < 9; ++i)
    Png(names[i], 10 + i, 5, Qt::red);
  for (const char* switches : {"", "/s=0/"}) {
    SCOPED_TRACE(switches);
    QFile::remove(Dir + "/Result.gif");
    Run({Dir, switches});
    const std::vector<GiflibFrame> frames = GiflibFrames(Dir + "/Result.gif");
    ASSERT_EQ(frames.size(), 9u);
    for (size_t i = 0; i < frames.size(); ++i)
      EXPECT_EQ(frames[i].width, 10 + nameOrder[i]) << i;
  }
}

TEST_F(FolderBatchTest, AnAnimationGivesEachOfItsFrames)
{
  TGIFImage source;
  for (int f = 0; f < 3; ++f) {
    TBitmap frame;
    frame.SetPixelFormat(pf24bit);
    frame.SetSize(12, 8);
    source.Add(&frame);
  }
  source.SaveToFile(Dir + "/anim.gif");
  Png("z.png", 5, 5);
  Run({Dir, "/s=1/x"});
  EXPECT_EQ(GiflibFrames(Dir + "/Result.gif").size(), 4u);
}

TEST_F(FolderBatchTest, GifsWithAnOddApplicationBlockOrCutShortGiveTheFramesTheyHold)
{
  // Files other readers read, among good ones: an application block too
  // short for its identifier, a looping block whose sub-block is too short
  // for its count, a file cut inside its last frame's descriptor. Every
  // frame they hold is written, without a message.
  const auto animation = [this](const QString& name, int frames) {
    TGIFImage source;
    for (int f = 0; f < frames; ++f) {
      TBitmap frame;
      frame.SetPixelFormat(pf24bit);
      frame.SetSize(12, 8);
      frame.Canvas()->Brush()->SetColor(f % 2 ? clRed : clBlue);
      frame.Canvas()->FillRect(Rect(0, 0, 12, 8));
      source.Add(&frame);
    }
    source.SaveToFile(Dir + "/" + name);
    return ReadFileBytes(Dir + "/" + name);
  };
  // The bytes with `block` before the first frame's blocks.
  const auto withBlock = [](QByteArray bytes, const char* hex) {
    const auto packed = static_cast<uint8_t>(bytes[10]);
    const qsizetype header = 13 + ((packed & 0x80) ? 3 << ((packed & 7) + 1) : 0);
    return bytes.insert(header, QByteArray::fromHex(hex));
  };
  animation("a.gif", 2);
  WriteFileBytes(Dir + "/b.gif", withBlock(animation("b.gif", 2), "21FF08" "4E45545343415045" "03010000" "00"));
  WriteFileBytes(Dir + "/c.gif",
                 withBlock(animation("c.gif", 2), "21FF0B" "4E45545343415045322E30" "020100" "00"));
  const QByteArray cut = animation("d.gif", 3);
  const qsizetype last = cut.lastIndexOf(QByteArray::fromHex("2C00000000"));
  ASSERT_GT(last, 0);
  WriteFileBytes(Dir + "/d.gif", cut.left(last + 4));
  animation("e.gif", 3);
  DialogScript script;
  Run({Dir, "/s=1/x"});
  EXPECT_TRUE(script.Log().empty());
  EXPECT_EQ(Application->ExitCode(), 0);
  EXPECT_EQ(GiflibFrames(Dir + "/Result.gif").size(), 2u + 2u + 2u + 2u + 3u);
}

TEST_F(FolderBatchTest, AGifCutBeforeItsFirstImageOrWithoutAnImageIsRefusedNamingTheFile)
{
  // Alone in its folder, or among good pictures: the batch says which file
  // and why, writes nothing and ends with 1.
  std::vector<GifRefusalFiles::TRefused> refused = GifRefusalFiles::WithoutAnImage();
  refused.insert(refused.begin(), GifRefusalFiles::All()[1]);
  int run = 0;
  for (const GifRefusalFiles::TRefused& cut : refused) {
    for (const bool alone : {true, false}) {
      SCOPED_TRACE(std::string(cut.Name) + (alone ? ", alone" : ", among others"));
      const QString folder = Dir + "/" + QString::number(++run);
      ASSERT_TRUE(QDir().mkpath(folder));
      const QString path = folder + "/cut.gif";
      WriteFileBytes(path, cut.Bytes);
      if (!alone) {
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(folder + "/a.png"));
      }
      const QString out = folder + "/out.gif";
      DialogScript script;
      script.Queue(DialogAnswer::Button(mrOk));
      Run({folder, "/w=320/h=240/t=100/x", out});
      EXPECT_FALSE(QFile::exists(out));
      EXPECT_EQ(script.Log().size(), 1u);
      if (script.Log().size() != 1)
        continue;
      EXPECT_EQ(script.Log()[0].Text, GifRefusalFiles::RefusalText(Edition::Russian, path, cut));
      EXPECT_EQ(Application->ExitCode(), 1);
    }
  }
}

TEST_F(FolderBatchTest, NothingIsWrittenWithoutPicturesOrFolder)
{
  Run({Dir, "/x"});
  EXPECT_FALSE(QFile::exists(Dir + "/Result.gif"));
  TAVIForm& form = Run({Dir + "/missing", "/x"});
  EXPECT_FALSE(QFile::exists(Dir + "/missing/Result.gif"));
  EXPECT_TRUE(form.FBatchMode);
}

TEST_F(FolderBatchTest, AProjectArgumentOpensTheProject)
{
  TAVIForm& maker = Make();
  NewProject(maker, 1, 40, 30);
  maker.AddFileBatch({Png("p.png", 40, 30)}, 0);
  ASSERT_EQ(maker.FrameCount(), 1);
  const QString project = Dir + "/x.MCP";
  ASSERT_TRUE(maker.SaveProject(project));
  TAVIForm& form = Run({project});
  EXPECT_EQ(form.FrameCount(), 1);
  EXPECT_FALSE(form.FBatchMode);

  // The English edition opens its first argument as a project, whatever its name.
  const QString renamed = Dir + "/project.txt";
  ASSERT_TRUE(QFile::copy(project, renamed));
  TAVIForm& english = Run({renamed}, Edition::English);
  EXPECT_EQ(english.FrameCount(), 1);
}

TEST_F(FolderBatchTest, ATransparentGifPictureStaysTransparent)
{
  Png("a.png", 12, 8, Qt::red);
  const QString clear = WriteTransparentGif(Dir + "/b.gif");
  const GiflibPicture source = GiflibPictureAt(clear, 0);
  ASSERT_TRUE(source.Transparent);
  ASSERT_EQ(std::count(source.Pixels.begin(), source.Pixels.end(), -1), 96 - 8 * 4);
  Png("c.png", 12, 8, Qt::blue);
  Run({Dir, "/w=320/h=240/t=100/x", Dir + "/out.gif"});
  ASSERT_TRUE(QFile::exists(Dir + "/out.gif"));
  // The pictures come in name order: the GIF's is the second frame, and
  // only it is transparent, where its picture was and with its colours.
  const GiflibPicture frame = GiflibPictureAt(Dir + "/out.gif", 1);
  EXPECT_TRUE(frame.Transparent);
  EXPECT_EQ(frame.Width, 12);
  EXPECT_EQ(frame.Height, 8);
  EXPECT_EQ(frame.Pixels, source.Pixels);
  EXPECT_FALSE(GiflibPictureAt(Dir + "/out.gif", 0).Transparent);
  EXPECT_FALSE(GiflibPictureAt(Dir + "/out.gif", 2).Transparent);
}

TEST_F(FolderBatchTest, ACloseStopsTheBatchAtItsNextFrameAndNothingIsWritten)
{
  for (int i = 0; i < 4; ++i)
    Png(QStringLiteral("p%1.png").arg(i), 40, 30, Qt::red);
  // A close (a signal, the close box) while the first frames are added.
  bool closedAtOnce = true;
  QTimer::singleShot(0, [&] {
    if (!Form)
      return;
    Form->Close();
    closedAtOnce = Form->FClosing;
  });
  TAVIForm& form = Run({Dir, "/x"});
  // The close waited for the batch, which ended without a file and says so.
  EXPECT_FALSE(closedAtOnce);
  EXPECT_FALSE(QFile::exists(Dir + "/Result.gif"));
  EXPECT_EQ(Application->ExitCode(), 1);
  // Then the close query runs, once.
  QTRY_VERIFY_WITH_TIMEOUT(form.FClosing, 20000);
}

TEST_F(FolderBatchTest, SmallGifsAskingForGigapixelsGoThroughInBoundedMemoryOrAreRefusedNamingTheFile)
{
  // Each file alone in a folder: the batch makes its frames (each the
  // top-left part within the limits, nothing more of a large frame
  // rendered) and writes them, or shows the refusal and writes nothing.
  std::vector<CraftedGifs::TCrafted> files = CraftedGifs::All();
  for (CraftedGifs::TCrafted& c : CraftedGifs::Largest())
    files.push_back(std::move(c));
  int index = 0;
  for (const CraftedGifs::TCrafted& c : files) {
    SCOPED_TRACE(c.name);
    const QString folder = Dir + QStringLiteral("/crafted%1").arg(++index);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/crafted.gif");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<qint64>(c.bytes.size()));
    }
    const QString out = folder + QStringLiteral("/out.gif");
    DialogScript script;
    if (c.refused)
      script.Queue(DialogAnswer::Button(mrOk));
    {
      const AllocationMeter meter;
      Run({folder, "/w=320/h=240/t=100/x", out});
      EXPECT_LT(meter.PeakBytes(), size_t{200} << 20);
    }
    if (c.refused) {
      EXPECT_FALSE(QFile::exists(out));
      ASSERT_EQ(script.Log().size(), 1u);
      // The file and the reason, in the edition's words.
      EXPECT_TRUE(script.Log()[0].Text.startsWith(QStringLiteral("Не удаётся открыть файл GIF \"%1\": ").arg(path)))
          << script.Log()[0].Text.toStdString();
      continue;
    }
    EXPECT_TRUE(script.Log().empty());
    const std::vector<GiflibFrame> frames = GiflibFrames(out);
    EXPECT_FALSE(frames.empty());
    for (const GiflibFrame& f : frames) {
      EXPECT_LE(f.width, 320);
      EXPECT_LE(f.height, 240);
    }
  }
}
