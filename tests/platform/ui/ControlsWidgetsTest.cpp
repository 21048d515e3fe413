// The other controls of the gallery: status bar, progress bar and gauge,
// paint box and image, memo, combo box, lists, pages, image list, splitter,
// speed buttons and sliders.
#include "platform/Bitmap.h"
#include "platform/ui/Buttons.h"
#include "platform/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Gauges.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ui/ControlsGallery.h"

#include <QTabBar>

#include <string>
#include <vector>

namespace {

using ControlsWidgets = ControlsGallery;

// The rows are 24-bit, three bytes a pixel in the order blue, green, red, so pixel x starts at
// byte 3 * x and the colour arguments are stored in reverse. The format and size are set before
// ScanLine is called, since the loop writes straight into the rows they lay out. Tests that later
// poke single bytes count on this same order.
void FillRgb(TBitmap& bitmap, int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[3 * x] = b;
      row[3 * x + 1] = g;
      row[3 * x + 2] = r;
    }
  }
}

// Grabbing renders the widget afresh, so a call also runs whatever painting is due; x and y count
// from the widget's own top left corner. Siblings beneath the widget do not appear in the result,
// which is why the test with stacked paint boxes grabs the parent instead.
QColor PixelOf(QWidget* w, int x, int y)
{
  return w->grab().toImage().pixelColor(x, y);
}

TEST_F(ControlsWidgets, StatusBarPanelsAndAHostedProgressBar)
{
  window->resize(800, 480);
  auto* status = new TStatusBar(Parent());
  EXPECT_EQ(status->Align(), alBottom);
  for (int width : {200, 40, 150, 140, 120})
    status->Panels()->Add()->SetWidth(width);
  status->Panels()->Items(1)->SetAlignment(taCenter);
  status->Panels()->Items(0)->SetText(QStringLiteral("New project"));
  status->Panels()->Items(1)->SetText(QStringLiteral("GIF"));
  // Panel 1 begins where panel 0 ends, at 200, and its width of 40 takes it to 240.
  EXPECT_EQ(status->PanelRect(1), Rect(200, 0, 240, status->Height()));
  // The widths add up to 650, yet the last panel reaches the right edge of the 800 wide window: it
  // starts at 530 and takes what is left, not just its own 120.
  EXPECT_EQ(status->PanelRect(4).Right, 800);
  EXPECT_EQ(status->Top(), 480 - status->Height());

  auto* progress = new TProgressBar(Parent());
  // The bar is created on the form and then moved into the status bar, so the bounds set next
  // count from the status bar's corner and fit panel 0.
  progress->SetParent(status);
  progress->SetBounds(0, 0, status->Panels()->Items(0)->Width(), status->Height());
  progress->SetSmooth(true);
  progress->SetColor(clWhite);
  progress->SetBarColor(clBlue);
  EXPECT_EQ(progress->Parent(), status);
  EXPECT_EQ(progress->palette().color(QPalette::Highlight), QColor(0, 0, 255));
  EXPECT_EQ(progress->palette().color(QPalette::Base), QColor(255, 255, 255));
  ShowWindow();
  EXPECT_TRUE(progress->Showing());
  EXPECT_FALSE(status->grab().isNull());

  progress->SetMax(10);
  progress->SetStep(3);
  std::vector<int> positions;
  for (int i = 0; i < 4; ++i) {
    progress->StepIt();
    positions.push_back(progress->Position());
  }
  // StepIt wraps round instead of stopping: from 9 a step of 3 gives 12, which is 2 past the
  // maximum of 10, so the bar goes on from 2.
  EXPECT_EQ(positions, (std::vector<int>{3, 6, 9, 2}));
  // SetPosition clamps where StepIt wraps: 50 becomes the maximum 10, and -5 becomes 0.
  progress->SetPosition(50);
  EXPECT_EQ(progress->Position(), 10);
  progress->SetPosition(-5);
  EXPECT_EQ(progress->Position(), 0);
}

TEST_F(ControlsWidgets, GaugeClampsItsProgress)
{
  auto* gauge = new TCGauge(Parent());
  gauge->SetBounds(0, 0, 100, 20);
  gauge->SetMaxValue(200);
  gauge->SetProgress(50);
  // 50 of 200 is a quarter, so the percentage follows the maximum and not the raw progress.
  EXPECT_EQ(gauge->PercentDone(), 25);
  // 50 + 500 would be 550; the sum is held at the maximum of 200.
  gauge->AddProgress(500);
  EXPECT_EQ(gauge->Progress(), 200);
  gauge->SetForeColor(clBlue);
  gauge->SetBackColor(clWhite);
  // The percentage text could cover the middle of the gauge, and that is the pixel sampled below.
  gauge->SetShowText(false);
  ShowWindow();
  // With progress at its maximum the bar covers the whole width, so the middle has the fore
  // colour; at 0 the same pixel has the back colour.
  EXPECT_EQ(PixelOf(gauge, 50, 10), QColor(0, 0, 255));
  gauge->SetProgress(0);
  EXPECT_EQ(PixelOf(gauge, 50, 10), QColor(255, 255, 255));
}

TEST_F(ControlsWidgets, PaintBoxDrawsOnItsBitmapInOnPaint)
{
  auto* box = new TPaintBox(Parent());
  box->SetBounds(10, 10, 40, 30);
  int paints = 0;
  box->OnPaint = [&](TObject* sender) {
    ++paints;
    auto* pb = static_cast<TPaintBox*>(sender);
    EXPECT_NE(pb->Canvas(), nullptr);
    // Row 4, bytes 9 to 11 are pixel (3, 4), blue first. Writing 255 to byte 11 and 0 to the other
    // two makes it pure red, which the grab below looks for at the same place.
    uint8_t* row = pb->Bitmap()->ScanLine(4);
    row[3 * 3 + 2] = 255;
    row[3 * 3 + 1] = 0;
    row[3 * 3] = 0;
  };
  ShowWindow();
  EXPECT_EQ(PixelOf(box, 3, 4), QColor(255, 0, 0));
  EXPECT_EQ(box->Bitmap()->Width(), 40);
  EXPECT_EQ(box->Bitmap()->Height(), 30);
  // Showing the window and grabbing the box may each cause a paint, so only a lower bound is sure.
  EXPECT_GE(paints, 1);

  // Drawing on the bitmap outside OnPaint shows without another OnPaint.
  const int before = paints;
  // Byte 1 of row 0 is the green part of pixel (0, 0). A write through ScanLine goes straight to
  // the pixel memory, so Modify follows to announce the change before the box is grabbed.
  box->Bitmap()->ScanLine(0)[1] = 255;
  box->Bitmap()->Modify();
  EXPECT_EQ(PixelOf(box, 0, 0).green(), 255);
  // The grab above drew the kept bitmap and did not call the handler; had it done so, the count
  // would have risen.
  EXPECT_EQ(paints, before);

  // Invalidate paints afresh; without a handler the box shows its background.
  box->OnPaint = nullptr;
  box->SetColor(clLime);
  box->Invalidate();
  EXPECT_EQ(PixelOf(box, 3, 4), QColor(0, 255, 0));
}

// Where the handler draws nothing the box shows what lies beneath it, as
// the class library's windowless paint box does: here a box made before it.
// (Once it draws, the box shows its whole bitmap.)
TEST_F(ControlsWidgets, APaintBoxThatDrawsNothingShowsWhatLiesBeneath)
{
  // Qt stacks children in the order they are made, so this box has to be created first to lie
  // under the other one, which has the same bounds.
  auto* below = new TPaintBox(Parent());
  below->SetBounds(10, 10, 40, 30);
  below->OnPaint = [below](TObject*) {
    below->Canvas()->Brush()->SetColor(clRed);
    below->Canvas()->FillRect(TRect(0, 0, 40, 30));
  };
  auto* above = new TPaintBox(Parent());
  above->SetBounds(10, 10, 40, 30);
  bool draw = false;
  above->OnPaint = [&](TObject*) {
    // Returning before the canvas is touched is what counts as drawing nothing. The flag is
    // captured by reference, so the test can switch drawing on later without a new handler.
    if (!draw)
      return;
    above->Canvas()->Brush()->SetColor(clBlue);
    above->Canvas()->FillRect(TRect(0, 0, 10, 10));
  };
  ShowWindow();
  // What the parent shows there, the boxes in their order.
  auto seen = [&](int x, int y) { return Parent()->grab().toImage().pixelColor(above->mapToParent(QPoint(x, y))); };
  EXPECT_EQ(seen(5, 5), QColor(255, 0, 0));
  EXPECT_EQ(seen(30, 20), QColor(255, 0, 0));
  // The flag alone changes nothing on screen; Invalidate makes the box call its handler again.
  // Point (5, 5) then lies in the 10 by 10 blue square.
  draw = true;
  above->Invalidate();
  EXPECT_EQ(seen(5, 5), QColor(0, 0, 255));
}

TEST_F(ControlsWidgets, ImageShowsItsPicture)
{
  auto* image = new TImage(Parent());
  image->SetBounds(0, 0, 20, 20);
  // This has to be checked before Canvas is called, because asking an empty image for its canvas
  // gives it a bitmap: white and of the control's size, 20 by 20.
  EXPECT_TRUE(image->PictureEmpty());
  ASSERT_NE(image->Canvas(), nullptr);
  EXPECT_EQ(image->PictureBitmap()->Width(), 20);
  EXPECT_EQ(image->PictureBitmap()->PixelColor(5, 5), clWhite);

  TBitmap red;
  FillRgb(red, 10, 8, 255, 0, 0);
  // A blue bottom-left pixel: the transparent colour.
  red.ScanLine(7)[0] = 255;
  // Row 7 is the last of 8, and its first three bytes are the corner pixel. Blue goes to 255 and
  // red to 0; green is 0 already from the fill.
  red.ScanLine(7)[2] = 0;
  image->AssignPicture(&red);
  EXPECT_EQ(image->PictureBitmap()->Width(), 10);
  ShowWindow();
  EXPECT_EQ(PixelOf(image, 2, 2), QColor(255, 0, 0));
  // Unstretched, the 10 by 8 picture sits at the top left of the 20 by 20 control, so (15, 15)
  // lies outside it.
  EXPECT_NE(PixelOf(image, 15, 15), QColor(255, 0, 0));

  image->SetStretch(true);
  // Stretched from 10 by 8 to 20 by 20, this point falls on about column 7, row 6 of the picture,
  // which is red and well away from the blue corner.
  EXPECT_EQ(PixelOf(image, 15, 15), QColor(255, 0, 0));
  image->SetStretch(false);
  image->SetCenter(true);
  // Centring leaves (20 - 10) / 2 = 5 pixels at the left and (20 - 8) / 2 = 6 above, so this is
  // pixel (2, 2) of the picture.
  EXPECT_EQ(PixelOf(image, 5 + 2, 6 + 2), QColor(255, 0, 0));
  image->SetCenter(false);

  // Centring is off again, so (0, 7) is the picture's bottom left pixel. It shows blue first and
  // stops doing so once Transparent is on.
  EXPECT_EQ(PixelOf(image, 0, 7), QColor(0, 0, 255));
  image->SetTransparent(true);
  EXPECT_NE(PixelOf(image, 0, 7), QColor(0, 0, 255));

  // The control shrinks from 20 by 20 to the size of its picture.
  image->SetAutoSize(true);
  EXPECT_EQ(image->Width(), 10);
  EXPECT_EQ(image->Height(), 8);
  image->ClearPicture();
  EXPECT_TRUE(image->PictureEmpty());
}

TEST_F(ControlsWidgets, ImageShowsAnyPictureAndItsCanvasDrawsOnTheBitmap)
{
  auto* image = new TImage(Parent());
  image->SetBounds(0, 0, 30, 30);
  ShowWindow();
  image->Picture()->LoadFromFile(QString::fromStdString(TestDataPath("codecs/flat16_q100.jpg")));
  EXPECT_EQ(image->Picture()->Graphic()->ClassName(), std::string("TJPEGImage"));
  const QColor flat = PixelOf(image, 8, 8);
  // JPEG is lossy, so each channel may be off by up to 3 from the flat colour (200, 100, 50).
  EXPECT_NEAR(flat.red(), 200, 3);
  EXPECT_NEAR(flat.green(), 100, 3);
  EXPECT_NEAR(flat.blue(), 50, 3);
  // The picture is 16 pixels wide in a 30 by 30 control, so this point lies beyond it.
  EXPECT_NE(PixelOf(image, 20, 20), flat);

  // The canvas turns the picture into a bitmap and each stroke shows.
  TCanvas* canvas = image->Canvas();
  EXPECT_EQ(image->Picture()->Graphic()->ClassName(), std::string("TBitmap"));
  // The bitmap keeps the picture's width of 16. Only an image with no picture gets a bitmap as
  // large as the control.
  EXPECT_EQ(image->Picture()->Width(), 16);
  canvas->Brush()->SetColor(clBlue);
  canvas->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(PixelOf(image, 1, 1), QColor(0, 0, 255));
  // A pixel outside the 4 by 4 stroke still has the photo's colour, so the change to a bitmap kept
  // the contents. The stroke also showed without a call to Invalidate.
  EXPECT_NEAR(PixelOf(image, 8, 8).red(), 200, 3);
}

TEST_F(ControlsWidgets, MemoLinesCountAsTheClassLibraryCounts)
{
  auto* memo = new TMemo(Parent());
  // Read-only holds back the user, not the code: the line edits below all still take effect.
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssBoth);
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  TMemoLines* lines = memo->Lines();
  EXPECT_EQ(lines->Count(), 0);
  lines->Add(QStringLiteral("a"));
  lines->Add(QString());
  lines->Add(QStringLiteral("c"));
  EXPECT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->Strings(1), QString());
  // Each line is closed by CR LF, the last one too, yet the count is 3: the final line end does
  // not begin a fourth, empty line.
  EXPECT_EQ(memo->Text(), QStringLiteral("a\r\n\r\nc\r\n"));
  lines->Delete(0);
  lines->Insert(1, QStringLiteral("x"));
  lines->SetStrings(0, QStringLiteral("y"));
  EXPECT_EQ(lines->ToStringList(), (QStringList{QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("c")}));
  // The search ignores case, so "C" finds the "c" at index 2.
  EXPECT_EQ(lines->IndexOf(QStringLiteral("C")), 2);
  lines->Delete(2);
  EXPECT_EQ(lines->ToStringList(), (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
  // Reading past the last line throws instead of returning an empty string, which could not be
  // told from a blank line.
  EXPECT_THROW(lines->Strings(5), EListError);
  lines->Clear();
  EXPECT_EQ(lines->Count(), 0);
  // One change for each edit: three Add, two Delete, one Insert, one SetStrings and one Clear make
  // 8. Edits that replace the whole text inside must still report once, and the read that threw
  // counts for nothing.
  EXPECT_EQ(changes, 8);
  // A horizontal scroll bar only makes sense when long lines are not wrapped, so ssBoth turns
  // wrapping off.
  EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);

  // Without a line end after "two" the count is still 2, so text with and without the closing CR
  // LF counts alike.
  memo->SetText(QStringLiteral("one\r\ntwo"));
  EXPECT_EQ(lines->Count(), 2);
  EXPECT_EQ(lines->Strings(1), QStringLiteral("two"));
}

TEST_F(ControlsWidgets, ComboBoxKeepsNoSelectionUntilChosen)
{
  auto* combo = new TComboBox(Parent());
  combo->SetStyle(csDropDownList);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  combo->Items()->Add(QStringLiteral("x"));
  combo->Items()->Add(QStringLiteral("y"));
  combo->Items()->Add(QStringLiteral("z"));
  // A plain QComboBox selects the first item added to an empty list; here the selection has to
  // stay at -1 until something is chosen.
  EXPECT_EQ(combo->ItemIndex(), -1);
  ShowWindow();
  combo->SetFocus();
  // From no selection the Down key goes to item 0, and as a user's choice it raises OnChange.
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 0);
  EXPECT_EQ(changes, 1);
  // The text picks the item that matches it without regard to case: "Z" selects "z" at index 2.
  combo->SetText(QStringLiteral("Z"));
  EXPECT_EQ(combo->ItemIndex(), 2);
  // Inserting before the selected item moves its index from 2 to 3, so the same "z" stays
  // selected.
  combo->Items()->Insert(0, QStringLiteral("w"));
  EXPECT_EQ(combo->ItemIndex(), 3);
  // Item 3 is the selected one. Deleting it clears the selection and does not pass it to a
  // neighbour.
  combo->Items()->Delete(3);
  EXPECT_EQ(combo->ItemIndex(), -1);
  // Only three items are left, so 7 is out of range and the selection stays at none.
  combo->SetItemIndex(7);
  EXPECT_EQ(combo->ItemIndex(), -1);
  // Only the key press counted. Changes made by SetText, by editing the items and by SetItemIndex
  // raise no event.
  EXPECT_EQ(changes, 1);
}

TEST_F(ControlsWidgets, ListBoxesReportTheUsersChoices)
{
  auto* list = new TListBox(Parent());
  list->SetBounds(0, 0, 120, 100);
  list->Items()->Assign({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto* checks = new TCheckListBox(Parent());
  checks->SetBounds(150, 0, 120, 100);
  checks->SetItemHeight(20);
  checks->Items()->Assign({QStringLiteral("p"), QStringLiteral("q")});
  ShowWindow();
  int clicks = 0;
  int checkClicks = 0;
  // The handlers are set after the window is shown, so nothing that happens while showing can
  // reach the counters.
  list->OnClick = [&](TObject*) { ++clicks; };
  checks->OnClickCheck = [&](TObject*) { ++checkClicks; };

  // Item rectangles are in viewport coordinates and the viewport receives the mouse, so the click
  // goes there and not to the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  // Selecting from code moves the selection but does not count as a click.
  list->SetItemIndex(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(list->Selected(2));

  EXPECT_EQ(checks->visualItemRect(checks->item(1)).height(), 20);
  // Space toggles the current row of the focused list, so both must be set before the key is sent.
  checks->setCurrentRow(1);
  checks->SetFocus();
  QTest::keyClick(checks, Qt::Key_Space);
  EXPECT_TRUE(checks->Checked(1));
  EXPECT_EQ(checkClicks, 1);
  // A QListWidget reports a change of text and a change of check mark through the same signal, so
  // replacing the text must not be taken for a click on the box.
  checks->Items()->SetStrings(1, QStringLiteral("r"));
  EXPECT_EQ(checkClicks, 1);
}

TEST_F(ControlsWidgets, PageControlChangesByUserAndByCode)
{
  auto* pages = new TPageControl(Parent());
  pages->SetBounds(0, 0, 300, 200);
  std::vector<TTabSheet*> sheets;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    auto* sheet = new TTabSheet(pages);
    sheet->SetCaption(QStringLiteral("Page %1").arg(i));
    // The index is captured by value, since the loop variable changes and is gone by the time the
    // handler runs; the log is shared by reference.
    sheet->OnShow = [&log, i](TObject*) { log.push_back("show " + std::to_string(i)); };
    sheets.push_back(sheet);
  }
  pages->OnChange = [&](TObject*) { log.push_back("change"); };
  EXPECT_EQ(pages->PageCount(), 3);
  EXPECT_EQ(sheets[2]->PageIndex(), 2);
  EXPECT_EQ(sheets[1]->Parent(), pages);
  ShowWindow();
  // Drops what the first showing of the window logged, so that only the two page changes below
  // remain.
  log.clear();

  pages->SetActivePageIndex(1);
  EXPECT_EQ(pages->ActivePage(), sheets[1]);
  QTabBar* tabs = pages->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(2).center());
  EXPECT_EQ(pages->ActivePageIndex(), 2);
  // A change made by code shows the page without OnChange. The user's click on a tab shows the
  // page first and then raises OnChange.
  EXPECT_EQ(log, (std::vector<std::string>{"show 1", "show 2", "change"}));

  // Moving the first page to the end leaves the order 1, 2, 0, and the tab's caption travels with
  // its page.
  sheets[0]->SetPageIndex(2);
  EXPECT_EQ(pages->Pages(2), sheets[0]);
  EXPECT_EQ(pages->tabText(2), QStringLiteral("Page 0"));
}

TEST_F(ControlsWidgets, ImageListSplitsWideBitmapsAndKeepsTransparency)
{
  TImageList images(nullptr, 16, 16);
  TBitmap strip;
  FillRgb(strip, 48, 16, 0, 255, 0);
  // A bitmap 48 wide holds three images of 16, added as indexes 0 to 2. Add returns the index of
  // the first.
  EXPECT_EQ(images.Add(&strip), 0);
  EXPECT_EQ(images.Count(), 3);
  TBitmap white;
  FillRgb(white, 16, 16, 255, 255, 255);
  // The fourth image gets index 3. Every pixel has the mask colour, so the whole image comes out
  // transparent.
  EXPECT_EQ(images.AddMasked(&white, clWhite), 3);
  EXPECT_EQ(images.Pixmap(3).toImage().pixelColor(4, 4).alpha(), 0);

  TBitmap out;
  images.GetBitmap(1, &out);
  EXPECT_EQ(out.Width(), 16);
  EXPECT_EQ(out.PixelFormat(), pf32bit);
  // Image 1 is the middle third of the green strip. It comes back as 32-bit although the source
  // was 24-bit.
  EXPECT_EQ(out.PixelColor(3, 3), clLime);
  // An index past the end gives a null pixmap here, while Delete throws for one.
  EXPECT_TRUE(images.Pixmap(9).isNull());
  images.Delete(0);
  EXPECT_EQ(images.Count(), 3);
  EXPECT_THROW(images.Delete(5), EInvalidGraphicOperation);
}

TEST_F(ControlsWidgets, SplitterResizesTheControlBesideIt)
{
  auto* left = new TPanel(Parent());
  // The width is set before the alignment, and the panel, the splitter and the client panel are
  // made in the order they should stand from left to right.
  left->SetWidth(100);
  left->SetAlign(alLeft);
  auto* splitter = new TSplitter(Parent());
  splitter->SetAlign(alLeft);
  auto* client = new TPanel(Parent());
  client->SetAlign(alClient);
  EXPECT_EQ(splitter->Left(), 100);
  EXPECT_EQ(splitter->cursor().shape(), Qt::SplitHCursor);
  ShowWindow();
  int moved = 0;
  splitter->OnMoved = [&](TObject*) { ++moved; };

  // Coordinates are the splitter's own. The move event is built by hand so that it carries the
  // left button as held, as in a real drag, while its own button is NoButton, as a move presses
  // none.
  auto drag = [&](int dx) {
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(1, 50));
    QMouseEvent move(QEvent::MouseMove, QPointF(1 + dx, 50), splitter->mapToGlobal(QPointF(1 + dx, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    QTest::mouseRelease(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(1 + dx, 50));
  };
  drag(50);
  EXPECT_EQ(left->Width(), 150);
  EXPECT_EQ(splitter->Left(), 150);
  // The client begins 3 pixels after the splitter's left edge, which is the splitter's width.
  EXPECT_EQ(client->Left(), 153);
  EXPECT_EQ(moved, 1);
  // 150 - 500 would be negative; the drag stops when the left panel is 30 wide. The same minimum
  // of 30 protects the client when dragging far to the right.
  drag(-500);
  EXPECT_EQ(left->Width(), 30);
  drag(5000);
  EXPECT_EQ(client->Width(), 30);
}

TEST_F(ControlsWidgets, SpeedButtonsOfAGroupStayDownOneAtATime)
{
  std::vector<TSpeedButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TSpeedButton(Parent());
    b->SetBounds(i * 30, 0, 25, 25);
    // A shared group index other than 0 is what ties these three together; the plain button
    // further down is given none.
    b->SetGroupIndex(1);
    buttons.push_back(b);
  }
  auto* plain = new TSpeedButton(Parent());
  plain->SetBounds(100, 0, 25, 25);
  TBitmap glyph;
  FillRgb(glyph, 32, 16, 255, 0, 0);
  // The glyph strip is 32 by 16 and holds two pictures side by side, so one of them, and the icon,
  // is 16 by 16.
  plain->SetNumGlyphs(2);
  plain->SetGlyph(&glyph);
  EXPECT_EQ(plain->iconSize(), QSize(16, 16));
  ShowWindow();
  int clicks = 0;
  for (TSpeedButton* b : buttons)
    b->OnClick = [&](TObject*) { ++clicks; };

  QTest::mouseClick(buttons[1], Qt::LeftButton);
  EXPECT_TRUE(buttons[1]->Down());
  QTest::mouseClick(buttons[2], Qt::LeftButton);
  EXPECT_FALSE(buttons[1]->Down());
  // Clicking the button that is already down leaves it down, but still counts as a click, hence
  // three in all.
  QTest::mouseClick(buttons[2], Qt::LeftButton);
  EXPECT_TRUE(buttons[2]->Down());
  EXPECT_EQ(clicks, 3);
  // Pressing a button from code releases the others of its group just as a click does, but raises
  // no OnClick.
  buttons[0]->SetDown(true);
  EXPECT_FALSE(buttons[2]->Down());
  EXPECT_EQ(clicks, 3);
  // A button without a group cannot stay down, so this request has no effect.
  plain->SetDown(true);
  EXPECT_FALSE(plain->Down());
}

TEST_F(ControlsWidgets, SlidersClampAndFollowTheirRange)
{
  auto* slider = new TXiTrackBar(Parent());
  int changes = 0;
  slider->OnChange = [&](TObject*) { ++changes; };
  slider->SetMin(1);
  slider->SetMax(100);
  slider->SetPosition(50);
  slider->SetPosition(500);
  EXPECT_EQ(slider->Position(), 100);
  // A maximum below the minimum takes the minimum down with it.
  slider->SetMax(3);
  // 3 is still above the minimum of 1, so only the position has to follow. The minimum gives way
  // in the next step, where 3 falls below a minimum of 4.
  EXPECT_EQ(slider->Min(), 1);
  slider->SetMin(4);
  slider->SetMax(3);
  EXPECT_EQ(slider->Min(), 3);
  EXPECT_EQ(slider->Position(), 3);
  // Six fits a position that goes 1, 50, 100, 3, 4, 3: limits that push the position report a
  // change, just as SetPosition does.
  EXPECT_EQ(changes, 6);
  slider->SetTickStyle(tsNone);
  EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);

  auto* edit = new TXPEdit(Parent());
  edit->SetNumbersOnly(true);
  edit->SetMaxLength(4);
  ShowWindow();
  edit->SetFocus();
  // The letter and the minus are refused and do not use up the length limit, so 1, 2, 3 and 4 fit
  // and the 5 is dropped.
  QTest::keyClicks(edit, QStringLiteral("1a2-345"));
  EXPECT_EQ(edit->Text(), QStringLiteral("1234"));
}

TEST_F(ControlsWidgets, GroupBoxAndBevelsPlaceChildrenInside)
{
  auto* group = new TXPGroupBox(Parent());
  group->SetCaption(QStringLiteral("Options"));
  group->SetBounds(0, 0, 200, 120);
  auto* inner = new TPanel(group);
  // Client alignment fills the area inside the frame and below the caption, not the full 200 by
  // 120, so the panel starts lower and is less tall than the group.
  inner->SetAlign(alClient);
  EXPECT_GT(inner->Top(), 5);
  EXPECT_LT(inner->Height(), 115);
  auto* bevel = new TBevel(Parent());
  bevel->SetBounds(0, 130, 100, 2);
  bevel->SetShape(bsTopLine);
  auto* shape = new TShape(Parent());
  shape->SetBounds(0, 140, 30, 30);
  shape->Pen()->SetColor(clRed);
  // With a clear brush only the outline is drawn, so the middle must not be red. The outline lies
  // on the control's own edge pixels, columns 0 and 29.
  shape->Brush()->SetStyle(bsClear);
  ShowWindow();
  EXPECT_EQ(PixelOf(shape, 0, 10), QColor(255, 0, 0));
  EXPECT_EQ(PixelOf(shape, 29, 10), QColor(255, 0, 0));
  EXPECT_NE(PixelOf(shape, 15, 15), QColor(255, 0, 0));
  // A wide pen stays inside the control; the brush fills the rest.
  shape->Pen()->SetWidth(4);
  shape->Brush()->SetStyle(bsSolid);
  shape->Brush()->SetColor(clYellow);
  EXPECT_EQ(PixelOf(shape, 0, 10), QColor(255, 0, 0));
  EXPECT_EQ(PixelOf(shape, 29, 10), QColor(255, 0, 0));
  // The pen of 4 covers columns 0 to 3, so column 4 is the first one the brush fills.
  EXPECT_EQ(PixelOf(shape, 4, 10), QColor(255, 255, 0));
  EXPECT_EQ(PixelOf(shape, 15, 15), QColor(255, 255, 0));
  EXPECT_FALSE(bevel->grab().isNull());
}

} // namespace
