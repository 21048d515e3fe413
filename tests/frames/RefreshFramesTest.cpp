// Refreshing the selected frames from their files: what is read again, what
// is kept, and the log lines for what cannot be read.
#include "gif/GIFImage.h"
#include "gif/GIFSettings.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QDir>
#include <QImage>

namespace {

// Drives the main form's refresh command over picture files written to a temporary directory, then
// checks the source pictures, working frames, rectangles, log lines and actions it leaves behind.
// Tests append frames named by file path, often change or damage the file, select frames by index
// and call the command handler directly. AddFrame gives a frame a 20 x 15 picture whatever its
// file holds, so a different width afterwards shows that the file was read again. Unreadable files
// take one of two paths: a log line, after which the command goes on, or an exception that ends
// it.
class RefreshFramesTest : public MainFormTest {
protected:
  // Starting from an empty directory keeps a file left by an earlier test from satisfying a case
  // that needs it to be missing.
  void SetUp() override
  {
    dir = TestTempDir() + "/refresh/";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
  }

  // A project on a 400 x 300 canvas, in the list view.
  TAVIForm& MakeProject(int outputType = 0, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    form.FPanelsView = false;
    form.FOutputType = outputType;
    // With automatic sizing off, the fixed canvas is the limit that oversized pictures are held
    // to.
    form.FAutoSize = false;
    form.FFrameWidth = 400;
    form.FFrameHeight = 300;
    return form;
  }

  // Appends a 20 x 15 frame named after the file, placed at (left, top).
  static void AddFrame(TAVIForm& form, const QString& path, int subImage = 0, int left = 0, int top = 0)
  {
    TFrameRecord frame = TestFrame(path.toStdString(), 100, 20, 15);
    frame.SubImageIndex = subImage;
    frame.FrameRect = {left, top, 20, 15};
    form.AppendFrame(std::move(frame));
    // Frames are appended to the form directly, so the list's item count is brought into line
    // here, before a test selects by index.
    form.ListView1->Items()->SetCount(form.FrameCount());
  }

  // The two halves let a test tell cropping from scaling: a crop of the left half has one colour,
  // a scaled picture keeps both. Calling it again with the same name overwrites the file, which is
  // how tests change a picture behind an existing frame.
  QString Png(const QString& name, int width, int height, QColor left = Qt::red, QColor right = Qt::blue) const
  {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(left);
    for (int y = 0; y < height; ++y)
      for (int x = width / 2; x < width; ++x)
        image.setPixelColor(x, y, right);
    const QString path = dir + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }

  // A GIF of count sub-images of 8 x 6, sub-image k filled with grey 40 * k.
  QString Gif(const QString& name, int count) const
  {
    TGIFImage image;
    for (int k = 0; k < count; ++k) {
      TBitmap bitmap;
      bitmap.SetPixelFormat(pf24bit);
      bitmap.SetSize(8, 6);
      // Counting k from 0, three sub-images get the greys 40, 80 and 120. Six still fit (240); a
      // seventh would make 280 and carry into the next channel.
      bitmap.Canvas()->Brush()->SetColor(static_cast<TColor>(0x282828 * (k + 1)));
      bitmap.Canvas()->FillRect(Rect(0, 0, 8, 6));
      image.Add(&bitmap);
    }
    const QString path = dir + name;
    image.SaveToFile(path);
    return path;
  }

  static QStringList Log(TAVIForm& form) { return form.Memo1->Lines()->ToStringList(); }

  // Ends with a slash, because file names are appended to it directly.
  QString dir;
};

} // namespace

TEST_F(RefreshFramesTest, WhatCannotBeReadIsLoggedAndLeftAsItWas)
{
  TAVIForm& form = MakeProject();
  const QString gif = Gif("three.gif", 3);
  const QString missing = dir + "missing.png";
  const QString text = dir + "notes.txt";
  WriteFileBytes(text, "not a picture");
  // Sub-image indices start at 0, so a GIF of three has 0 to 2 and index 3 is one past the end.
  // The log counts from 1 and therefore speaks of frame 4.
  AddFrame(form, gif, 3);
  AddFrame(form, missing);
  AddFrame(form, text);
  // Addresses are kept for comparison only. Finding the same ones afterwards shows that the source
  // objects were left in place, not swapped for equal copies.
  std::vector<const TFrameSource*> before;
  for (int i = 0; i < 3; ++i)
    before.push_back(form.FSourceBitmaps[i].get());
  // Both are hidden first, so that seeing them later can only come from the refresh having logged
  // something.
  form.PanelBottom->SetVisible(false);
  form.Splitter1->SetVisible(false);
  form.FSelection = {0, 1, 2};
  form.ActionRefreshExecute(nullptr);

  EXPECT_EQ(Log(form), (QStringList{"Не найден кадр 4 в файл " + gif, "Не найден файл: " + missing,
                                    "Неизвестный формат файла: " + text}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.FSourceBitmaps[i].get(), before[i]);
    EXPECT_EQ(form.FFrameRects[i], (MYRECT{0, 0, 20, 15}));
  }
  EXPECT_TRUE(form.PanelBottom->Visible());
  EXPECT_TRUE(form.Splitter1->Visible());
  // These default options are shared by GIF images and outlive the command, so goAnimate has to be
  // set when it ends, even after failures.
  EXPECT_TRUE(HasGIFOption(GIFImageDefaultDrawOptions, goAnimate));

  // Lines accumulate over refreshes.
  form.FSelection = {1};
  form.ActionRefreshExecute(nullptr);
  // Three lines from the first run plus one for the missing file.
  EXPECT_EQ(Log(form).size(), 4);
}

TEST_F(RefreshFramesTest, AGifFrameIsReadAgainByItsSubImageAndLosesItsTransparency)
{
  TAVIForm& form = MakeProject(1);
  const QString gif = Gif("PIC.GIF", 3);
  AddFrame(form, gif, 2);
  // Transparency and bit depth are set together so the checks can show that a refresh clears the
  // first and keeps the second. The delay must survive too.
  GIFOPTIONS options = form.FGifOptions[0];
  options.GIFTransparent = true;
  options.ReductionBit = 8;
  form.SetGifOptions(0, options);
  form.SetDelay(0, 70);
  form.FSelection = {0};
  form.ActionSaveProject->SetEnabled(false);
  form.ActionRefreshExecute(nullptr);

  EXPECT_TRUE(Log(form).isEmpty());
  EXPECT_FALSE(form.PanelBottom->Visible());
  EXPECT_EQ(form.FSourceBitmaps[0]->Width(), 8);
  EXPECT_EQ(form.FSourceBitmaps[0]->Picture()->PixelFormat(), pf24bit);
  // The expected colour is read back from the file, so the check does not depend on how the
  // encoder stored the grey.
  TGIFImage file;
  file.LoadFromFile(gif);
  TBitmap third;
  third.Assign(file.Images().GetImage(2));
  EXPECT_EQ(form.FSourceBitmaps[0]->Picture()->PixelColor(3, 3), third.Canvas()->Pixel(3, 3));
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{0, 0, 8, 6}));
  EXPECT_FALSE(form.FGifOptions[0].GIFTransparent);
  EXPECT_EQ(form.FGifOptions[0].ReductionBit, 8);
  EXPECT_EQ(form.FDelays[0], 70);
  // A GIF project's working frame is the reduced palette picture.
  EXPECT_EQ(form.FFrameBitmaps[0]->PixelFormat(), pf8bit);
  EXPECT_EQ(form.FFrameBitmaps[0]->Width(), 8);
  EXPECT_EQ(form.FCurrentBitmap->Width(), 8);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(RefreshFramesTest, ALargerPictureIsFittedToTheCanvas)
{
  TAVIForm& form = MakeProject(0);
  const QString cropped = Png("cropped.png", 200, 150);
  const QString scaled = Png("scaled.png", 200, 150);
  AddFrame(form, cropped, 0, 300, 200);
  AddFrame(form, scaled, 0, 30, 20);
  form.SetStretchFlag(1, true);
  form.SetFlipMode(0, 1);
  // The files grow only after the frames were appended. At 800 wide the red half is exactly 400
  // columns, the width of the canvas.
  Png("cropped.png", 800, 600);
  Png("scaled.png", 800, 600);
  // The order matters: frame 1 comes first, so the preview takes its left edge of 30, not frame
  // 0's 0.
  form.FSelection = {1, 0};
  form.ActionRefreshExecute(nullptr);

  EXPECT_EQ(form.FSourceBitmaps[0]->Width(), 800);
  // The cropped frame moves from (300, 200) to the origin, while the stretched one keeps its place
  // at (30, 20).
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{0, 0, 400, 300}));
  EXPECT_EQ(form.FFrameRects[1], (MYRECT{30, 20, 400, 300}));
  for (int i : {0, 1}) {
    EXPECT_EQ(form.FFrameBitmaps[i]->Width(), 400);
    EXPECT_EQ(form.FFrameBitmaps[i]->Height(), 300);
  }
  // Cropped: the top-left, all red, mirrored; scaled: red left, blue right.
  EXPECT_EQ(form.FFrameBitmaps[0]->Canvas()->Pixel(5, 5), clRed);
  // Red here also fixes the order of steps: mirroring the full 800 columns before cropping would
  // have brought the blue half into view.
  EXPECT_EQ(form.FFrameBitmaps[0]->Canvas()->Pixel(395, 5), clRed);
  EXPECT_EQ(form.FFrameBitmaps[1]->Canvas()->Pixel(5, 5), clRed);
  EXPECT_EQ(form.FFrameBitmaps[1]->Canvas()->Pixel(395, 5), clBlue);
  // The first selected frame is shown.
  EXPECT_EQ(form.FPreviewLeft, 30);
  EXPECT_EQ(form.FFlipModes[0], 1);
}

TEST_F(RefreshFramesTest, InThePanelsViewTheThumbnailIsRedrawn)
{
  TAVIForm& form = MakeProject(0);
  AddFrame(form, Png("t.png", 20, 15));
  form.ActionPanelsExecute(nullptr);
  Png("t.png", 40, 30, Qt::green, Qt::green);
  form.FSelection = {0};
  form.ActionRefreshExecute(nullptr);
  ASSERT_TRUE(form.CellsInStep(1));
  TBitmap& thumb = *form.FThumbnails[0];
  // The new picture is green throughout, so the centre pixel is right whatever scaling the
  // thumbnail uses; the old one had only red and blue.
  EXPECT_EQ(thumb.Canvas()->Pixel(thumb.Width() / 2, thumb.Height() / 2), clLime);
}

TEST_F(RefreshFramesTest, ADamagedGifEndsTheCommandButKeepsWhatWasDone)
{
  TAVIForm& form = MakeProject(0);
  const QString good = Png("good.png", 30, 20);
  const QString bad = dir + "bad.gif";
  // The signature is that of a GIF, but the data after it is not, so the reader fails part way
  // instead of reporting an unknown format.
  WriteFileBytes(bad, "GIF89a and then nothing sensible");
  AddFrame(form, good);
  AddFrame(form, bad);
  AddFrame(form, dir + "later.png");
  form.FSelection = {0, 1, 2};
  form.ActionSaveProject->SetEnabled(false);
  EXPECT_THROW(form.ActionRefreshExecute(nullptr), Exception);
  EXPECT_TRUE(HasGIFOption(GIFImageDefaultDrawOptions, goAnimate));
  EXPECT_EQ(form.FSourceBitmaps[0]->Width(), 30);
  // The missing third file was not reached.
  EXPECT_TRUE(Log(form).isEmpty());
  // Frame 0 was already replaced when the exception came, so the project counts as changed and
  // saving must be possible.
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(form.FCurrentBitmap->Width(), 30);
}

// The error that ends the command names the file and says why, in the
// edition's words, whatever the GIF's fault.
TEST_F(RefreshFramesTest, AGifThatCannotBeReadIsRefusedWithItsReason)
{
  for (const Edition edition : {Edition::Russian, Edition::English})
    for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::All()) {
      SCOPED_TRACE(std::string(file.Name) + (edition == Edition::English ? ", English" : ", Russian"));
      TAVIForm& form = MakeProject(0, edition);
      const QString path = dir + "refused.gif";
      WriteFileBytes(path, file.Bytes);
      AddFrame(form, path);
      form.FSelection = {0};
      const int before = form.FSourceBitmaps[0]->Width();
      try {
        form.ActionRefreshExecute(nullptr);
        // This failure does not end the test, so the remaining files and the other edition are
        // still tried.
        ADD_FAILURE() << "the refresh read the file";
      } catch (const Exception& e) {
        const QString notGif =
            edition == Edition::English ? QStringLiteral("it is not a GIF file") : QStringLiteral("это не файл GIF");
        // A file that passes as a GIF is refused for its particular fault; any other gets the
        // fixed reason. Passing both arguments in one call fills them in a single pass, so a
        // percent sign in the path is not expanded again.
        const QString expected = file.IsGif() ? GifRefusalFiles::RefusalText(edition, path, file)
                                 : edition == Edition::English
                                     ? QStringLiteral("Cannot open the GIF file \"%1\": %2.").arg(path, notGif)
                                     : QStringLiteral("Не удаётся открыть файл GIF \"%1\": %2.").arg(path, notGif);
        EXPECT_EQ(e.Message(), expected);
      }
      EXPECT_EQ(form.FSourceBitmaps[0]->Width(), before);
    }
}

TEST_F(RefreshFramesTest, APictureThatDoesNotDecodeIsReportedInABoxAndTheLog)
{
  TAVIForm& form = MakeProject(0);
  const QString path = dir + "broken.png";
  WriteFileBytes(path, "no png here");
  AddFrame(form, path);
  form.FSelection = {0};
  DialogScript script;
  // The answer is queued before the command runs, because the box opens inside it. Unlike a
  // damaged GIF, a bad PNG does not end the command with an exception.
  script.Queue(DialogAnswer::Button(IDOK));
  form.ActionRefreshExecute(nullptr);
  EXPECT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(Log(form), QStringList{"Ошибка при работе с растровым объектом."});
  EXPECT_EQ(form.FSourceBitmaps[0]->Width(), 20);
}
