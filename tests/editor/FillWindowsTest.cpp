// The windows of the colours and fills: the palette, the fill kinds and
// the gradient and tolerance dialogs.
#include "editor/FormGradient.h"
#include "editor/FormMagic.h"
#include "editor/PaletteImage.h"
#include "frames/FillGradient.h"
#include "platform/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/editor/EditorTestSupport.h"

#include <QTest>

// The tests either call a window's handlers directly or click through its buttons and widgets,
// then read the outcome back from fields of Editor and Main such as FFillKind, FTolerance and
// FDrawColor. The two settings dialogs are modal, so their checks run inside RunSettings, and what
// they saved is checked after it returns. The colour dialog is answered from a DialogScript
// instead.
class FillWindowsTest : public EditorTest {
protected:
  // Items(5) is the sixth panel of the status bar, the one that carries the text of the fill kind.
  QString Status() const { return Editor->StatusBar1->Panels()->Items(5)->Text(); }

  // Runs a dialog of the fill-kind window's button and answers it inside
  // its modal loop.
  template <class Dialog> void RunSettings(int kind, const std::function<void(Dialog&)>& answer)
  {
    // The kind decides what the button opens: 1 the gradient dialog, 2 the tolerance dialog. It
    // has to agree with Dialog, or the cast below gives null.
    Editor->FFillKind = kind;
    bool ran = false;
    // The watch is set before the click, because the click returns only when the modal loop has
    // ended. Each answer therefore ends by clicking XiButton1 or XiButton2.
    TModalWatch watch = WhenFormShownModal([&](TForm* form) {
      auto* dialog = dynamic_cast<Dialog*>(form);
      // A failed ASSERT leaves only this lambda, so ran stays false and the check after the click
      // fails too.
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
      ran = true;
    });
    SelectFill->XiButton1Click(nullptr);
    // Without this, a click that opened no form would skip every expectation in answer and still
    // pass.
    EXPECT_TRUE(ran);
  }
};

TEST_F(FillWindowsTest, ThePaletteWindowIsThePictureAndAClickOnASwatchTakesItsColour)
{
  TFormPalet& palet = *Palet;
  EXPECT_EQ(palet.ClientWidth(), kPaletteWidth);
  EXPECT_EQ(palet.ClientHeight(), kPaletteHeight);
  EXPECT_EQ(palet.Image1->Left(), 0);
  EXPECT_EQ(palet.Image1->Top(), 0);
  EXPECT_EQ(palet.Image1->Width(), kPaletteWidth);
  EXPECT_EQ(palet.Image1->Height(), kPaletteHeight);
  EXPECT_EQ(palet.FBackColor, RGB(244, 243, 210));
  EXPECT_EQ(palet.Caption(), QStringLiteral("Палитра"));

  // A colour other than those clicked below, so that a click that wrongly takes a colour shows up.
  Editor->UpdateDrawColor(clGreen);
  // The background, between swatches and around them, changes nothing.
  for (const TPoint p : {TPoint{0, 0}, TPoint{11, 5}, TPoint{5, 10}, TPoint{91, 391}})
    palet.Image1MouseUp(nullptr, mbLeft, {}, p.x, p.y);
  // Nor do places off the picture.
  palet.Image1MouseUp(nullptr, mbLeft, {}, -1, 5);
  // Row 392 is one below row 391, the lowest point tried in the list above.
  palet.Image1MouseUp(nullptr, mbLeft, {}, 5, 392);
  EXPECT_EQ(Main->FDrawColor, clGreen);

  // Row 17, column 5: pure red; any button.
  palet.Image1MouseUp(nullptr, mbRight, {}, SwatchLeft(4) + 4, SwatchTop(16) + 8);
  EXPECT_EQ(Main->FDrawColor, RGB(0xFF, 0, 0));
  // The hint gives two hex digits a channel, red first.
  EXPECT_EQ(Editor->Panel3->Hint(), "RGB: FF 00 00");
  EXPECT_FALSE(Editor->FPickColor);

  // With the picker armed, a colour releases it.
  Editor->ButPipi->SetDown(true);
  // The button's state and the flag are separate, so the test sets both by hand and expects the
  // click to clear both.
  Editor->FPickColor = true;
  // With no offset this is the swatch's own top left pixel, which must already count as inside.
  palet.Image1MouseUp(nullptr, mbLeft, {}, SwatchLeft(0), SwatchTop(0));
  EXPECT_EQ(Main->FDrawColor, 0u);
  EXPECT_FALSE(Editor->FPickColor);
  EXPECT_FALSE(Editor->ButPipi->Down());
}

TEST_F(FillWindowsTest, ThePaletteAndTheFillKindsKeepTheirPlaceWhenClosed)
{
  // Both pointers are cast because a braced list in a range-for needs one common element type.
  for (TForm* window : {static_cast<TForm*>(Palet.get()), static_cast<TForm*>(SelectFill.get())}) {
    window->Show();
    // The position changes after Show, so the editor's copies must hold where the window stood
    // when it closed, not where it opened.
    window->SetLeft(123);
    window->SetTop(77);
    window->Close();
  }
  EXPECT_EQ(Editor->FPaletLeft, 123);
  EXPECT_EQ(Editor->FPaletTop, 77);
  EXPECT_EQ(Editor->FSelectFillLeft, 123);
  EXPECT_EQ(Editor->FSelectFillTop, 77);
}

TEST_F(FillWindowsTest, TheFillKindsSetTheKindAndTheStatusText)
{
  // Items and Status are indexed by fill kind. Only the English status has a prefix and, for
  // magic, the tolerance, here 10. The strings are UTF-8 bytes, hence fromUtf8 in the comparisons.
  struct Case {
    Edition Ed;
    const char* Caption;
    std::vector<const char*> Items;
    std::vector<const char*> Status;
  };
  const Case cases[] = {
      {Edition::Russian, "Заливки", {"однородная", "градиентная", "magic"}, {"однородная", "градиентная", "magic"}},
      {Edition::English,
       "Filling",
       {"mono", "gradient", "magic"},
       {"Brush: mono", "Brush: gradient", "Brush: magic 10"}},
  };
  for (const Case& c : cases) {
    Make(c.Ed);
    // Looked up after Make in each turn, so that no reference is carried over from the previous
    // edition.
    TFormSelectFill& window = *SelectFill;
    EXPECT_EQ(window.Caption(), QString::fromUtf8(c.Caption));
    ASSERT_EQ(window.ComboBox1->Items()->Count(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(window.ComboBox1->Items()->Strings(i), QString::fromUtf8(c.Items[static_cast<size_t>(i)]));
    // Counting down ends with the list on 0, so the index 2 expected after Show can come only from
    // FFillKind.
    for (int i : {2, 1, 0}) {
      window.ComboBox1->SetItemIndex(i);
      window.ComboBox1Change(nullptr);
      EXPECT_EQ(Editor->FFillKind, i);
      EXPECT_EQ(Status(), QString::fromUtf8(c.Status[static_cast<size_t>(i)]));
    }
    // Shown, the list shows the editor's kind without changing the status.
    Editor->FFillKind = 2;
    // The field was written directly, so the panel still has the text of kind 0. If Show rewrote
    // the status, the text would change to that of magic.
    const QString status = Status();
    window.Show();
    EXPECT_EQ(window.ComboBox1->ItemIndex(), 2);
    EXPECT_EQ(Status(), status);
    window.Close();
  }
}

TEST_F(FillWindowsTest, TheOptionsButtonOfTheSolidKindRunsTheColourDialog)
{
  Editor->UpdateDrawColor(clGreen);
  Editor->FFillKind = 0;
  DialogScript script;
  // Queued before the click, since the answer must be waiting when the dialog opens.
  script.Queue(DialogAnswer::Color(clFuchsia));
  SelectFill->XiButton1Click(nullptr);
  EXPECT_EQ(Main->FDrawColor, clFuchsia);
  script.Queue(DialogAnswer::Cancel());
  SelectFill->XiButton1Click(nullptr);
  // Cancel keeps the colour of the first run, fuchsia, and not the green set at the start.
  EXPECT_EQ(Main->FDrawColor, clFuchsia);
}

TEST_F(FillWindowsTest, TheGradientDialogShowsTheSettingsAndOkWritesThemCancelNothing)
{
  Main->FGradientStartColor = clRed;
  Main->FGradientEndColor = clBlue;
  Main->FGradientKind = 4;
  RunSettings<TFormGradient>(1, [&](TFormGradient& dialog) {
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Настройка градиентной заливки"));
    // An ASSERT, because the lines below read entries up to index 13.
    ASSERT_EQ(dialog.ComboBox1->Items()->Count(), 14);
    EXPECT_EQ(dialog.ComboBox1->Items()->Strings(0), QStringLiteral("слева направо"));
    EXPECT_EQ(dialog.ComboBox1->Items()->Strings(13), QStringLiteral("центр(из)"));
    EXPECT_EQ(dialog.ComboBox1->ItemIndex(), 4);
    EXPECT_EQ(dialog.Panel1->Color(), clRed);
    EXPECT_EQ(dialog.Panel2->Color(), clBlue);
    EXPECT_EQ(dialog.PaintBox1->Width(), 145);
    EXPECT_EQ(dialog.PaintBox1->Height(), 77);
    EXPECT_EQ(dialog.XiButton4->Caption(), QStringLiteral("Начало"));
    EXPECT_EQ(dialog.XiButton5->Caption(), QStringLiteral("Конец"));
    EXPECT_EQ(dialog.XiButton2->Caption(), QStringLiteral("Отменить"));
    // The end colour from the colour dialog, a new direction: the preview follows.
    DialogScript script;
    // This answers the colour dialog that opens on top of the gradient dialog.
    script.Queue(DialogAnswer::Color(clLime));
    dialog.XiButton5Click(nullptr);
    EXPECT_EQ(dialog.Panel2->Color(), clLime);
    dialog.ComboBox1->SetItemIndex(9);
    dialog.ComboBox1Change(nullptr);
    TBitmap expected;
    // The expected bitmap takes the preview's own pixel format, so the comparison turns on the
    // drawing alone. Its size is that of the paint box checked above.
    expected.SetPixelFormat(dialog.FPreview->PixelFormat());
    expected.SetSize(145, 77);
    FillGradient(expected, 0, 0, 145, 77, 9, clRed, clLime);
    EXPECT_TRUE(SamePixels(*dialog.FPreview, expected));
    dialog.XiButton1->Click();
  });
  EXPECT_EQ(Main->FGradientStartColor, clRed);
  EXPECT_EQ(Main->FGradientEndColor, clLime);
  EXPECT_EQ(Main->FGradientKind, 9);

  // The second run changes the start colour and the direction and then cancels, so the values
  // saved by the first run must remain.
  RunSettings<TFormGradient>(1, [&](TFormGradient& dialog) {
    DialogScript script;
    script.Queue(DialogAnswer::Color(clYellow));
    dialog.XiButton4Click(nullptr);
    dialog.ComboBox1->SetItemIndex(2);
    dialog.XiButton2->Click();
  });
  EXPECT_EQ(Main->FGradientStartColor, clRed);
  EXPECT_EQ(Main->FGradientEndColor, clLime);
  EXPECT_EQ(Main->FGradientKind, 9);
}

TEST_F(FillWindowsTest, TheToleranceDialogShowsTheValueAsItMovesAndOkSetsIt)
{
  Editor->FTolerance = 10;
  RunSettings<TFormMagic>(2, [&](TFormMagic& dialog) {
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Настройка magic заливки"));
    EXPECT_EQ(dialog.XiTrackBar1->Min(), 0);
    EXPECT_EQ(dialog.XiTrackBar1->Max(), 255);
    EXPECT_EQ(dialog.XiTrackBar1->Position(), 10);
    EXPECT_EQ(dialog.XiPanel2->Caption(), "10");
    dialog.XiTrackBar1->SetPosition(200);
    EXPECT_EQ(dialog.XiPanel2->Caption(), "200");
    // 999 is beyond Max, and the caption shows that the position was held at 255.
    dialog.XiTrackBar1->SetPosition(999);
    EXPECT_EQ(dialog.XiPanel2->Caption(), "255");
    dialog.XiButton2->Click();
  });
  // The bar stood at 255 when the dialog was cancelled, yet the tolerance is still 10.
  EXPECT_EQ(Editor->FTolerance, 10);
  RunSettings<TFormMagic>(2, [&](TFormMagic& dialog) {
    // 0 is the low end of the range and must be stored like any other value.
    dialog.XiTrackBar1->SetPosition(0);
    dialog.XiButton1->Click();
  });
  EXPECT_EQ(Editor->FTolerance, 0);
}

TEST_F(FillWindowsTest, TheEnglishToleranceDialogWritesTheToleranceIntoTheStatus)
{
  Make(Edition::English);
  RunSettings<TFormMagic>(2, [&](TFormMagic& dialog) {
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Settings for magic filling"));
    dialog.XiTrackBar1->SetPosition(42);
    dialog.XiButton1->Click();
  });
  EXPECT_EQ(Editor->FTolerance, 42);
  // OK has to refresh the status as well as the field, since the English text contains the number.
  EXPECT_EQ(Status(), QStringLiteral("Brush: magic 42"));
  RunSettings<TFormGradient>(1, [&](TFormGradient& dialog) {
    EXPECT_EQ(dialog.Caption(), QStringLiteral("Settings for gradient filling"));
    EXPECT_EQ(dialog.ComboBox1->Items()->Strings(13), QStringLiteral("center(out)"));
    EXPECT_FALSE(dialog.XiButton1->Default());
    dialog.XiButton2->Click();
  });
}

TEST_F(FillWindowsTest, TheMouseReachesThePaletteAndTheSwatch)
{
  Editor->UpdateDrawColor(clGreen);
  Palet->Show();
  // A real mouse event goes to the widget here, so this also covers the wiring between the picture
  // and its handler. The indexes count from 0: column 5, row 22 is yellow.
  QTest::mouseClick(Palet->Image1->Widget(), Qt::LeftButton, {}, QPoint(SwatchLeft(4) + 2, SwatchTop(21) + 2));
  EXPECT_EQ(Main->FDrawColor, RGB(0xFF, 0xFF, 0));
  Palet->Close();

  Editor->Show();
  DialogScript script;
  script.Queue(DialogAnswer::Color(clMaroon));
  // A double click on the colour panel opens the colour dialog, so its answer is queued
  // beforehand.
  QTest::mouseDClick(Editor->Panel3->Widget(), Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(Main->FDrawColor, clMaroon);
  Editor->Hide();
}
