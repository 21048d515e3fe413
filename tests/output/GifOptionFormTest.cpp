// The frame GIF options dialog: what it shows, the palette grid and the
// transparent colour, its OK into the frames and its defaults.
#include "output/GifOptionForm.h"
#include "frames/FrameRendering.h"
#include "gif/GIFSettings.h"
#include "platform/Canvas.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DrawGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QLabel>

#include <vector>

namespace {

// A picture made of the given colours in stripes one pixel wide.
std::unique_ptr<TBitmap> Stripes(const std::vector<TColor>& colours, int w, int h)
{
  // The pattern bitmap just supplies the pixel memory; the loop overwrites each pixel.
  auto bitmap = PatternBitmap(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The colours repeat from left to right, so a list shorter than the width is used several
      // times. The list must not be empty, as its size is the divisor.
      const TColor c = colours[size_t(x) % colours.size()];
      uint8_t* p = bitmap->ScanLine(y) + 3 * x;
      // TColor has blue in its third byte and red in the lowest, while the bitmap row wants blue
      // first.
      p[0] = (c >> 16) & 0xFF;
      p[1] = (c >> 8) & 0xFF;
      p[2] = c & 0xFF;
    }
  return bitmap;
}

std::vector<TColor> Greys(int count)
{
  std::vector<TColor> colours;
  for (int i = 0; i < count; ++i) {
    // The greys are spread from 0 to 255 with whole-number division: five of them are 0, 63, 127,
    // 191 and 255. A single grey is handled apart because count - 1 would divide by zero. Up to
    // 256 the values are all different.
    const int v = count == 1 ? 128 : i * 255 / (count - 1);
    colours.push_back(RGB(v, v, v));
  }
  return colours;
}

// Fixture with ready projects for the dialog. The pictures have a known number of colours, so the
// size of the palette the dialog shows can be predicted.
class GifOptionFormTest : public MainFormTest {
protected:
  // A GIF project of count frames on a 200 x 150 canvas, each a picture of
  // the given colours (sources width x height).
  TAVIForm& MakeProject(int count, const std::vector<TColor>& colours = Greys(20), int w = 60, int h = 40)
  {
    TAVIForm& form = Make();
    form.FOutputType = 1;
    form.FFrameWidth = 200;
    form.FFrameHeight = 150;
    for (int i = 0; i < count; ++i) {
      TFrameRecord frame = TestFrame("f" + std::to_string(i) + ".bmp", 100, w, h);
      // The source picture is replaced as well, because the dialog converts from the source and
      // not from the frame bitmap already made.
      frame.SourceBitmap = std::make_unique<TFrameSource>(Stripes(colours, w, h));
      frame.GifOptions = form.FDefaultGifOptions;
      form.AppendFrame(std::move(frame));
    }
    // The dialog works on the selection, so the first frame is selected unless a test chooses
    // others.
    form.FSelection = {0};
    return form;
  }

  static void SetGif(TAVIForm& form, int i, auto change)
  {
    // Changes a copy of the frame's options and hands it back through the form's setter, so a test
    // states just the fields it needs.
    GIFOPTIONS options = form.FGifOptions[i];
    change(options);
    form.SetGifOptions(i, options);
  }
};

TEST_F(GifOptionFormTest, CaptionNamesTheSelectedFrames)
{
  TAVIForm& form = MakeProject(9);
  // Selections count from 0 and captions from 1, so index 4 is named frame 5.
  form.FSelection = {4};
  EXPECT_EQ(TGifOptionForm(nullptr, form).Caption(), "Кадр 5");
  // Picked out of order on purpose: the caption sorts the numbers, while the picture shown is that
  // of index 7, the first in the selection.
  form.FSelection = {7, 2, 5};
  TGifOptionForm several(nullptr, form);
  EXPECT_EQ(several.Caption(), "Кадры: 3, 6, 8");
  // The current frame is the first one picked.
  EXPECT_EQ(several.FrameImage()->PixelColor(0, 0), form.FSourceBitmaps[7]->Picture()->PixelColor(0, 0));
}

TEST_F(GifOptionFormTest, TheGridHasSixteenColumnsAndAsManyRowsAsNeeded)
{
  TAVIForm& form = MakeProject(1);
  TGifOptionForm dialog(nullptr, form);
  struct Case {
    // Up to 16 colours fit in one row with a column for each. Beyond that the row count is rounded
    // up, so 17 colours need a second row for the last one.
    int Count, Cols, Rows;
  } const cases[] = {{256, 16, 16}, {17, 16, 2}, {5, 5, 1}, {16, 16, 1}};
  for (const Case& c : cases) {
    dialog.FillPaletteGrid(Greys(c.Count));
    EXPECT_EQ(dialog.DrawGrid1->ColCount(), c.Cols) << c.Count;
    EXPECT_EQ(dialog.DrawGrid1->RowCount(), c.Rows) << c.Count;
    EXPECT_EQ(dialog.PanelCount->Caption(), QStringLiteral("%1 цветов").arg(c.Count));
  }
}

TEST_F(GifOptionFormTest, TheGridShowsTheConversionsColourTable)
{
  // Five different greys need no reduction, so the converted picture's table has exactly five
  // entries.
  TAVIForm& form = MakeProject(1, Greys(5));
  TGifOptionForm dialog(nullptr, form);
  EXPECT_EQ(dialog.PaletteColors().size(), 5u);
  EXPECT_EQ(dialog.DrawGrid1->ColCount(), 5);
  EXPECT_EQ(dialog.PanelCount->Caption(), "5 цветов");
  // The cell's colour is read back from the grid's canvas, so the dialog has to be shown and the
  // grid painted first. The point read lies 5 pixels inside the cell.
  dialog.Show();
  dialog.DrawGrid1->Repaint();
  const TRect cell = dialog.DrawGrid1->CellRect(2, 0);
  EXPECT_EQ(dialog.DrawGrid1->Canvas()->Pixel(cell.Left + 5, cell.Top + 5), dialog.PaletteColors()[2]);
}

TEST_F(GifOptionFormTest, AOneColourFrameHasNoTransparency)
{
  TAVIForm& form = MakeProject(1, {RGB(10, 200, 30)});
  // The stored options ask for transparency, and in the very colour of the picture. The dialog
  // must still start with the box cleared and disabled, because the frame would vanish completely.
  SetGif(form, 0, [](GIFOPTIONS& o) {
    o.GIFTransparent = true;
    o.TransparentColor = RGB(10, 200, 30);
  });
  TGifOptionForm dialog(nullptr, form);
  EXPECT_FALSE(dialog.XPCheckBox1->Checked());
  EXPECT_FALSE(dialog.XPCheckBox1->Enabled());
  // And it stays off after a change that refills the table.
  dialog.ComboColor->SetItemIndex(0);
  dialog.ComboColorChange(nullptr);
  EXPECT_FALSE(dialog.XPCheckBox1->Enabled());
}

TEST_F(GifOptionFormTest, ACellGivesTheTransparentColourAndItsHint)
{
  EXPECT_EQ(ColorHint(RGB(255, 0, 128)), "RGB: FF 00 80");
  const std::vector<TColor> colours{RGB(0, 0, 0), RGB(255, 0, 128), RGB(255, 255, 255)};
  TAVIForm& form = MakeProject(1, colours);
  TGifOptionForm dialog(nullptr, form);
  // While the box is cleared a cell changes nothing.
  dialog.DrawGrid1->SelectCell(1, 0);
  EXPECT_EQ(dialog.PanelColor->Color(), clBtnFace);
  dialog.XPCheckBox1->SetChecked(true);
  // Ticking the box without a chosen cell takes the first colour of the table, so transparency
  // does not start without a colour.
  EXPECT_EQ(dialog.Options().TransparentColor, dialog.PaletteColors().front());
  EXPECT_EQ(dialog.XPCheckBox1->Color(), clBtnFace);
  // The conversion decides the order of the table, so the position of the colour is looked up
  // instead of taken from the list above.
  const auto at = std::find(dialog.PaletteColors().begin(), dialog.PaletteColors().end(), RGB(255, 0, 128));
  ASSERT_NE(at, dialog.PaletteColors().end());
  const int index = int(at - dialog.PaletteColors().begin());
  // In a one-row grid the column equals the palette index, which is why the same number is
  // expected in the options.
  ASSERT_TRUE(dialog.DrawGrid1->SelectCell(index, 0));
  EXPECT_EQ(dialog.PanelColor->Color(), RGB(255, 0, 128));
  EXPECT_EQ(dialog.PanelColor->Hint(), "RGB: FF 00 80");
  EXPECT_EQ(dialog.Options().TransparentColorIndex, index);
  EXPECT_TRUE(dialog.AfterBitmap()->Transparent());
  EXPECT_EQ(dialog.AfterBitmap()->TransparentColor(), RGB(255, 0, 128));

  // A new dither clears the choice and the transparency.
  dialog.ComboDither->SetItemIndex(0);
  // Another dither converts the picture again, and an index into the old table could mean a
  // different colour in the new one. The choice, its panel and its hint are therefore all reset.
  dialog.ComboDitherChange(nullptr);
  EXPECT_FALSE(dialog.XPCheckBox1->Checked());
  EXPECT_FALSE(dialog.Options().GIFTransparent);
  EXPECT_EQ(dialog.Options().TransparentColor, clNone);
  EXPECT_EQ(dialog.PanelColor->Color(), clBtnFace);
  EXPECT_TRUE(dialog.PanelColor->Hint().isEmpty());
  EXPECT_EQ(dialog.ComboDither->Color(), clWhite);
  // The conversion goes through the library's global dither default, so the chosen mode shows up
  // there.
  EXPECT_EQ(GIFImageDefaultDitherMode, dmFloydSteinberg);
}

TEST_F(GifOptionFormTest, AnAviProjectHidesTheOptions)
{
  TAVIForm& form = MakeProject(1);
  // The width is measured with a temporary dialog while the project is still a GIF one; the output
  // type is changed after that.
  const int gifWidth = TGifOptionForm(nullptr, form).ClientWidth();
  form.FOutputType = 0;
  TGifOptionForm dialog(nullptr, form);
  EXPECT_FALSE(dialog.XPGroupBox1->Visible());
  EXPECT_LT(dialog.ClientWidth(), gifWidth);
  EXPECT_TRUE(dialog.DrawGrid1->Visible());
  // Hiding the options makes the dialog narrower, and the palette grid must still fit inside it.
  EXPECT_LE(dialog.DrawGrid1->Left() + dialog.DrawGrid1->Width(), dialog.ClientWidth());
}

TEST_F(GifOptionFormTest, NothingLiesUnderTheButtonRowAndEveryLabelFitsBeforeItsList)
{
  // Edition and output type both change the layout, so all four combinations are tried. The
  // edition is set before the dialog is created, since the texts decide how much room the labels
  // take.
  for (Edition edition : {Edition::Russian, Edition::English})
    for (int type : {1, 0}) {
      MakeProject(1);
      SetEdition(edition);
      TAVIForm& form = *Form;
      form.FOutputType = type;
      TGifOptionForm dialog(nullptr, form);
      const std::string name = (edition == Edition::Russian ? "ru " : "en ") + std::to_string(type);
      // One rectangle around both buttons, so a control lying in the gap between them counts as an
      // overlap too.
      const QRect row = dialog.XiButton1->geometry().united(dialog.XiButton2->geometry());
      for (QWidget* control : {static_cast<QWidget*>(dialog.XPCheckBox1), static_cast<QWidget*>(dialog.PanelColor),
                               static_cast<QWidget*>(dialog.PanelCount), static_cast<QWidget*>(dialog.DrawGrid1),
                               static_cast<QWidget*>(dialog.XPGroupBox1)}) {
        // isHidden is asked instead of isVisible, because the dialog itself is not shown here and
        // isVisible would be false for its children. In an AVI project the options group is hidden
        // and has no place to check.
        if (control->isHidden())
          continue;
        EXPECT_FALSE(control->geometry().intersects(row)) << name << " " << control->objectName().toStdString();
        EXPECT_LE(control->geometry().right(), dialog.ClientWidth()) << name;
      }
      EXPECT_LE(row.bottom(), dialog.ClientHeight()) << name;
      for (TComboBox* box : {dialog.ComboReduction, dialog.ComboDither, dialog.ComboColor, dialog.ComboBox1}) {
        EXPECT_LE(box->geometry().right(), dialog.XPGroupBox1->width()) << name;
        for (QLabel* label : dialog.XPGroupBox1->findChildren<QLabel*>()) {
          // Labels are matched to a list by height: one that ends above the list or starts below
          // it belongs to another row.
          if (label->geometry().top() > box->geometry().bottom() || label->geometry().bottom() < box->geometry().top())
            continue;
          // The width of the text is measured, not that of the label, so a long translation that
          // would run under its list is caught.
          EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(label->text()), box->x())
              << name << " " << label->text().toStdString();
        }
      }
    }
}

TEST_F(GifOptionFormTest, ChangeFlagsStartByTheNumberOfFrames)
{
  TAVIForm& form = MakeProject(3);
  {
    TGifOptionForm one(nullptr, form);
    // With one frame the controls show that frame's own values, so they count as chosen from the
    // start and carry the normal colours.
    EXPECT_EQ(one.ComboReduction->Color(), clWhite);
    EXPECT_EQ(one.XPRadioButton1->Color(), clBtnFace);
    EXPECT_TRUE(one.CompressionChanged() && one.TransparencyChanged() && one.DisposalChanged());
  }
  form.FSelection = {0, 1};
  TGifOptionForm several(nullptr, form);
  // Several frames may differ, so the values shown stand for none of them in particular. The
  // special colour marks a setting that OK will leave alone.
  EXPECT_EQ(several.ComboBox1->Color(), TGifOptionForm::kUnchanged);
  EXPECT_EQ(several.XPCheckBox1->Color(), TGifOptionForm::kUnchanged);
  EXPECT_FALSE(several.ReductionChanged() || several.CompressionChanged() || several.TransparencyChanged());
  // Touching one radio button marks the compression as changed and gives the pair its normal
  // colour, including the button that was not clicked.
  several.XPRadioButton2->SetChecked(true);
  EXPECT_TRUE(several.CompressionChanged());
  EXPECT_EQ(several.XPRadioButton1->Color(), clBtnFace);
  several.ComboBox1->SetItemIndex(2);
  several.ComboBox1Change(nullptr);
  EXPECT_TRUE(several.DisposalChanged());
  EXPECT_EQ(several.Options().DisposalMethod, 2);
}

TEST_F(GifOptionFormTest, OkAtOnceOnOneFrameChangesNothingButRebuildsIt)
{
  TAVIForm& form = MakeProject(1);
  // A dither set by the test, so a dialog that wrote back its own defaults would be noticed in the
  // comparison with the saved options.
  SetGif(form, 0, [](GIFOPTIONS& o) { o.ColorDither = dmStucki; });
  const GIFOPTIONS before = form.FGifOptions[0];
  // A 3 x 3 picture that does not match the source. If it is 60 x 40 with 8 bits after OK, the
  // frame was rebuilt from its source even though no option had changed.
  form.ReplaceFrameBitmap(0, PatternBitmap(3, 3, 9));
  TGifOptionForm dialog(nullptr, form);
  // Cleared after the preparations, so that what is read below comes from the OK click alone.
  form.FChanged = false;
  dialog.XiButton1Click(nullptr);
  EXPECT_FALSE(form.FChanged);
  EXPECT_EQ(form.FGifOptions[0], before);
  const TBitmap& rebuilt = *form.FFrameBitmaps[0];
  EXPECT_EQ(rebuilt.Width(), 60);
  EXPECT_EQ(rebuilt.Height(), 40);
  EXPECT_EQ(rebuilt.PixelFormat(), pf8bit);
}

TEST_F(GifOptionFormTest, OkOnSeveralFramesAppliesOnlyWhatChanged)
{
  TAVIForm& form = MakeProject(3);
  // Each frame gets a different dither and disposal. If OK copied the current frame's values to
  // the others, at least two frames would change.
  const uint8_t dithers[] = {dmStucki, dmSierra, dmBurkes};
  for (int i = 0; i < 3; ++i)
    SetGif(form, i, [&](GIFOPTIONS& o) {
      o.ColorDither = dithers[i];
      o.DisposalMethod = uint8_t(i);
    });
  // Frame 1 is the current one here, so its values are those the dialog shows.
  form.FSelection = {1, 0, 2};
  {
    TGifOptionForm dialog(nullptr, form);
    dialog.XiButton1Click(nullptr);
    EXPECT_FALSE(form.FChanged);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(form.FGifOptions[i].ColorDither, dithers[i]);
      EXPECT_EQ(form.FGifOptions[i].ReductionBit, 8);
      EXPECT_EQ(form.FFrameBitmaps[i]->PixelFormat(), pf8bit);
    }
  }
  TGifOptionForm dialog(nullptr, form);
  // The entry "16" stands for 16 colours, which is stored as 4 bits. It is the one setting
  // changed, so the frames must agree in it and keep their own dither and disposal.
  dialog.ComboColor->SetItemIndex(1); // "16"
  dialog.ComboColorChange(nullptr);
  dialog.XiButton1Click(nullptr);
  EXPECT_TRUE(form.FChanged);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(form.FGifOptions[i].ReductionBit, 4);
    EXPECT_EQ(form.FGifOptions[i].ColorDither, dithers[i]);
    EXPECT_EQ(form.FGifOptions[i].DisposalMethod, i);
    EXPECT_FALSE(form.FGifOptions[i].GIFTransparent);
  }
}

TEST_F(GifOptionFormTest, OkGivesEverySelectedFrameTheChosenTransparency)
{
  TAVIForm& form = MakeProject(2, Greys(6));
  form.FSelection = {0, 1};
  TGifOptionForm dialog(nullptr, form);
  dialog.XPCheckBox1->SetChecked(true);
  ASSERT_TRUE(dialog.DrawGrid1->SelectCell(3, 0));
  // The colour is read before OK, so the frames are compared with what the table showed when the
  // cell was picked.
  const TColor chosen = dialog.PaletteColors()[3];
  dialog.XiButton1Click(nullptr);
  for (int i = 0; i < 2; ++i) {
    // Ticking the box counts as a change of transparency, so flag, colour and index reach both
    // frames and not just the current one.
    EXPECT_TRUE(form.FGifOptions[i].GIFTransparent);
    EXPECT_EQ(form.FGifOptions[i].TransparentColor, chosen);
    EXPECT_EQ(form.FGifOptions[i].TransparentColorIndex, 3);
  }
}

TEST_F(GifOptionFormTest, EachFrameIsRebuiltInItsOwnMode)
{
  // The source is larger than the 200 x 150 canvas, so the two frame modes give different sizes.
  TAVIForm& form = MakeProject(2, Greys(20), 300, 200);
  form.SetStretchFlag(0, true);
  form.FSelection = {0, 1};
  TGifOptionForm dialog(nullptr, form);
  dialog.XiButton1Click(nullptr);
  // Scaled to fit the 200 x 150 canvas, or cut to it from the top-left corner.
  EXPECT_EQ(form.FFrameBitmaps[0]->Width(), 200);
  // Fitting 300 x 200 into the canvas is limited by the width: the factor is 200 / 300, and 200
  // rows become 133. The other frame is not scaled and fills the canvas.
  EXPECT_EQ(form.FFrameBitmaps[0]->Height(), 133);
  EXPECT_EQ(form.FFrameBitmaps[1]->Width(), 200);
  EXPECT_EQ(form.FFrameBitmaps[1]->Height(), 150);
}

TEST_F(GifOptionFormTest, DefaultsBringBackLzwAndNoDisposal)
{
  TAVIForm& form = MakeProject(1);
  // Compression, disposal and bit count all start away from their defaults, so each reset can be
  // seen.
  SetGif(form, 0, [](GIFOPTIONS& o) {
    o.GIFCompression = gcRLE;
    o.DisposalMethod = dmBackground;
    o.ReductionBit = 5;
  });
  TGifOptionForm dialog(nullptr, form);
  EXPECT_TRUE(dialog.XPRadioButton2->Checked());
  EXPECT_EQ(dialog.ComboBox1->Text(), "Background");
  // The defaults button changes the controls; the frame's stored options are checked after the OK
  // click further down.
  dialog.XiButton3Click(nullptr);
  EXPECT_TRUE(dialog.XPRadioButton1->Checked());
  EXPECT_EQ(dialog.ComboBox1->Text(), "None");
  EXPECT_EQ(dialog.ComboColor->Text(), "256");
  EXPECT_EQ(dialog.ComboReduction->Text(), "Quantize");
  EXPECT_EQ(dialog.ComboDither->Text(), "Nearest");
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(form.FGifOptions[0].GIFCompression, gcLZW);
  EXPECT_EQ(form.FGifOptions[0].DisposalMethod, 0);
  EXPECT_EQ(form.FGifOptions[0].ReductionBit, 8);
  EXPECT_TRUE(form.FChanged);
}

TEST_F(GifOptionFormTest, TheCommandEnablesSavingOnlyAfterAChange)
{
  TAVIForm& form = MakeProject(1);
  // Saving is switched off by hand, so that an enabled action afterwards can be traced to the
  // command.
  form.ActionSaveProject->SetEnabled(false);
  {
    bool shown = false;
    // The command opens its own dialog and blocks until it closes, so the callback acts on the
    // window it is given. The shown flag proves that a dialog came up; without it, a command that
    // did nothing would pass the Cancel checks.
    auto watch = WhenFormShownModal([&shown](TForm* window) {
      auto* dialog = dynamic_cast<TGifOptionForm*>(window);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      dialog->ComboBox1->SetItemIndex(3);
      dialog->ComboBox1Change(nullptr);
      // Cancel after a real change: the new disposal must be dropped and saving must stay
      // disabled.
      dialog->XiButton2->Click();
    });
    form.ActionColorExecute(nullptr);
    EXPECT_TRUE(shown);
  }
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(form.FGifOptions[0].DisposalMethod, 0);
  {
    auto watch = WhenFormShownModal([](TForm* window) {
      auto* dialog = dynamic_cast<TGifOptionForm*>(window);
      dialog->ComboBox1->SetItemIndex(3);
      dialog->ComboBox1Change(nullptr);
      // The same change closed with OK has to be stored, and the command then enables saving.
      dialog->XiButton1->Click();
    });
    form.ActionColorExecute(nullptr);
  }
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(form.FGifOptions[0].DisposalMethod, 3);
}

} // namespace
