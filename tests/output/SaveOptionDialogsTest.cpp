// The BMP, JPEG, PNG and single-GIF option dialogs and their shared
// preview layout.
#include "gif/GIFSettings.h"
#include "output/BMPForm.h"
#include "output/FormAviToGif.h"
#include "output/JPGForm.h"
#include "output/PNGForm.h"
#include "output/PreviewLayout.h"
#include "platform/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <set>

namespace {

// A picture of many colours: red rises to the right, green downwards,
// blue in a checker, and a dark bottom-left corner area.
std::unique_ptr<TBitmap> Colourful(int w, int h)
{
  auto bitmap = PatternBitmap(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Three bytes a pixel, in the order blue, green, red.
      uint8_t* p = bitmap->ScanLine(y) + 3 * x;
      // The checker's cells are 4 by 4 pixels.
      p[0] = ((x / 4 + y / 4) % 2) ? 200 : 20;
      // The last row reaches exactly 255: with h = 30, row 29 gives 29 * 255 / 29. The max keeps a
      // picture one pixel high from dividing by zero, and the same holds for the width below.
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
    }
  return bitmap;
}

std::set<TColor> Colours(const TBitmap& bitmap)
{
  // Reads pixels as colours, so bitmaps of different pixel formats can be counted alike. The tests
  // compare just the size of the set, which leaves open which colours a reduction picks.
  std::set<TColor> colours;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      colours.insert(bitmap.PixelColor(x, y));
  return colours;
}

// The dialogs take their picture and starting values from the form, so a form with a work bitmap
// is enough and no frame is added. A dialog's controls change its preview at once, but the form's
// settings change when its save button is clicked. The button numbers differ: XiButton3 saves in
// the BMP, JPEG and PNG dialogs and XiButton1 in the GIF one, while the defaults are on XiButton2
// for BMP, XiButton1 for JPEG and PNG, and XiButton3 for GIF.
class SaveOptionDialogsTest : public MainFormTest {
protected:
  TAVIForm& MakeWith(std::unique_ptr<TBitmap> picture)
  {
    TAVIForm& form = Make();
    // The form owns the picture from here on; tests reach it again through FWorkBitmap.
    form.FWorkBitmap = std::move(picture);
    form.FSaveFileName = QStringLiteral("pic.bmp");
    return form;
  }
};

TEST(PreviewLayout, SmallPicturesAreCentredLargeOnesCutFromTwo)
{
  // The spare space is halved on each axis: (250 - 100) / 2 = 75 and (250 - 80) / 2 = 85.
  EXPECT_EQ(PreviewBoxRect(250, 250, 100, 80), Rect(75, 85, 175, 165));
  // A picture too large is cut to the panel less two pixels on every side, 246 of 250 here.
  EXPECT_EQ(PreviewBoxRect(250, 250, 400, 300), Rect(2, 2, 248, 248));
  // One spare pixel is too few to centre in.
  EXPECT_EQ(PreviewBoxRect(250, 250, 249, 10), Rect(2, 120, 248, 130));
  // Two spare pixels are enough to centre, giving a left edge of 1. The axes are handled apart: in
  // this case and the one before, the height of 10 is centred at 120 whatever the width does.
  EXPECT_EQ(PreviewBoxRect(250, 250, 248, 10), Rect(1, 120, 249, 130));
}

TEST_F(SaveOptionDialogsTest, PreviewsCentreASmallPictureAndCutALargeOne)
{
  {
    TAVIForm& form = MakeWith(Colourful(100, 80));
    TBMPForm dialog(nullptr, form);
    // Positions are worked out from the panel's real client size, so the test does not depend on
    // the dialog's layout.
    const int cw = dialog.Preview.PanelBefore->ClientWidth(), ch = dialog.Preview.PanelBefore->ClientHeight();
    for (TPaintBox* box : {dialog.Preview.BoxBefore, dialog.Preview.BoxAfter}) {
      EXPECT_EQ(box->BoundsRect(), Rect((cw - 100) / 2, (ch - 80) / 2, (cw - 100) / 2 + 100, (ch - 80) / 2 + 80));
    }
    // The last pixel matching shows that a picture that fits is copied to its far corner.
    EXPECT_EQ(dialog.BeforeBitmap()->PixelColor(99, 79), form.FWorkBitmap->PixelColor(99, 79));
  }
  {
    TAVIForm& form = MakeWith(Colourful(400, 300));
    TJPGForm dialog(nullptr, form);
    const int cw = dialog.Preview.PanelBefore->ClientWidth();
    EXPECT_EQ(dialog.Preview.BoxBefore->Left(), 2);
    EXPECT_EQ(dialog.Preview.BoxBefore->Width(), cw - 4);
    EXPECT_EQ(dialog.Preview.BoxAfter->BoundsRect(), dialog.Preview.BoxBefore->BoundsRect());
    const TBitmap& before = *dialog.BeforeBitmap();
    EXPECT_EQ(before.Width(), cw - 4);
    // Both corners match the work bitmap at the same coordinates, so the cut starts at the
    // picture's top left and is not scaled.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{before.Width() - 1, before.Height() - 1}})
      EXPECT_EQ(before.PixelColor(x, y), form.FWorkBitmap->PixelColor(x, y));
  }
}

TEST_F(SaveOptionDialogsTest, BmpDialogShowsAFormatWithoutButtonAs24Bits)
{
  TAVIForm& form = MakeWith(Colourful(30, 20));
  // The dialog has no button for 15 bits, so it falls back to the 24-bit one, index 4.
  form.FBmpPixelFormat = pf15bit;
  form.FShowBmpOptions = true;
  TBMPForm dialog(nullptr, form);
  EXPECT_EQ(dialog.Caption(), "pic.bmp");
  EXPECT_TRUE(dialog.XPRButtons[4]->Checked());
  EXPECT_EQ(dialog.XPRButtons[4]->Caption(), "24 бит");
  // Saving stores the format of the checked button, so the 15-bit setting is replaced though the
  // user picked nothing.
  dialog.XiButton3Click(nullptr);
  EXPECT_EQ(form.FBmpPixelFormat, pf24bit);
}

TEST_F(SaveOptionDialogsTest, BmpPreviewConvertsToTheChosenFormat)
{
  TAVIForm& form = MakeWith(Colourful(30, 20));
  form.FBmpPixelFormat = pf1bit;
  TBMPForm dialog(nullptr, form);
  EXPECT_EQ(dialog.AfterBitmap()->PixelFormat(), pf1bit);
  EXPECT_LE(Colours(*dialog.AfterBitmap()).size(), 2u);
  // Checking a button is enough to rebuild the preview, so the bitmap is fetched anew for each
  // check.
  dialog.XPRButtons[5]->SetChecked(true);
  EXPECT_EQ(dialog.AfterBitmap()->PixelFormat(), pf32bit);
  // Defaults: 24 bits and shown always, stored only by "Сохранить".
  form.FShowBmpOptions = false;
  // The box is cleared and the form's flag is false before the defaults are asked for, so a
  // default that leaked into the form would show in the last two checks.
  dialog.XPCheckBox1->SetChecked(false);
  dialog.XiButton2Click(nullptr);
  EXPECT_TRUE(dialog.XPRButtons[4]->Checked());
  EXPECT_TRUE(dialog.XPCheckBox1->Checked());
  EXPECT_EQ(form.FBmpPixelFormat, pf1bit);
  EXPECT_FALSE(form.FShowBmpOptions);
}

TEST_F(SaveOptionDialogsTest, JpegDialogShowsTheQualityAndPreviewsARealRoundTrip)
{
  // A smooth picture: at quality 100 it comes back almost unchanged.
  TAVIForm& form = MakeWith(PatternBitmap(64, 48, 90));
  form.FJpegQuality = 100;
  TJPGForm dialog(nullptr, form);
  EXPECT_EQ(dialog.PanelValue->Caption(), "100");
  EXPECT_EQ(dialog.XiTrackBar1->Position(), 100);
  // Sums the differences of the three colour channels over the whole 64 by 48 picture, which is
  // small enough to be previewed uncut.
  auto error = [&](const TBitmap& after) {
    long sum = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        const TColor a = after.PixelColor(x, y), b = dialog.BeforeBitmap()->PixelColor(x, y);
        for (int s = 0; s < 24; s += 8)
          sum += std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF));
      }
    return sum;
  };
  const long best = error(*dialog.AfterBitmap());
  dialog.XiTrackBar1->SetPosition(1);
  EXPECT_EQ(dialog.PanelValue->Caption(), "1");
  // The added 64 * 48 asks for one more level per pixel on average, so the check still means
  // something when the error at quality 100 is zero.
  EXPECT_GT(error(*dialog.AfterBitmap()), 3 * best + 64 * 48);
  // Saved before the defaults are restored, so the stored 1 comes from the track bar.
  dialog.XiButton3Click(nullptr);
  EXPECT_EQ(form.FJpegQuality, 1);
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(dialog.XiTrackBar1->Position(), 100);
  EXPECT_EQ(dialog.PanelValue->Caption(), "100");
}

TEST_F(SaveOptionDialogsTest, PngLevelBoxTakesDigitsAndEnterMovesToSave)
{
  TAVIForm& form = MakeWith(Colourful(10, 10));
  TPNGForm dialog(nullptr, form);
  bool shown = false;
  // The checks run inside ShowModal, and the flag proves afterwards that they ran at all.
  auto watch = WhenFormShownModal([&](TForm*) {
    shown = true;
    dialog.activateWindow();
    // Key presses and focus need an active window, and activation may take a while to arrive.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.CSpinEdit1->SetFocus();
    // A letter is refused, so the box keeps its 9.
    QTest::keyClick(dialog.CSpinEdit1, Qt::Key_A);
    EXPECT_EQ(dialog.CSpinEdit1->Text(), "9");
    QTest::keyClick(dialog.CSpinEdit1, Qt::Key_Return);
    // Enter moves the focus to the save button and leaves the dialog open; Escape below does the
    // same with XiButton2.
    EXPECT_TRUE(dialog.XiButton3->Focused());
    EXPECT_TRUE(dialog.isVisible());
    dialog.CSpinEdit1->SetFocus();
    QTest::keyClick(dialog.CSpinEdit1, Qt::Key_Escape);
    EXPECT_TRUE(dialog.XiButton2->Focused());
    EXPECT_TRUE(dialog.isVisible());
    // Neither key closed the dialog, so the modal loop has to be ended here.
    dialog.SetModalResult(mrCancel);
  });
  EXPECT_EQ(dialog.ShowModal(), mrCancel);
  EXPECT_TRUE(shown);
}

TEST_F(SaveOptionDialogsTest, PngDefaultsAndSave)
{
  TAVIForm& form = MakeWith(Colourful(10, 10));
  // All four settings differ from the defaults (9, not interlaced, white, shown), so the checks
  // tell stored values from restored ones.
  form.FPngCompression = 2;
  form.FPngInterlaced = true;
  form.FPngTransparentColor = clRed;
  form.FShowPngOptions = false;
  TPNGForm dialog(nullptr, form);
  EXPECT_EQ(dialog.CSpinEdit1->Value(), 2);
  EXPECT_TRUE(dialog.XPCheckBox2->Checked());
  EXPECT_EQ(dialog.Panel1->Color(), clRed);
  EXPECT_FALSE(dialog.XPCheckBox1->Checked());
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(dialog.CSpinEdit1->Value(), 9);
  EXPECT_FALSE(dialog.XPCheckBox2->Checked());
  EXPECT_EQ(dialog.Panel1->Color(), clWhite);
  EXPECT_TRUE(dialog.XPCheckBox1->Checked());
  // The colour dialog's choice, and its cancel, reach only the panel.
  {
    DialogScript script;
    script.Queue(DialogAnswer::Color(clBlue));
    dialog.XiButton4Click(nullptr);
    EXPECT_EQ(dialog.Panel1->Color(), clBlue);
    // The panel already holds blue, so a cancel that fell back to the stored red or the default
    // white would be seen.
    script.Queue(DialogAnswer::Cancel());
    dialog.XiButton4Click(nullptr);
    EXPECT_EQ(dialog.Panel1->Color(), clBlue);
  }
  // Until the save button is clicked, the form still has the red it started with.
  EXPECT_EQ(form.FPngTransparentColor, clRed);
  dialog.XiButton3Click(nullptr);
  EXPECT_EQ(form.FPngCompression, 9);
  EXPECT_FALSE(form.FPngInterlaced);
  EXPECT_EQ(form.FPngTransparentColor, clBlue);
  EXPECT_TRUE(form.FShowPngOptions);
}

TEST_F(SaveOptionDialogsTest, CancelChangesNoSetting)
{
  TAVIForm& form = MakeWith(Colourful(20, 20));
  form.FShowBmpOptions = form.FShowJpgOptions = form.FShowPngOptions = form.FShowGifOptions = true;
  // These values differ from what the dialogs are changed to below, so a change that got past the
  // cancel would be noticed.
  form.FBmpPixelFormat = pf8bit;
  form.FJpegQuality = 50;
  form.FSaveGifReduction = rmQuantize;
  // Builds a watch that first edits the dialog's controls and then cancels it. The action is
  // captured by copy, as it is called after this helper has returned. Each watch shares a block
  // with the one dialog it is meant for.
  auto cancel = [](auto act) {
    return WhenFormShownModal([act](TForm* window) {
      act(window);
      window->SetModalResult(mrCancel);
    });
  };
  {
    auto watch = cancel([](TForm* w) {
      auto* d = dynamic_cast<TBMPForm*>(w);
      d->XPRButtons[0]->SetChecked(true);
      d->XPCheckBox1->SetChecked(false);
    });
    TBMPForm dialog(nullptr, form);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
  }
  {
    auto watch = cancel([](TForm* w) { dynamic_cast<TJPGForm*>(w)->XiTrackBar1->SetPosition(5); });
    TJPGForm dialog(nullptr, form);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
  }
  {
    auto watch = cancel([](TForm* w) {
      auto* d = dynamic_cast<TPNGForm*>(w);
      d->CSpinEdit1->SetValue(1);
      d->XPCheckBox2->SetChecked(true);
    });
    TPNGForm dialog(nullptr, form);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
  }
  {
    auto watch = cancel([](TForm* w) {
      auto* d = dynamic_cast<TFormAviToGif*>(w);
      d->ComboReduction->SetItemIndex(1);
      // The change handler is called by hand after the index is set, as in the other tests that
      // use the GIF dialog's lists.
      d->ComboReductionChange(nullptr);
    });
    TFormAviToGif dialog(nullptr, form);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
  }
  EXPECT_EQ(form.FBmpPixelFormat, pf8bit);
  EXPECT_EQ(form.FJpegQuality, 50);
  // The test never sets 9 and not interlaced: they are the form's starting values, while the
  // dialog was changed to 1 and interlaced.
  EXPECT_EQ(form.FPngCompression, 9);
  EXPECT_FALSE(form.FPngInterlaced);
  EXPECT_EQ(form.FSaveGifReduction, rmQuantize);
  EXPECT_TRUE(form.FShowBmpOptions && form.FShowJpgOptions && form.FShowPngOptions && form.FShowGifOptions);
}

TEST_F(SaveOptionDialogsTest, GifDialogOpensAtTheStoredChoices)
{
  TAVIForm& form = MakeWith(Colourful(40, 30));
  TFormAviToGif dialog(nullptr, form);
  EXPECT_EQ(dialog.ComboReduction->Text(), "Quantize");
  EXPECT_EQ(dialog.ComboDither->Text(), "Nearest");
  EXPECT_EQ(dialog.ComboColor->Text(), "256");
  EXPECT_TRUE(dialog.XPRButton1->Checked());
  EXPECT_FALSE(dialog.XPRButton2->Checked());
  // Opening the dialog also sets the GIF library's global defaults; 256 colours are stored as 8
  // bits.
  EXPECT_EQ(GIFImageDefaultColorReduction, rmQuantize);
  EXPECT_EQ(GIFImageDefaultColorReductionBits, 8);
}

TEST_F(SaveOptionDialogsTest, GifPreviewFollowsTheReductionAndColourCount)
{
  TAVIForm& form = MakeWith(Colourful(40, 30));
  TFormAviToGif dialog(nullptr, form);
  EXPECT_GT(Colours(*dialog.AfterBitmap()).size(), 8u);
  dialog.ComboReduction->SetItemIndex(1); // Monochrome
  dialog.ComboReductionChange(nullptr);
  // A copy of the colours, taken before the next change rebuilds the preview.
  const std::set<TColor> mono = Colours(*dialog.AfterBitmap());
  EXPECT_EQ(mono.size(), 2u);
  EXPECT_EQ(GIFImageDefaultColorReduction, rmMonochrome);
  // Back to Quantize before the count is lowered: two monochrome colours would pass the check for
  // at most 8 whatever the count did.
  dialog.ComboReduction->SetItemIndex(6); // Quantize
  dialog.ComboReductionChange(nullptr);
  dialog.ComboColor->SetItemIndex(0); // 8 colours
  dialog.ComboColorChange(nullptr);
  EXPECT_LE(Colours(*dialog.AfterBitmap()).size(), 8u);
  // The default holds bits, not colours: 8 colours are 3 bits.
  EXPECT_EQ(GIFImageDefaultColorReductionBits, 3);
}

TEST_F(SaveOptionDialogsTest, GifTransparencyShowsTheSilverWhereTheBottomLeftColourIs)
{
  TAVIForm& form = MakeWith(Colourful(40, 30));
  TFormAviToGif dialog(nullptr, form);
  // The box has to be on screen before it is repainted and its canvas read.
  dialog.Show();
  dialog.XPCheckBox1->SetChecked(true);
  const TBitmap& after = *dialog.AfterBitmap();
  ASSERT_TRUE(after.Transparent());
  // The bottom-left pixel gives the transparent colour, so pixels of that colour elsewhere in the
  // picture turn silver too.
  const TColor corner = after.PixelColor(0, after.Height() - 1);
  // Painted after the check box is set, so the canvas shows the transparent preview.
  dialog.Preview.BoxAfter->Repaint();
  TCanvas* shown = dialog.Preview.BoxAfter->Canvas();
  int silver = 0;
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) {
      if (after.PixelColor(x, y) == corner) {
        EXPECT_EQ(shown->Pixel(x, y), clSilver);
        ++silver;
      } else {
        EXPECT_EQ(shown->Pixel(x, y), after.PixelColor(x, y));
      }
    }
  // At least the corner itself has to be counted, which rules out a pass on a loop that compared
  // nothing.
  EXPECT_GT(silver, 0);
}

TEST_F(SaveOptionDialogsTest, GifDefaultsAfterRleStoreLzw)
{
  TAVIForm& form = MakeWith(Colourful(20, 20));
  form.FSaveGifTransparent = true;
  TFormAviToGif dialog(nullptr, form);
  dialog.XPRButton2->SetChecked(true);
  // The compression button reaches the library's default at once, before anything is saved.
  EXPECT_EQ(GIFImageDefaultCompression, gcRLE);
  dialog.XiButton3Click(nullptr);
  EXPECT_TRUE(dialog.XPRButton1->Checked());
  EXPECT_FALSE(dialog.XPCheckBox1->Checked());
  // Set to RLE by hand, so the LZW found after saving must come from the dialog and not from the
  // form's starting value.
  form.FSaveGifCompression = gcRLE;
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(form.FSaveGifCompression, gcLZW);
  EXPECT_FALSE(form.FSaveGifTransparent);
  EXPECT_EQ(form.FSaveGifReduction, rmQuantize);
  EXPECT_EQ(form.FSaveGifBits, 8);
}

} // namespace
