// The typewriter dialog and its command.
#include "generators/FormTypeText.h"
#include "generators/TextCommands.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"
#include "platform/StringList.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/generators/GeneratorTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <functional>

namespace {

// The tests come in two kinds: some build a TFormTypeText and call its handlers directly, others
// run the whole command through RunCommand. Either way TypeProject comes first, because the dialog
// takes its font, memo size and optimise box from the project when it is constructed.
class TypeTextCommandTest : public GeneratorTest {
protected:
  // A project whose frames are 60 x 40 and white, with the text font DejaVu Sans.
  TAVIForm& TypeProject(int count, int current, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Project(count, current, 1, edition);
    form.FWorkFolder = dir;
    form.FTypeTextBaseName = "TypeText";
    form.FGifDelay = 20;
    for (int i = 0; i < count; ++i) {
      form.SetFrameRect(i, {0, 0, 60, 40});
      TBitmap& bitmap = *form.FFrameBitmaps[i];
      bitmap.SetSize(60, 40);
      bitmap.Canvas()->Brush()->SetColor(clWhite);
      bitmap.Canvas()->FillRect(TRect(0, 0, 60, 40));
    }
    form.FTypeTextFont->SetName("DejaVu Sans");
    form.FTypeTextFont->SetHeight(-12);
    form.FTypeTextFont->SetColor(clBlack);
    return form;
  }

  // fill plays the user in the dialog that the command opens. Whatever it does after clicking
  // XiButton2 still happens before the command imports the GIF, so a test can replace or delete
  // the file in between.
  static void RunCommand(TAVIForm& form, const std::function<void(TFormTypeText&)>& fill)
  {
    EXPECT_TRUE(RunDialogCommand<TFormTypeText>([&form] { ActionTypeTextExecute(form, nullptr); }, fill));
  }

  // Counts the pixels that are not exactly ground, softened edges of letters included. The number
  // depends on the font, so only a comparison of two counts says anything.
  static int Ink(TGIFSubImage* sub, TColor ground)
  {
    TBitmap* bitmap = sub->GetBitmap();
    int ink = 0;
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x)
        ink += bitmap->Canvas()->Pixel(x, y) != ground;
    return ink;
  }

  QStringList Files() const { return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

} // namespace

// ---- layout ----------------------------------------------------------------------------

TEST_F(TypeTextCommandTest, TheLayoutAddsSingleCharacterWidthsAndLineHeights)
{
  TypeProject(1, 0);
  TFormTypeText dialog(nullptr);
  // Three characters, an empty line and two more give five glyphs: A, V, a, x, y. Index 3 is the x
  // and index 4 the y.
  dialog.Memo1->SetText("AVa\r\n\r\nxy");
  ASSERT_TRUE(dialog.LayoutGlyphs());
  TCanvas* canvas = dialog.FPreview->Canvas();
  ASSERT_EQ(dialog.FGlyphs.size(), 5u);
  // A and V are a usual kerning pair: measured together they could come out narrower than the sum
  // of their single widths, and the layout must use the sum.
  EXPECT_EQ(dialog.FGlyphs[2].X, canvas->TextWidth("A") + canvas->TextWidth("V"));
  EXPECT_EQ(dialog.FGlyphs[3].Y, canvas->TextHeight("x")); // the blank line adds nothing
  EXPECT_EQ(dialog.FGlyphs[4].X, canvas->TextWidth("x"));

  // At the start a blank line does count: x stands one height down, unlike after the blank line
  // between two lines of text above.
  dialog.Memo1->SetText("\r\nxy");
  ASSERT_TRUE(dialog.LayoutGlyphs());
  ASSERT_EQ(dialog.FGlyphs.size(), 2u);
  // Each layout makes a new preview.
  EXPECT_EQ(dialog.FGlyphs[0].Y, dialog.FPreview->Canvas()->TextHeight("x"));

  dialog.Memo1->Clear();
  EXPECT_FALSE(dialog.LayoutGlyphs());
}

TEST_F(TypeTextCommandTest, ALineTheMemoWrapsLaysOutAsTwoLines)
{
  TypeProject(1, 0);
  TFormTypeText dialog(nullptr);
  // The text holds no line break, so a second line can only come from the memo wrapping it at the
  // 60 pixels it takes from the frame.
  dialog.Memo1->SetText("iii iii iii iii iii iii iii iii iii iii");
  ASSERT_TRUE(dialog.LayoutGlyphs());
  int lines = 1;
  for (size_t i = 1; i < dialog.FGlyphs.size(); ++i)
    lines += dialog.FGlyphs[i].Y != dialog.FGlyphs[i - 1].Y;
  EXPECT_GE(lines, 2);
  EXPECT_EQ(dialog.FGlyphs.back().Y, (lines - 1) * dialog.FPreview->Canvas()->TextHeight("i"));
}

// ---- the GIFs ---------------------------------------------------------------------------

TEST_F(TypeTextCommandTest, FullFramesShowTheCharactersTypedSoFar)
{
  TAVIForm& form = TypeProject(1, 0);
  TFormTypeText dialog(nullptr);
  dialog.Memo1->SetText("ab c");
  dialog.XiButton2Click(nullptr);
  EXPECT_EQ(form.FTypeTextGifFile, dir + "TypeText.gif");
  const QByteArray bytes = ReadFileBytes(dir + "TypeText.gif");
  // A graphic control extension as the GIF format lays it out: block size 4, no flags, delay 2
  // with the low byte first, transparent index 0, terminator. The dialog's 20 ms become 2
  // hundredths of a second. The length is passed because the literal contains zero bytes.
  EXPECT_EQ(bytes.count(QByteArray("\x21\xF9\x04\x00\x02\x00\x00\x00", 8)), 3);
  EXPECT_EQ(bytes.count(QByteArray("NETSCAPE2.0", 11)), 1);
  TGIFImage image;
  image.LoadFromFile(dir + "TypeText.gif");
  ASSERT_EQ(image.Images().GetCount(), 3);
  int ink = 0;
  for (int k = 0; k < 3; ++k) {
    TGIFSubImage* sub = image.Images().GetImage(k);
    EXPECT_EQ(sub->GetBoundsRect(), TRect(0, 0, 60, 40)) << k;
    ASSERT_NE(sub->ColorMap(), nullptr);
    EXPECT_GT(sub->ColorMap()->Count(), 0) << k;
    const int now = Ink(sub, clWhite);
    EXPECT_GT(now, ink) << k; // one more character each time
    ink = now;
  }
  EXPECT_EQ(form.FTextFrameCount, 4); // the space counts
  EXPECT_EQ(form.FTextEffectRect, (MYRECT{0, 0, 60, 40}));
  EXPECT_FALSE(form.FTypeTextOptimizeGif);
}

TEST_F(TypeTextCommandTest, OptimisedPicturesStandOnAGroundTheyMakeTransparent)
{
  // White letters on a white ground would vanish and turn transparent with it, so that font gets a
  // black ground; red stands for the ordinary case.
  for (const TColor font : {clWhite, clRed}) {
    TAVIForm& form = TypeProject(1, 0);
    // Each pass empties the folder; a TypeText.gif left from the first would push the second to
    // the name TypeText1.gif.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    form.FTypeTextFont->SetColor(font);
    const TColor ground = font == clWhite ? clBlack : clWhite;
    TFormTypeText dialog(nullptr);
    dialog.XPCheckBox1->SetChecked(true);
    dialog.Memo1->SetText("W i\r\nj");
    dialog.XiButton2Click(nullptr);
    TGIFImage image;
    image.LoadFromFile(dir + "TypeText.gif");
    ASSERT_EQ(image.Images().GetCount(), 3) << font; // the space makes none
    TCanvas* measure = dialog.FPreview->Canvas();
    int k = 0;
    for (const LETTERXY& glyph : dialog.FGlyphs) {
      if (IsTypedSpace(glyph))
        continue;
      TGIFSubImage* sub = image.Images().GetImage(k++);
      const QString letter(glyph.Char);
      // The picture starts at the glyph's place and is twice its measured width: a letter 7 wide
      // at X 10 reaches from 10 to 24.
      EXPECT_EQ(sub->GetBoundsRect(), TRect(glyph.X, glyph.Y, glyph.X + 2 * measure->TextWidth(letter),
                                            glyph.Y + measure->TextHeight(letter)));
      const TGIFGraphicControlExtension* control = sub->GraphicControlExtension();
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(control->GetTransparent());
      EXPECT_EQ(control->GetDelay(), 2);
      // The index is looked up in the picture's own colour map, so this checks which colour drops
      // out and not merely that an index is set.
      EXPECT_EQ(sub->ColorMap()->GetColor(control->GetTransparentColorIndex()), ground) << font;
      EXPECT_EQ(sub->GetBitmap()->Canvas()->Pixel(sub->Width() - 1, 0), ground);
    }
    EXPECT_EQ(form.FTextFrameCount, 4);
    EXPECT_TRUE(form.FTypeTextOptimizeGif);
    EXPECT_EQ(form.FTypeTextFont->Color(), font);
  }
}

TEST_F(TypeTextCommandTest, ACharacterWithoutWidthMakesNoPicture)
{
  TypeProject(1, 0);
  TFormTypeText dialog(nullptr);
  dialog.XPCheckBox1->SetChecked(true);
  dialog.Memo1->SetText(QString("a") + QChar(0x200B) + "b");
  ASSERT_TRUE(dialog.LayoutGlyphs());
  // Checks the premise: in a font that gave this character a width, the count of two pictures
  // would say nothing about the rule. LayoutGlyphs had to run first to make the preview that
  // measures here.
  ASSERT_EQ(dialog.FPreview->Canvas()->TextWidth(QString(QChar(0x200B))), 0);
  dialog.XiButton2Click(nullptr);
  TGIFImage image;
  image.LoadFromFile(dir + "TypeText.gif");
  EXPECT_EQ(image.Images().GetCount(), 2);
}

TEST_F(TypeTextCommandTest, AddTakesTheFirstFreeNameAndWritesTheFontBack)
{
  TAVIForm& form = TypeProject(1, 0);
  WriteFileBytes(dir + "TypeText.gif", "x");
  TFormTypeText dialog(nullptr);
  // TypeProject set -12, so a project font of -20 afterwards can only come from the memo.
  dialog.Memo1->Font()->SetHeight(-20);
  dialog.Memo1->SetText("q");
  dialog.XiButton2Click(nullptr);
  EXPECT_EQ(form.FTypeTextGifFile, dir + "TypeText1.gif");
  EXPECT_EQ(form.FTypeTextFont->Height(), -20);
}

TEST_F(TypeTextCommandTest, NothingToTypeEndsTheDialogWithCancel)
{
  // Spaces are laid out as glyphs too, so the last two texts do have glyphs and yet count as
  // nothing to type.
  for (const QString text : {"", "   ", "  \r\n "}) {
    TAVIForm& form = TypeProject(1, 0);
    form.FTypeTextGifFile = "before";
    TFormTypeText dialog(nullptr);
    dialog.Memo1->SetText(text);
    dialog.XiButton2Click(nullptr);
    EXPECT_EQ(dialog.ModalResult(), mrCancel) << text.toStdString();
    EXPECT_EQ(form.FTypeTextGifFile, "before");
    EXPECT_TRUE(Files().isEmpty());
  }
}

TEST_F(TypeTextCommandTest, ACancelledFolderChoiceEndsWithCancelAndChangesNothing)
{
  TAVIForm& form = TypeProject(2, 0);
  const NoDataFolder noData;
  // This folder is not created here, so the dialog has to ask for another one; the queued cancel
  // answers that question.
  form.FWorkFolder = dir + "gone/";
  form.FTypeTextGifFile = "before";
  form.FTextFrameCount = 9;
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  RunCommand(form, [](TFormTypeText& dialog) {
    dialog.Memo1->SetText("ab");
    dialog.XiButton2->Click();
  });
  EXPECT_EQ(form.FTypeTextGifFile, "before");
  EXPECT_EQ(form.FTextFrameCount, 9);
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(TypeTextCommandTest, AnUnwritableFileShowsTheErrorAndImportsNothing)
{
  TAVIForm& form = TypeProject(2, 0);
  // A folder by that name makes the write fail. The search for a free name must not step past it,
  // or the GIF would be written as TypeText1.gif and no error shown.
  QDir().mkpath(dir + "TypeText.gif");
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  bool stayedOpen = false;
  RunCommand(form, [&](TFormTypeText& dialog) {
    dialog.Memo1->SetText("ab");
    dialog.XiButton2->Click();
    // Read before the click on XiButton3, which ends the dialog and so replaces the result.
    stayedOpen = dialog.ModalResult() == mrNone;
    dialog.XiButton3->Click();
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Icon, MB_ICONERROR);
  EXPECT_EQ(form.FrameCount(), 2);
}

// ---- the memo, store and restore -------------------------------------------------------

TEST_F(TypeTextCommandTest, TheDialogStartsFromTheProject)
{
  TAVIForm& form = TypeProject(1, 0);
  form.FTypeTextOptimizeGif = true;
  // Differs from the 20 expected in the spin edit, which shows that the dialog does not take its
  // delay from FGifDelay.
  form.FGifDelay = 5;
  TFormTypeText dialog(nullptr);
  EXPECT_EQ(dialog.CSpinEdit1->Value(), 20);
  EXPECT_TRUE(dialog.XPCheckBox1->Checked());
  EXPECT_FALSE(dialog.XPCheckBox2->Checked());
  EXPECT_EQ(dialog.Memo1->BoundsRect(), TRect(0, 0, 60, 40));
  EXPECT_EQ(dialog.Memo1->Font()->Name(), "DejaVu Sans");
  EXPECT_FALSE(dialog.XiButton2->Enabled());
  EXPECT_FALSE(dialog.ToolButStore->Enabled());
  EXPECT_FALSE(dialog.ToolButRestore->Enabled());
  EXPECT_EQ(dialog.Timer1->Interval(), 200u);
  dialog.Memo1->SetText("x");
  EXPECT_TRUE(dialog.XiButton2->Enabled());
  EXPECT_TRUE(dialog.ToolButClearTypeText->Enabled());
  dialog.ToolButClearTypeTextClick(nullptr);
  EXPECT_TRUE(dialog.Memo1->Text().isEmpty());
  EXPECT_FALSE(dialog.XiButton2->Enabled());
  EXPECT_FALSE(dialog.ToolButStore->Enabled());
}

TEST_F(TypeTextCommandTest, StoredLinesComeBackInTheNextDialog)
{
  TAVIForm& form = TypeProject(1, 0);
  {
    // This dialog is gone before the next one is built, so the lines can only survive in the
    // project's FTypeTextLines.
    TFormTypeText dialog(nullptr);
    dialog.Memo1->SetText("one\r\ntwo");
    dialog.ToolButStoreClick(nullptr);
    EXPECT_TRUE(dialog.ToolButRestore->Enabled());
  }
  EXPECT_EQ(form.FTypeTextLines->Count(), 2);
  TFormTypeText dialog(nullptr);
  EXPECT_TRUE(dialog.ToolButRestore->Enabled());
  dialog.ToolButRestoreClick(nullptr);
  EXPECT_EQ(dialog.Memo1->Lines()->Count(), 2);
  EXPECT_EQ(dialog.Memo1->Lines()->Strings(0), "one");
  EXPECT_EQ(dialog.Memo1->Lines()->Strings(1), "two");
}

TEST_F(TypeTextCommandTest, StoringAnEmptyMemoTakesBackStoreAndClear)
{
  for (const Edition edition : {Edition::Russian, Edition::English}) {
    TypeProject(1, 0, edition);
    TFormTypeText dialog(nullptr);
    dialog.Memo1->SetText("x");
    dialog.Memo1->Clear();
    // Emptying the memo switches buttons off by itself. Turning them on by hand makes sure that
    // what is seen afterwards is the work of ToolButStoreClick.
    dialog.ToolButStore->SetEnabled(true);
    dialog.ToolButClearTypeText->SetEnabled(true);
    dialog.XiButton2->SetEnabled(true);
    dialog.ToolButStoreClick(nullptr);
    EXPECT_FALSE(dialog.ToolButStore->Enabled());
    EXPECT_FALSE(dialog.ToolButClearTypeText->Enabled());
    // The editions differ here: the English one switches XiButton2 off with the others, the
    // Russian one leaves it on.
    EXPECT_EQ(dialog.XiButton2->Enabled(), edition == Edition::Russian);
  }
}

TEST_F(TypeTextCommandTest, AWhiteFontMakesTheMemoBlack)
{
  TypeProject(1, 0);
  struct Case {
    TColor Font;
    TColor Memo;
  };
  // Only exact white turns the memo black. Yellow is bright and 0xFEFFFF is one step of blue short
  // of white, yet both keep a white memo.
  for (const Case c : {Case{clWhite, clBlack}, Case{clYellow, clWhite}, Case{static_cast<TColor>(0xFEFFFF), clWhite}}) {
    TFormTypeText dialog(nullptr);
    DialogScript script;
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    script.Queue(DialogAnswer::Font(font, c.Font));
    dialog.ToolButFontClick(nullptr);
    EXPECT_EQ(dialog.Memo1->Font()->Color(), c.Font);
    EXPECT_EQ(dialog.Memo1->Color(), c.Memo) << c.Font;
  }
}

TEST_F(TypeTextCommandTest, ShowingTheBackgroundPaintsTheFrameBehindTheText)
{
  TAVIForm& form = TypeProject(1, 0);
  form.FFrameBitmaps[0]->Canvas()->Brush()->SetColor(clLime);
  form.FFrameBitmaps[0]->Canvas()->FillRect(TRect(0, 0, 60, 40));
  TFormTypeText dialog(nullptr);
  dialog.Memo1->SetColor(clWhite);
  // Grabbing the viewport makes it paint anew at each call. The memo is empty, so no letter covers
  // the point (20, 20).
  const auto pixel = [&dialog] { return dialog.Memo1->viewport()->grab().toImage().pixelColor(20, 20); };
  EXPECT_EQ(pixel(), QColor(Qt::white));
  dialog.XPCheckBox2->SetChecked(true);
  EXPECT_EQ(pixel(), QColor(Qt::green));
  dialog.XPCheckBox2->SetChecked(false);
  EXPECT_EQ(pixel(), QColor(Qt::white));
}

// ---- preview -----------------------------------------------------------------------

TEST_F(TypeTextCommandTest, ThePreviewTypesEveryCharacterAndTakesOneStepForTrailingSpaces)
{
  TypeProject(1, 0);
  TFormTypeText dialog(nullptr);
  dialog.Memo1->SetText("a b  ");
  dialog.ToolButTextRunClick(nullptr);
  EXPECT_TRUE(dialog.Timer1->Enabled());
  EXPECT_EQ(dialog.Timer1->Interval(), 20u);
  EXPECT_EQ(dialog.FLastGlyph, 4);
  EXPECT_FALSE(dialog.Panel2->Enabled());
  EXPECT_FALSE(dialog.ToolButTextRun->Enabled());
  dialog.Timer1Timer(nullptr); // a
  EXPECT_EQ(dialog.FGlyphIndex, 1);
  // FGlyphIndex is the next glyph to look at: from 1 the space is passed, b at 2 is drawn, and 3
  // is left.
  dialog.Timer1Timer(nullptr); // the space skipped, b
  EXPECT_EQ(dialog.FGlyphIndex, 3);
  EXPECT_TRUE(dialog.Timer1->Enabled());
  dialog.Timer1Timer(nullptr); // one more step, nothing drawn, and the end
  // Both trailing spaces are dealt with in this one tick. The index stops at FLastGlyph, not
  // beyond it.
  EXPECT_EQ(dialog.FGlyphIndex, 4);
  EXPECT_FALSE(dialog.Timer1->Enabled());
  EXPECT_TRUE(dialog.Panel2->Enabled());
  EXPECT_TRUE(dialog.ToolButTextRun->Enabled());
  EXPECT_FALSE(dialog.ToolButTextStop->Enabled());
}

TEST_F(TypeTextCommandTest, StopKeepsWhatWasTyped)
{
  TypeProject(1, 0);
  TFormTypeText dialog(nullptr);
  dialog.Memo1->SetText("abc");
  dialog.ToolButTextRunClick(nullptr);
  dialog.Timer1Timer(nullptr);
  dialog.ToolButTextStopClick(nullptr);
  EXPECT_FALSE(dialog.Timer1->Enabled());
  EXPECT_EQ(dialog.FGlyphIndex, 1);
  EXPECT_TRUE(dialog.Panel2->Enabled());
  bool canClose = false;
  // Runs again so that FormCloseQuery meets a running timer, which it has to stop before it allows
  // the closing.
  dialog.ToolButTextRunClick(nullptr);
  dialog.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(dialog.Timer1->Enabled());
}

// ---- the command ---------------------------------------------------------------------

TEST_F(TypeTextCommandTest, BehindTheLastFrameTheImagesKeepTheirPlacesAndTransparency)
{
  TAVIForm& form = TypeProject(3, 2);
  // The offset shows that pictures are placed relative to the current frame: 10 + 2 and 20 + 3
  // give the 12, 23 expected below, 10 + 5 and 20 + 6 the 15, 26.
  form.SetFrameRect(2, {10, 20, 60, 40});
  RunCommand(form, [this](TFormTypeText& dialog) {
    dialog.Memo1->SetText("ab");
    dialog.XiButton2->Click();
    // Replaces the dialog's own GIF before the command reads it, because that one has full frames
    // without offsets or transparency.
    WriteFixtureGif(dir + "TypeText.gif", 0, 0, {{2, 3, 4, 3, 3, 2, 1}, {5, 6, 4, 3, 3, 2, -1}});
  });
  ASSERT_EQ(form.FrameCount(), 5);
  EXPECT_EQ(form.FFrameRects[3], (MYRECT{12, 23, 4, 3}));
  EXPECT_EQ(form.FFrameRects[4], (MYRECT{15, 26, 4, 3}));
  EXPECT_TRUE(form.FGifOptions[3].GIFTransparent);
  EXPECT_FALSE(form.FGifOptions[4].GIFTransparent);
  EXPECT_EQ(form.FGifOptions[3].ReductionBit, 3);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{3}));
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(TypeTextCommandTest, BehindAMiddleFrameTheFramesAreInserted)
{
  // Frame 1 of 0 to 2 is current, so the two new frames take 2 and 3 and the old frame 2 moves to
  // 4.
  TAVIForm& form = TypeProject(3, 1);
  RunCommand(form, [](TFormTypeText& dialog) {
    dialog.Memo1->SetText("ab");
    dialog.XiButton2->Click();
  });
  ASSERT_EQ(form.FrameCount(), 5);
  EXPECT_EQ(form.FFileNames[2], (dir + "TypeText.gif").toStdString());
  EXPECT_EQ(form.FFileNames[3], (dir + "TypeText.gif").toStdString());
  EXPECT_EQ(form.FFileNames[4], "f2.bmp");
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
}

TEST_F(TypeTextCommandTest, TheEnglishCommandLeavesTheProjectWhenTheFileIsGone)
{
  TAVIForm& form = TypeProject(2, 1, Edition::English);
  RunCommand(form, [this](TFormTypeText& dialog) {
    dialog.Memo1->SetText("ab");
    dialog.XiButton2->Click();
    // XiButton2 has already written the GIF; it disappears between that and the import.
    QFile::remove(dir + "TypeText.gif");
  });
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
}

TEST_F(TypeTextCommandTest, CancelChangesNothing)
{
  TAVIForm& form = TypeProject(2, 1);
  // Switched off beforehand, so that a cancelled command that enabled saving would be noticed.
  form.ActionSaveProject->SetEnabled(false);
  RunCommand(form, [](TFormTypeText& dialog) { dialog.XiButton3->Click(); });
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(Files().isEmpty());
}
