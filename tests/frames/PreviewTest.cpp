// The preview: its layout on the canvas, dragging the current frame, the
// flip commands and their check marks.
#include "frames/FrameRendering.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// Fixture for tests that measure in pixels, so the canvas and the box around it get fixed sizes
// instead of those of the window.
class PreviewTest : public MainFormTest {
protected:
  // A project on a width x height canvas with a preview box of 668 x 368.
  TAVIForm& MakeCanvas(int width, int height)
  {
    TAVIForm& form = Make();
    // The pixel positions expected in the tests hold for a form at 96 dots per inch.
    EXPECT_EQ(form.PixelsPerInch(), 96);
    form.FFrameWidth = width;
    form.FFrameHeight = height;
    // Without this the box would stay aligned to its parent, which could override the bounds set
    // next.
    form.ScrollBox1->SetAlign(alNone);
    form.ScrollBox1->SetBounds(0, 0, 668, 368);
    // Comes last because the layout is worked out from the canvas size and the box size set above.
    form.LayoutPreview();
    return form;
  }

  // Frame 0, width x height at (0, 0), current and only selected.
  static void SelectNewFrame(TAVIForm& form, int width, int height)
  {
    form.AppendFrame(TestFrame("a.bmp", 100, width, height));
    form.FSelection = {0};
    // Makes the frame current in the preview; setting the selection field alone does not.
    form.ShowFrame(0);
  }
};

// Sends the event straight to the widget and returns after its handlers have run. The button is
// the one that changed, and buttons are those still held, so a move passes no button and a release
// no held ones.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
  QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The frame's columns as its pixels read: the blue byte of each pixel of row 0.
std::vector<int> RowBlues(const TBitmap& bitmap)
{
  std::vector<int> blues;
  for (int x = 0; x < bitmap.Width(); ++x)
    blues.push_back(bitmap.PixelColor(x, 0) >> 16 & 0xFF);
  return blues;
}

} // namespace

TEST_F(PreviewTest, PanelCentredOnTheCanvasOrAtTheOrigin)
{
  struct Case {
    int BoxWidth, BoxHeight;
    int Left, Top;
  };
  // The panel is the canvas plus 4 each way, 324 x 244. In the first box it starts at (668 - 324)
  // / 2 = 172 and (368 - 244) / 2 = 62. A smaller box gives 0 instead of a negative place, and a
  // spare 3 pixels halve to 1.
  const Case cases[] = {{668, 368, 172, 62}, {300, 200, 0, 0}, {324, 244, 0, 0}, {327, 247, 1, 1}};
  TAVIForm& form = MakeCanvas(320, 240);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.BoxWidth << " x " << c.BoxHeight);
    form.ScrollBox1->SetBounds(0, 0, c.BoxWidth, c.BoxHeight);
    form.LayoutPreview();
    EXPECT_EQ(form.PanelImage->BoundsRect(), Rect(c.Left, c.Top, c.Left + 324, c.Top + 244));
    // The ranges are the canvas plus 6, whatever the size of the box, so they are the same for
    // each case.
    EXPECT_EQ(form.ScrollBox1->VertScrollBar()->Range(), 246);
    EXPECT_EQ(form.ScrollBox1->HorzScrollBar()->Range(), 326);
    // The paint box is the canvas itself.
    EXPECT_EQ(form.PaintBox1->Width(), 320);
    EXPECT_EQ(form.PaintBox1->Height(), 240);
  }
}

TEST_F(PreviewTest, DragStopsAtTheCanvasEdges)
{
  TAVIForm& form = MakeCanvas(320, 240);
  SelectNewFrame(form, 100, 50);
  form.PaintBox1MouseDown(nullptr, mbLeft, {}, 10, 10);
  EXPECT_TRUE(form.FPreviewDragging);
  EXPECT_EQ(Screen->Cursor(), crDrag);
  // From the press at (10, 10) this would move the frame by (490, 390). It stops at 320 - 100 =
  // 220 and 240 - 50 = 190, where its far edges touch the canvas.
  form.PaintBox1MouseMove(nullptr, {}, 500, 400);
  EXPECT_EQ(form.FPreviewLeft, 220);
  EXPECT_EQ(form.FPreviewTop, 190);
  form.PaintBox1MouseMove(nullptr, {}, -30, -5);
  EXPECT_EQ(form.FPreviewLeft, 0);
  EXPECT_EQ(form.FPreviewTop, 0);
  // The place is measured from the press, 40 - 10 = 30 and 30 - 10 = 20, so having run past the
  // edges earlier leaves no offset.
  form.PaintBox1MouseMove(nullptr, {}, 40, 30);
  EXPECT_EQ(form.FPreviewLeft, 30);
  EXPECT_EQ(form.FPreviewTop, 20);
  form.PaintBox1MouseUp(nullptr, mbLeft, {}, 40, 30);
  EXPECT_FALSE(form.FPreviewDragging);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The frame's own rectangle, as left, top, width and height, has the new place once the button
  // is released.
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{30, 20, 100, 50}));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(PreviewTest, ClickWithoutMoveLeavesTheProjectUnmodified)
{
  TAVIForm& form = MakeCanvas(320, 240);
  SelectNewFrame(form, 100, 50);
  // A place other than the origin, so a click that moved the frame to (0, 0) would be noticed.
  form.SetFrameRect(0, {7, 8, 100, 50});
  form.ShowFrame(0);
  // Makes sure that the setup has not marked the project as modified, or the check after the click
  // would mean nothing.
  ASSERT_FALSE(form.ActionSaveProject->Enabled());
  form.PaintBox1MouseDown(nullptr, mbLeft, {}, 50, 20);
  form.PaintBox1MouseMove(nullptr, {}, 50, 20);
  form.PaintBox1MouseUp(nullptr, mbLeft, {}, 50, 20);
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{7, 8, 100, 50}));
}

TEST_F(PreviewTest, DragRunsFromTheMouseEventsOfThePaintBox)
{
  TAVIForm& form = MakeCanvas(320, 240);
  SelectNewFrame(form, 100, 50);
  SendMouse(form.PaintBox1, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(form.PaintBox1, QEvent::MouseMove, {25, 15}, Qt::NoButton, Qt::LeftButton);
  SendMouse(form.PaintBox1, QEvent::MouseButtonRelease, {25, 15}, Qt::LeftButton, Qt::NoButton);
  // The frame moved by the distance between press and release: 25 - 10 = 15 and 15 - 10 = 5.
  EXPECT_EQ(form.FFrameRects[0], (MYRECT{15, 5, 100, 50}));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(PreviewTest, NoDragWhilePlayingWithoutSelectionOrWithTheRightButton)
{
  TAVIForm& form = MakeCanvas(320, 240);
  SelectNewFrame(form, 100, 50);
  form.FPlaying = true;
  form.PaintBox1MouseDown(nullptr, mbLeft, {}, 10, 10);
  EXPECT_FALSE(form.FPreviewDragging);
  form.FPlaying = false;
  form.PaintBox1MouseDown(nullptr, mbRight, {}, 10, 10);
  EXPECT_FALSE(form.FPreviewDragging);
  form.FSelection.clear();
  form.PaintBox1MouseDown(nullptr, mbLeft, {}, 10, 10);
  EXPECT_FALSE(form.FPreviewDragging);
  // A move without an accepted press before it must not shift the preview.
  form.PaintBox1MouseMove(nullptr, {}, 60, 60);
  EXPECT_EQ(form.FPreviewLeft, 0);
}

TEST_F(PreviewTest, FlipRendersOnlyFramesOfAnotherMode)
{
  TAVIForm& form = Make();
  form.FFrameWidth = 4;
  form.FFrameHeight = 3;
  form.AppendFrame(TestFrame("a.bmp"));
  form.AppendFrame(TestFrame("b.bmp"));
  // Frame 0 is mirrored already; its picture is a marker a render would replace.
  form.SetFlipMode(0, 1);
  form.ReplaceFrameBitmap(0, PatternBitmap(4, 3, 77));
  form.FSelection = {0, 1};
  ASSERT_FALSE(form.ActionSaveProject->Enabled());
  form.ItemHorizontalClick(nullptr);
  EXPECT_EQ(form.FFlipModes, (std::deque<int32_t>{1, 1}));
  // Frame 0 was in mode 1 already, so it is not rendered and the marker survives. Frame 1 changes
  // from 0 to 1, and its columns come out reversed.
  EXPECT_EQ(form.FFrameBitmaps[0]->PixelColor(0, 0), TColor(77));
  EXPECT_EQ(RowBlues(*form.FFrameBitmaps[1]), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
  // The preview shows frame 0, the front of the selection, with the marker still in it.
  EXPECT_EQ(form.FCurrentBitmap->PixelColor(0, 0), TColor(77));

  // Normal again: both change back; nothing to do leaves the project modified too.
  form.ToolButFlipClick(nullptr);
  EXPECT_EQ(form.FFlipModes, (std::deque<int32_t>{0, 0}));
  EXPECT_EQ(RowBlues(*form.FFrameBitmaps[0]), (std::vector<int>{0, 1, 2, 3}));
  // Turned off again so that only the next click can turn it on.
  form.ActionSaveProject->SetEnabled(false);
  form.ItemInverseClick(nullptr);
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(PreviewTest, FailedFlipKeepsTheFrameModeAndRestoresTheCursor)
{
  TAVIForm& form = Make();
  form.FOutputType = 1;
  form.FFrameWidth = 4;
  form.FFrameHeight = 3;
  form.AppendFrame(TestFrame("a.bmp"));
  GIFOPTIONS broken = form.FGifOptions[0];
  broken.ReductionBit = 99; // the colour reduction refuses it
  form.SetGifOptions(0, broken);
  // A marker picture: if it is still there after the failure, the frame's bitmap was not replaced.
  form.ReplaceFrameBitmap(0, PatternBitmap(4, 3, 55));
  form.FSelection = {0};
  EXPECT_ANY_THROW(form.ItemVerticalClick(nullptr));
  // The new mode must not be kept when rendering fails, or mode and picture would disagree.
  EXPECT_EQ(form.FFlipModes[0], 0);
  EXPECT_EQ(form.FFrameBitmaps[0]->PixelColor(0, 0), TColor(55));
  // The cursor has to be put back even when an exception leaves the command.
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(PreviewTest, FlipMenusCheckTheCurrentFramesMode)
{
  TAVIForm& form = Make();
  form.AppendFrame(TestFrame("a.bmp"));
  form.AppendFrame(TestFrame("b.bmp"));
  form.SetFlipMode(1, 2);
  // Nothing selected: the checks stay as they were.
  form.ItemHorizVert->SetChecked(true);
  form.Effects1Click(nullptr);
  EXPECT_TRUE(form.ItemHorizVert->Checked());
  // Frame 1 is first and has mode 2, while frame 0 has mode 0. The check marks must follow the
  // first one.
  form.FSelection = {1, 0};
  form.Effects1Click(nullptr);
  form.PopupMenu1Popup(nullptr);
  // Each list is in mode order, so an item's index is the mode it stands for: 0 normal, 1
  // horizontal, 2 vertical, 3 both.
  for (const auto& items :
       {std::vector<TMenuItem*>{form.ItemNormal, form.ItemHorizontal, form.ItemVertical, form.ItemHorizVert},
        std::vector<TMenuItem*>{form.ItemNormal2, form.ItemHorizontal2, form.ItemVertical2, form.ItemHorizVert2}})
    for (int mode = 0; mode < 4; ++mode)
      EXPECT_EQ(items[mode]->Checked(), mode == 2) << items[mode]->Name().toStdString();
}

TEST_F(PreviewTest, PaintDrawsTheCurrentFrameOnTheProjectColour)
{
  TAVIForm& form = MakeCanvas(20, 10);
  form.FOutputType = 1;
  form.FPreviewColor = clBlue;
  form.AppendFrame(TestFrame("a.bmp", 100, 4, 3));
  form.SetFrameRect(0, {5, 2, 4, 3});
  form.FSelection = {0};
  form.ShowFrame(0);
  form.PaintBox1Paint(nullptr);
  const TBitmap& shown = *form.PaintBox1->Bitmap();
  // Lies outside the frame, which starts at (5, 2), so the project's colour must show there.
  EXPECT_EQ(shown.PixelColor(0, 0), clBlue);
  EXPECT_EQ(shown.PixelColor(5, 2), form.FCurrentBitmap->PixelColor(0, 0));
  // The frame's last pixel: 5 + 3 = 8 and 2 + 2 = 4. Together with the first one it shows that the
  // picture is neither shifted nor scaled.
  EXPECT_EQ(shown.PixelColor(8, 4), form.FCurrentBitmap->PixelColor(3, 2));
}

TEST_F(PreviewTest, MenusAndButtonsReachTheHandlers)
{
  TAVIForm& form = Make();
  form.FFrameWidth = 4;
  form.FFrameHeight = 3;
  form.AppendFrame(TestFrame("a.bmp"));
  form.FSelection = {0};
  // Each mode differs from the one before it, starting from 0, so a click that did not arrive
  // would leave the old mode and fail.
  const std::pair<TMenuItem*, int> items[] = {{form.ItemHorizontal2, 1}, {form.ItemVertical, 2},
                                              {form.ItemHorizVert2, 3}, {form.ItemNormal, 0}};
  for (const auto& [item, mode] : items) {
    item->Click();
    EXPECT_EQ(form.FFlipModes[0], mode) << item->Name().toStdString();
  }
  // Puts the frame back into mode 3, so that the 0 expected below can only come from the tool
  // button.
  form.ItemHorizVert->Click();
  form.UpdateActions(true);  // the button follows the selection
  form.ToolButFlip->Click();
  EXPECT_EQ(form.FFlipModes[0], 0);
  EXPECT_EQ(form.PaintBox1->PopupMenu(), form.PopupMenu4);
  // The view commands work once a project is open.
  form.ActionReport->SetEnabled(true);
  form.ActionPanels->SetEnabled(true);
  // Goes to the table first, because the Panels command does nothing while that view is shown.
  form.ActionReport->Execute();
  EXPECT_FALSE(form.FPanelsView);
  form.ActionPanels->Execute();
  EXPECT_TRUE(form.FPanelsView);
}
