// The text-along-a-path dialog and its command.
#include "generators/FlyText.h"
#include "generators/FormFly.h"
#include "generators/TextCommands.h"
#include "gif/GIFImage.h"
#include "gif/GIFSubImage.h"
#include "platform/Canvas.h"
#include "platform/MemoryStatus.h"
#include "platform/Timer.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/generators/GeneratorTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>

#include <functional>
#include <set>

namespace {

// Drives the dialog by calling its mouse, click and timer handlers with chosen coordinates, then
// checks its markers and waypoints, the GIF it writes, or the frames the command imports. Files go
// to the test's own folder.
class FlyCommandTest : public GeneratorTest {
protected:
  void TearDown() override
  {
    // The lookup is shared beyond one test, so a replaced one must be taken back before the next
    // test runs, or that test would see the faked memory.
    SetMemoryStatusLookup(nullptr);
    GeneratorTest::TearDown();
  }

  TAVIForm& FlyProject(int count, int current, Edition edition = Edition::Russian)
  {
    TAVIForm& form = Project(count, current, 1, edition);
    form.FWorkFolder = dir;
    form.FFlyTextBaseName = "FlyText";
    // Two letters are the basis of the frame counts and landing orders below, unless a test sets
    // another text.
    form.FFlyText = "ab";
    return form;
  }

  static void RunCommand(TAVIForm& form, const std::function<void(TFormFly&)>& fill)
  {
    // Unlike the fade's helper, this one expects the dialog to appear and counts its absence as a
    // failure.
    EXPECT_TRUE(RunDialogCommand<TFormFly>([&form] { ActionFlyExecute(form, nullptr); }, fill));
  }

  // A marker clicked on the canvas at (x, y).
  static void AddMarker(TFormFly& dialog, int x, int y)
  {
    // A click on the canvas places a marker in add mode, so the button has to be down first. The
    // marker is 8 pixels wide and centred on the click: (20, 30) puts its corner at (16, 26).
    dialog.ToolButAddPoint->SetDown(true);
    dialog.PaintBox1MouseUp(dialog.PaintBox1, mbLeft, {}, x, y);
  }

  static QStringList Hints(const TFormFly& dialog)
  {
    QStringList hints;
    for (const TImage* marker : dialog.FMarkers)
      hints << marker->Hint();
    return hints;
  }

  QStringList Files() const { return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

  // The colours of sub-image i of a written GIF.
  static std::set<TColor> Colours(TGIFImage& image, int i)
  {
    // A set reduces the image to its distinct colours, so one stray shade anywhere makes a
    // comparison with the expected set fail.
    std::set<TColor> colours;
    TBitmap* bitmap = image.Images().GetImage(i)->GetBitmap();
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x)
        colours.insert(bitmap->Canvas()->Pixel(x, y));
    return colours;
  }

  // The width of the black pixels' span in sub-image i (0 when there are none).
  static int InkWidth(TGIFImage& image, int i)
  {
    TBitmap* bitmap = image.Images().GetImage(i)->GetBitmap();
    // Starting values beyond both ends let the first black pixel set both bounds. Ink from x = 3
    // to x = 7 gives 7 - 3 + 1 = 5, and last still at -1 means that there was none.
    int first = bitmap->Width(), last = -1;
    for (int y = 0; y < bitmap->Height(); ++y)
      for (int x = 0; x < bitmap->Width(); ++x)
        if (bitmap->Canvas()->Pixel(x, y) == clBlack) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    return last < 0 ? 0 : last - first + 1;
  }
};

} // namespace

// ---- start values and the finish marker ----------------------------------------------

TEST_F(FlyCommandTest, TheFinishStartsCentredOnTheFramesBottomEdge)
{
  struct Case {
    MYRECT Rect;
    int Right, Bottom;
  };
  // The finish marker is 10 x 11 pixels. The first frame gives 100 + 200 / 2 - 5 = 195 and 50 + 80
  // - 11 = 119. In the 4-wide frame 2 - 5 is -3, and the expected value is its magnitude, 3.
  for (const Case& c : {Case{{100, 50, 200, 80}, 195, 119}, Case{{0, 0, 4, 30}, 3, 19}}) {
    TAVIForm& form = FlyProject(2, 1);
    form.SetFrameRect(1, c.Rect);
    TFormFly dialog(nullptr);
    EXPECT_EQ(dialog.CSpinEditRight->Value(), c.Right);
    EXPECT_EQ(dialog.CSpinEditBottom->Value(), c.Bottom);
    EXPECT_EQ(dialog.CanvasPoint(dialog.Image1), (TPoint{c.Right, c.Bottom}));
    // The start of the path is the frame's own top-left corner.
    EXPECT_EQ(dialog.CSpinEditLeft->Value(), c.Rect.Left);
    EXPECT_EQ(dialog.CSpinEditTop->Value(), c.Rect.Top);
  }
}

TEST_F(FlyCommandTest, TheDialogStartsFromTheProject)
{
  TAVIForm& form = FlyProject(2, 0);
  form.FFlyText = "Velto";
  TFormFly dialog(nullptr);
  EXPECT_EQ(dialog.XPEdit1->Text(), "Velto");
  EXPECT_EQ(dialog.CSpinEditTime->Value(), 150);
  EXPECT_EQ(dialog.ComboBox1->ItemIndex(), 0);
  EXPECT_EQ(dialog.ComboBox1->Items()->Count(), 3);
  EXPECT_TRUE(dialog.XPCheckBox1->Checked());
  EXPECT_FALSE(dialog.XPCheckBox2->Checked());
  EXPECT_FALSE(dialog.ToolButStopFly->Enabled());
  EXPECT_FALSE(dialog.Timer1->Enabled());
  EXPECT_EQ(dialog.FTextBackColor, clWhite);
  EXPECT_EQ(dialog.Image1->Hint(), "Финиш");
  EXPECT_EQ(dialog.PaintBox1->Width(), 200);
  // The message number is an offset from 0x8000, where Windows begins the range for an
  // application's own messages. The English edition uses the number one lower.
  EXPECT_EQ(DeleteWaypointMessage(), 0x8000u + 1201);
}

TEST_F(FlyCommandTest, TheEnglishDialogHasItsOwnNamesAndMessage)
{
  FlyProject(1, 0, Edition::English);
  TFormFly dialog(nullptr);
  EXPECT_EQ(dialog.Caption(), "Flying text");
  // The edit and check box members carry an XP prefix in both editions, but in the English one the
  // controls' own names lack it.
  EXPECT_EQ(dialog.XPEdit1->Name(), "Edit1");
  EXPECT_EQ(dialog.XPCheckBox1->Name(), "CheckBox1");
  EXPECT_EQ(dialog.XiButton1->Caption(), "Create");
  // This hint is the same Russian word in both editions.
  EXPECT_EQ(dialog.Image1->Hint(), "Финиш");
  EXPECT_EQ(DeleteWaypointMessage(), 33968u);
}

TEST_F(FlyCommandTest, DraggingTheFinishStopsAtTheCanvasEdges)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  // Mouse positions are relative to the marker. The grab point (2, 2) is remembered and subtracted
  // on each move, so the marker doesn't jump under the pointer.
  dialog.Image1MouseDown(dialog.Image1, mbLeft, {}, 2, 2);
  EXPECT_TRUE(dialog.FDragFinish);
  dialog.Image1MouseMove(dialog.Image1, {}, 5000, 5000);
  // The limit keeps the whole 10 x 11 marker on the 200 x 200 canvas, so its corner stops at 190
  // and 189.
  EXPECT_EQ(dialog.CSpinEditRight->Value(), 200 - 10);
  EXPECT_EQ(dialog.CSpinEditBottom->Value(), 200 - 11);
  EXPECT_EQ(dialog.CanvasPoint(dialog.Image1), (TPoint{190, 189}));
  dialog.Image1MouseMove(dialog.Image1, {}, -5000, -5000);
  EXPECT_EQ(dialog.CSpinEditRight->Value(), 0);
  EXPECT_EQ(dialog.CSpinEditBottom->Value(), 0);
  // From the corner at (0, 0), moving to (52, 32) with the grab at (2, 2) puts the marker at (50,
  // 30).
  dialog.Image1MouseMove(dialog.Image1, {}, 52, 32);
  EXPECT_EQ(dialog.CanvasPoint(dialog.Image1), (TPoint{50, 30}));
  dialog.Image1MouseUp(dialog.Image1, mbLeft, {}, 0, 0);
  EXPECT_FALSE(dialog.FDragFinish);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The preview holds the finish where it is.
  dialog.Timer1->SetEnabled(true);
  // While the timer runs, pressing the button on the finish must not begin a drag.
  dialog.Image1MouseDown(dialog.Image1, mbLeft, {}, 2, 2);
  EXPECT_FALSE(dialog.FDragFinish);
  dialog.Timer1->SetEnabled(false);
}

// ---- waypoint markers --------------------------------------------------------------

TEST_F(FlyCommandTest, DeletingAMarkerRenumbersTheOthers)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  for (int i = 0; i < 4; ++i)
    AddMarker(dialog, 20 + 10 * i, 30);
  EXPECT_EQ(Hints(dialog), (QStringList{"1", "2", "3", "4"}));
  // The click at (20, 30) is the marker's centre; CanvasPoint gives its corner, 4 pixels up and to
  // the left.
  EXPECT_EQ(dialog.CanvasPoint(dialog.FMarkers[0]), (TPoint{16, 26}));
  EXPECT_EQ(dialog.FMarkers[0]->Width(), 8);

  // A click in add mode deletes nothing.
  dialog.WaypointClick(dialog.FMarkers[1]);
  // Delivers messages that were posted, not sent. Without this the check could pass merely because
  // a deletion was still waiting.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(dialog.FMarkers.size(), 4u);

  dialog.ToolButDelPoint->SetDown(true);
  TImage* second = dialog.FMarkers[1];
  // The click only posts the deletion, since destroying the marker inside its own click handler
  // would pull the object from under the running call.
  dialog.WaypointClick(second);
  EXPECT_EQ(dialog.FMarkers.size(), 4u); // deleted once the click is over
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(dialog.FMarkers.size(), 3u);
  EXPECT_EQ(Hints(dialog), (QStringList{"1", "2", "3"}));
  // Tag is the zero-based index and the hint is one more; both have to close the gap after a
  // deletion.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(dialog.FMarkers[static_cast<size_t>(i)]->Tag(), i);
  // The marker clicked at x = 40 was third and now stands at index 1, with its corner at 40 - 4 =
  // 36.
  EXPECT_EQ(dialog.CanvasPoint(dialog.FMarkers[1]), (TPoint{36, 26}));

  AddMarker(dialog, 100, 100);
  EXPECT_EQ(Hints(dialog).back(), "4");
  // Clearing also resets the counter, so the next marker is numbered 1 and not 5.
  dialog.ToolButClearPointsClick(nullptr);
  EXPECT_TRUE(dialog.FMarkers.empty());
  EXPECT_EQ(dialog.FMarkerCount, 0);
  AddMarker(dialog, 100, 100);
  EXPECT_EQ(Hints(dialog), QStringList{"1"});
}

// The deletion message can arrive after the markers have changed, so the index it carries must be
// checked against the list on arrival.
TEST_F(FlyCommandTest, AStaleDeleteMessageDoesNothing)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  AddMarker(dialog, 20, 20);
  AddMarker(dialog, 40, 40);
  dialog.ToolButDelPoint->SetDown(true);
  dialog.WaypointClick(dialog.FMarkers[1]);
  dialog.ToolButClearPointsClick(nullptr); // before the message arrives
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(dialog.FMarkers.empty());
  EXPECT_EQ(dialog.FMarkerCount, 0);
  AddMarker(dialog, 20, 20);
  // Index 5 is out of range with a single marker present, so dispatching the message must leave
  // that marker alone.
  TMessage message{DeleteWaypointMessage(), 5, 0, 0};
  dialog.Dispatch(message);
  EXPECT_EQ(Hints(dialog), QStringList{"1"});
}

TEST_F(FlyCommandTest, HiddenMarkersStillCountAsWaypoints)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  AddMarker(dialog, 20, 30);
  AddMarker(dialog, 60, 70);
  // The button is a toggle: the handler acts on its state, so the state is set before each call.
  dialog.ToolButHide->SetDown(true);
  dialog.ToolButHideClick(nullptr);
  EXPECT_FALSE(dialog.FMarkers[0]->Visible());
  EXPECT_FALSE(dialog.Image1->Visible());
  dialog.BuildPath();
  // The path runs from the start through the markers in order to the finish. Each marker counts by
  // its corner, so clicks at (20, 30) and (60, 70) give (16, 26) and (56, 66).
  const std::deque<TPoint> expected{{0, 0}, {16, 26}, {56, 66}, {15, 19}};
  EXPECT_EQ(dialog.FWaypoints, expected);
  dialog.ToolButHide->SetDown(false);
  dialog.ToolButHideClick(nullptr);
  EXPECT_TRUE(dialog.FMarkers[1]->Visible());
  EXPECT_TRUE(dialog.Image1->Visible());
}

TEST_F(FlyCommandTest, MarkersDraggedOrPlacedOnAScrolledCanvasKeepTheirCanvasPoints)
{
  TAVIForm& form = FlyProject(1, 0);
  // The canvas has to outgrow the scroll box before the dialog is built, or there would be no room
  // to scroll.
  form.FFrameWidth = 2000;
  form.FFrameHeight = 2000;
  TFormFly dialog(nullptr);
  dialog.ScrollBox1->HorzScrollBar()->SetPosition(300);
  dialog.ScrollBox1->VertScrollBar()->SetPosition(200);
  // The positions are read back because a scroll bar may limit what it was given; the checks below
  // use the real values.
  const int sx = dialog.ScrollBox1->HorzScrollBar()->Position();
  const int sy = dialog.ScrollBox1->VertScrollBar()->Position();
  ASSERT_GT(sx, 0);
  ASSERT_GT(sy, 0);
  // The click is given in canvas coordinates, so the scroll offset is already part of it and must
  // not be added again.
  AddMarker(dialog, sx + 50, sy + 60);
  EXPECT_EQ(dialog.CanvasPoint(dialog.FMarkers[0]), (TPoint{sx + 46, sy + 56}));
  // Dragged by (5, 7).
  dialog.WaypointMouseDown(dialog.FMarkers[0], mbLeft, {}, 1, 1);
  dialog.WaypointMouseMove(dialog.FMarkers[0], {}, 6, 8);
  dialog.WaypointMouseUp(dialog.FMarkers[0], mbLeft, {}, 6, 8);
  dialog.CSpinEditRight->SetValue(sx + 100);
  dialog.CSpinEditBottom->SetValue(sy + 100);
  // The boxes hold canvas coordinates as well, so the finish is found at the typed point although
  // its position in the scrolled box differs.
  EXPECT_EQ(dialog.CanvasPoint(dialog.Image1), (TPoint{sx + 100, sy + 100}));
  dialog.BuildPath();
  ASSERT_EQ(dialog.FWaypoints.size(), 3u);
  EXPECT_EQ(dialog.FWaypoints[1], (TPoint{sx + 51, sy + 63}));
  EXPECT_EQ(dialog.FWaypoints[2], (TPoint{sx + 100, sy + 100}));
}

// ---- preview -----------------------------------------------------------------------

TEST_F(FlyCommandTest, ThePreviewMovesTheLettersAndLocksThePathTools)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  AddMarker(dialog, 50, 50);
  dialog.ComboBox1->SetItemIndex(fmLastLetterFirst);
  dialog.ToolButRunFlyClick(nullptr);
  EXPECT_TRUE(dialog.Timer1->Enabled());
  EXPECT_EQ(dialog.Timer1->Interval(), 150u);
  // Start, one marker and finish make three waypoints, so each letter needs two steps to land.
  EXPECT_EQ(dialog.FWaypoints.size(), 3u);
  EXPECT_EQ(dialog.FStep, 1);
  for (TToolButton* button :
       {dialog.ToolButAddPoint, dialog.ToolButDelPoint, dialog.ToolButClearPoints, dialog.ToolButRunFly})
    EXPECT_FALSE(button->Enabled());
  EXPECT_TRUE(dialog.ToolButStopFly->Enabled());
  EXPECT_FALSE(dialog.Panel2->Enabled());
  // The last letter flies first: b lands on the second tick and a on the fourth. On the fifth the
  // text has started over with nothing landed.
  const QString landed[] = {"", "b", "b", "ab", ""};
  for (const QString& expected : landed) {
    dialog.Timer1Timer(nullptr);
    EXPECT_EQ(dialog.FLandedText, expected);
  }
  // A marker cannot be deleted while the preview runs.
  dialog.ToolButDelPoint->SetDown(true);
  // Delete mode is set by hand here because its button is disabled; the click itself must refuse
  // too, since the running preview uses the path built from the markers.
  dialog.WaypointClick(dialog.FMarkers[0]);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(dialog.FMarkers.size(), 1u);

  dialog.ToolButStopFlyClick(nullptr);
  EXPECT_FALSE(dialog.Timer1->Enabled());
  // Stopping drops the path and the step, so the next run builds its waypoints afresh from the
  // markers.
  EXPECT_TRUE(dialog.FWaypoints.empty());
  EXPECT_EQ(dialog.FStep, 0);
  EXPECT_TRUE(dialog.Panel2->Enabled());
  EXPECT_TRUE(dialog.ToolButRunFly->Enabled());
  EXPECT_FALSE(dialog.ToolButStopFly->Enabled());
}

TEST_F(FlyCommandTest, ATextOfSpacesCannotBePreviewed)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  // Spaces and tabs count as empty text. This holds for the preview; Add still writes a file for
  // an empty text, as the frame counts below show.
  for (const QString text : {"", "   ", " \t "}) {
    dialog.XPEdit1->SetText(text);
    dialog.ToolButRunFlyClick(nullptr);
    EXPECT_FALSE(dialog.Timer1->Enabled()) << text.toStdString();
    EXPECT_TRUE(dialog.ToolButRunFly->Enabled());
  }
}

TEST_F(FlyCommandTest, ClearingThePictureClearsAndDisablesTransparency)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  dialog.XPCheckBox2->SetChecked(true);
  // Transparency depends on the picture being drawn, so unticking the picture both unticks and
  // disables it. Ticking the picture again makes it available once more.
  dialog.XPCheckBox1->SetChecked(false);
  EXPECT_FALSE(dialog.XPCheckBox2->Checked());
  EXPECT_FALSE(dialog.XPCheckBox2->Enabled());
  dialog.XPCheckBox1->SetChecked(true);
  EXPECT_TRUE(dialog.XPCheckBox2->Enabled());
}

TEST_F(FlyCommandTest, TheCloseQueryStopsThePreviewAndFreesTheMarkers)
{
  FlyProject(1, 0);
  TFormFly dialog(nullptr);
  AddMarker(dialog, 10, 10);
  dialog.ToolButRunFlyClick(nullptr);
  // Starts as false, so the true below must have been set by the handler.
  bool canClose = false;
  dialog.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(dialog.Timer1->Enabled());
  // The markers go with the close query, after the timer that would still use their path has
  // stopped.
  EXPECT_TRUE(dialog.FMarkers.empty());
}

// ---- Add -----------------------------------------------------------------------------

TEST_F(FlyCommandTest, TheWholeTextMakesOneSubImagePerWaypoint)
{
  TAVIForm& form = FlyProject(2, 0);
  form.SetFrameRect(0, {10, 20, 40, 30});
  form.FGifDelay = 200;
  TFormFly dialog(nullptr);
  // One marker between start and finish gives three waypoints, hence three images.
  AddMarker(dialog, 30, 30);
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(form.FEffectGifFile, dir + "FlyText.gif");
  const QByteArray bytes = ReadFileBytes(dir + "FlyText.gif");
  // The bytes are a GIF graphic control extension with no flags and a delay of 0x14 = 20
  // hundredths, from 200 ms. The length is passed because a plain C string would end at the first
  // zero byte.
  EXPECT_EQ(bytes.count(QByteArray("\x21\xF9\x04\x00\x14\x00\x00\x00", 8)), 3);
  EXPECT_EQ(bytes.count(QByteArray("NETSCAPE2.0", 11)), 1);
  TGIFImage image;
  image.LoadFromFile(dir + "FlyText.gif");
  ASSERT_EQ(image.Images().GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    const TGIFSubImage* sub = image.Images().GetImage(i);
    // Every image covers the frame's full 40 x 30 and sits at the GIF's origin; the frame's place
    // on the canvas is kept in FTextEffectRect.
    EXPECT_EQ(sub->Left(), 0);
    EXPECT_EQ(sub->Width(), 40);
    EXPECT_EQ(sub->Height(), 30);
    ASSERT_NE(sub->ColorMap(), nullptr);
    EXPECT_GT(sub->ColorMap()->GetCount(), 0) << i; // a local colour table
  }
  EXPECT_EQ(form.FTextFrameCount, 3);
  EXPECT_EQ(form.FTextEffectRect, (MYRECT{10, 20, 40, 30}));
  EXPECT_EQ(form.FFlyText, "ab");
  // The bitmaps are released once the file is written.
  EXPECT_TRUE(dialog.FFrames.empty());
  EXPECT_EQ(dialog.ModalResult(), mrNone); // the button's result comes with its click
}

TEST_F(FlyCommandTest, FrameTimeInHundredths)
{
  TAVIForm& form = FlyProject(1, 0);
  form.FGifDelay = 55;
  TFormFly dialog(nullptr);
  dialog.XiButton1Click(nullptr);
  // 55 div 10 gives a delay of 5, the fraction being dropped. Without markers there are two
  // images, start and finish.
  EXPECT_EQ(ReadFileBytes(dir + "FlyText.gif").count(QByteArray("\x21\xF9\x04\x00\x05\x00\x00\x00", 8)), 2);
}

TEST_F(FlyCommandTest, TheLetterModesMakeAFrameForEveryStepOfEveryLetter)
{
  struct Case {
    int Mode;
    QString Text;
    int Markers;
    int Frames;
  };
  // Whole text gives one frame per waypoint: 2 markers + 2 = 4. A letter mode gives an opening
  // frame plus 3 steps per letter, so "abc" makes 1 + 3 * 3 = 10. A space takes a single frame, so
  // "a c" makes 1 + 3 + 1 + 3 = 8, and an empty text leaves the opening frame alone.
  const Case cases[] = {
      {fmLastLetterFirst, "abc", 2, 10}, {fmFirstLetterFirst, "abc", 2, 10},
      {fmLastLetterFirst, "a c", 2, 8},  {fmFirstLetterFirst, "a c", 2, 8},
      {fmWholeText, "", 2, 4},           {fmLastLetterFirst, "", 2, 1},
      {fmFirstLetterFirst, "", 2, 1},
  };
  TAVIForm& form = FlyProject(1, 0);
  for (const Case& c : cases) {
    // Empties the folder so that the name FlyText.gif is free again and the file read below
    // belongs to this case.
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TFormFly dialog(nullptr);
    dialog.XPEdit1->SetText(c.Text);
    dialog.ComboBox1->SetItemIndex(c.Mode);
    for (int i = 0; i < c.Markers; ++i)
      AddMarker(dialog, 10 + 10 * i, 10);
    dialog.XiButton1Click(nullptr);
    TGIFImage image;
    image.LoadFromFile(dir + "FlyText.gif");
    EXPECT_EQ(image.Images().GetCount(), c.Frames) << c.Mode << " " << c.Text.toStdString();
    // The stored count is the number of waypoints, 2 + 2, whatever the mode, and so can differ
    // from the number of images in the file.
    EXPECT_EQ(form.FTextFrameCount, 4);
  }
}

TEST_F(FlyCommandTest, WithoutThePictureEveryFrameIsTheBoxColourAndTheText)
{
  TAVIForm& form = FlyProject(1, 0);
  form.SetFrameRect(0, {0, 0, 120, 100});
  TFormFly dialog(nullptr);
  // Ticked first so that unticking the picture has to clear it; otherwise the frames might be
  // written with transparency.
  dialog.XPCheckBox2->SetChecked(true);
  dialog.XPCheckBox1->SetChecked(false);
  dialog.FTextBackColor = clYellow;
  dialog.ComboBox1->SetItemIndex(fmLastLetterFirst);
  dialog.CSpinEditRight->SetValue(60);
  dialog.CSpinEditBottom->SetValue(70);
  dialog.XiButton1Click(nullptr);
  TGIFImage image;
  image.LoadFromFile(dir + "FlyText.gif");
  // An opening frame and one step for each of the two letters, as there are no markers.
  ASSERT_EQ(image.Images().GetCount(), 3);
  // Exactly two colours: neither the project's picture nor blended edge shades may appear.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Colours(image, i), (std::set<TColor>{clBlack, clYellow})) << i;
  // The last frame: the whole text at the finish, nothing at the start.
  TBitmap* last = image.Images().GetImage(2)->GetBitmap();
  bool inkAtStart = false, inkAtFinish = false;
  // Looks for ink in a 20 x 20 square at the start (0, 0) and in an equal one at the finish (60,
  // 70).
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      inkAtStart = inkAtStart || last->Canvas()->Pixel(x, y) == clBlack;
      inkAtFinish = inkAtFinish || last->Canvas()->Pixel(60 + x, 70 + y) == clBlack;
    }
  EXPECT_FALSE(inkAtStart);
  EXPECT_TRUE(inkAtFinish);
}

TEST_F(FlyCommandTest, AddTakesTheFirstFreeName)
{
  TAVIForm& form = FlyProject(1, 0);
  // The files hold no valid GIF; their presence alone makes the name taken, and numbering moves on
  // to 2.
  WriteFileBytes(dir + "FlyText.gif", "x");
  WriteFileBytes(dir + "FlyText1.gif", "x");
  TFormFly dialog(nullptr);
  dialog.XiButton1Click(nullptr);
  EXPECT_EQ(form.FEffectGifFile, dir + "FlyText2.gif");
  EXPECT_TRUE(QFileInfo::exists(dir + "FlyText2.gif"));
}

TEST_F(FlyCommandTest, TheFramesUseTheFontThePreviewShows)
{
  TAVIForm& form = FlyProject(1, 0);
  // Wide enough for the three letters at the larger size chosen below, so that the ink is not cut
  // off at the frame's edge.
  form.SetFrameRect(0, {0, 0, 200, 60});
  form.FFlyText = "WWW";
  // Another dialog left a large font in the shared font dialog.
  TFont large;
  large.SetName("DejaVu Sans");
  large.SetHeight(-40);
  form.FontDialog1->SetFont(&large);
  // Measures the text twice: as black pixels in the first written image and as the width the
  // preview canvas reports. Both follow the same font if the frames use the one the preview shows.
  auto ink = [this](const std::function<void(TFormFly&)>& prepare) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    TFormFly dialog(nullptr);
    // Without the picture, the black pixels in the image can only come from the text.
    dialog.XPCheckBox1->SetChecked(false);
    prepare(dialog);
    const int expected = dialog.FPreview->Canvas()->TextWidth("WWW");
    dialog.XiButton1Click(nullptr);
    TGIFImage image;
    image.LoadFromFile(dir + "FlyText.gif");
    return std::pair{InkWidth(image, 0), expected};
  };
  const auto [plain, plainWidth] = ink([](TFormFly&) {});
  EXPECT_GT(plain, 0);
  // If the large font left in the shared dialog were used, the ink would far exceed the preview's
  // width. Two pixels are allowed for differences in drawing.
  EXPECT_LE(plain, plainWidth + 2);
  DialogScript script;
  QFont chosen("DejaVu Sans");
  chosen.setPixelSize(30);
  script.Queue(DialogAnswer::Font(chosen));
  const auto [bigger, biggerWidth] = ink([](TFormFly& dialog) { dialog.XiButton5Click(nullptr); });
  EXPECT_GT(biggerWidth, plainWidth);
  // Ink wider than the plain text shows that the chosen font reached the written frames and not
  // just the preview.
  EXPECT_GT(bigger, plainWidth);
  EXPECT_LE(bigger, biggerWidth + 2);
}

TEST_F(FlyCommandTest, ACancelledFolderChoiceKeepsTheDialogOpenAndImportsNothing)
{
  TAVIForm& form = FlyProject(2, 1);
  const NoDataFolder noData;
  form.FWorkFolder = dir + "gone/";
  form.FEffectGifFile = "before";
  // An arbitrary count that must survive, as must the path above: a cancelled folder choice leaves
  // the form's results from an earlier run alone.
  form.FTextFrameCount = 9;
  DialogScript script;
  script.Queue(DialogAnswer::Cancel());
  bool stayedOpen = false;
  RunCommand(form, [&](TFormFly& dialog) {
    dialog.XiButton1->Click();
    stayedOpen = dialog.ModalResult() == mrNone;
    dialog.XiButton2->Click();
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(form.FEffectGifFile, "before");
  EXPECT_EQ(form.FTextFrameCount, 9);
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_TRUE(Files().isEmpty());
}

TEST_F(FlyCommandTest, FramesTooLargeForMemoryShowTheErrorAndWriteNothing)
{
  TAVIForm& form = FlyProject(2, 1);
  // Room for the whole-text frames of the 200 x 200 canvas, not for a letter mode's.
  SetMemoryStatusLookup([] {
    // The lookup hands back the procedure that fills in the status, so the fake needs two nested
    // functions. It reports 1 MiB of memory with half of it free.
    return TMemoryStatusProc([](TMemoryStatus& status) {
      status.TotalPhys = 1 << 20;
      status.AvailPhys = 1 << 19;
      return true;
    });
  });
  form.FFlyText = "abcdef";
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  bool stayedOpen = false;
  RunCommand(form, [&](TFormFly& dialog) {
    // Six letters with two steps each and the opening frame make 13 frames, against 3 for the
    // whole text.
    dialog.ComboBox1->SetItemIndex(fmFirstLetterFirst);
    AddMarker(dialog, 50, 50);
    dialog.XiButton1->Click();
    stayedOpen = dialog.ModalResult() == mrNone;
    // No partly built set of frames may stay behind after the refusal.
    EXPECT_TRUE(dialog.FFrames.empty());
    dialog.XiButton2->Click();
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Icon, MB_ICONERROR);
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_TRUE(Files().isEmpty());
}

// ---- the command ---------------------------------------------------------------------

TEST_F(FlyCommandTest, BehindTheLastFrameTheFirstFramesTakeTheDialogsRectangle)
{
  TAVIForm& form = FlyProject(3, 2);
  form.SetFrameRect(2, {10, 20, 40, 30});
  RunCommand(form, [this](TFormFly& dialog) {
    AddMarker(dialog, 20, 20);
    AddMarker(dialog, 30, 30);
    // The click writes the real file and fills the form's fields, but the import comes after the
    // dialog has closed. Replacing the file in between makes the command read the fixture's
    // images.
    dialog.XiButton1->Click();
    // Images with their own places and transparency stand in for the written ones.
    WriteFixtureGif(dir + "FlyText.gif", 0, 0,
                    {{2, 3, 4, 3, 3, 10, 1}, {2, 3, 4, 3, 3, 10, 1}, {2, 3, 4, 3, 3, 10, 1}, {2, 3, 4, 3, 3, 10, 1}});
  });
  ASSERT_EQ(form.FrameCount(), 7);
  EXPECT_EQ(form.FTextFrameCount, 4);
  // Of the four images the first three take the dialog's rectangle, 8 reduction bits and no
  // transparency, in place of what the file says.
  for (int i = 3; i < 6; ++i) {
    EXPECT_EQ(form.FFrameRects[i], (MYRECT{10, 20, 40, 30})) << i;
    EXPECT_EQ(form.FGifOptions[i].ReductionBit, 8) << i;
    EXPECT_FALSE(form.FGifOptions[i].GIFTransparent) << i;
  }
  // The last image keeps its own settings, and its place is shifted by the frame's corner: (10 +
  // 2, 20 + 3).
  EXPECT_EQ(form.FFrameRects[6], (MYRECT{12, 23, 4, 3}));
  EXPECT_EQ(form.FGifOptions[6].ReductionBit, 3);
  EXPECT_TRUE(form.FGifOptions[6].GIFTransparent);
  // An append selects the last new frame, which has nothing below it, so it can move up but not
  // down.
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{6}));
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_FALSE(form.ActionDown->Enabled());
  EXPECT_TRUE(form.ActionSaveProject->Enabled());
}

TEST_F(FlyCommandTest, AnAppendOfFewerFramesOverridesOnlyThoseThatCame)
{
  TAVIForm& form = FlyProject(1, 0);
  RunCommand(form, [this](TFormFly& dialog) {
    AddMarker(dialog, 20, 20);
    AddMarker(dialog, 30, 30);
    dialog.XiButton1->Click();
    // Two markers make the stored count 4, but the file now holds a single image. The override has
    // to stop at the frames that really came and not run past the end of the project.
    WriteFixtureGif(dir + "FlyText.gif", 0, 0, {{0, 0, 4, 3, 3, 10, 1}});
  });
  ASSERT_EQ(form.FrameCount(), 2);
  EXPECT_EQ(form.FFrameRects[1], form.FTextEffectRect);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{1}));
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_FALSE(form.ActionDown->Enabled());
}

// Inserting in the middle differs from appending: the frames keep what the file gives them, and
// the first new one is selected, not the last.
TEST_F(FlyCommandTest, BehindAMiddleFrameTheFramesAreInsertedAsTheyCome)
{
  TAVIForm& form = FlyProject(4, 1);
  form.SetFrameRect(1, {10, 20, 40, 30});
  RunCommand(form, [](TFormFly& dialog) { dialog.XiButton1->Click(); });
  ASSERT_EQ(form.FrameCount(), 6);
  for (int i = 2; i < 4; ++i) {
    EXPECT_EQ(form.FFileNames[i], (dir + "FlyText.gif").toStdString()) << i;
    // Both frames come from one file, so the sub-image index, 0 then 1, is what tells them apart.
    EXPECT_EQ(form.FSubImageIndexes[i], i - 2);
  }
  // The frame that stood at index 2 has moved up by the two inserted ones.
  EXPECT_EQ(form.FFileNames[4], "f2.bmp");
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{2}));
  EXPECT_TRUE(form.ActionUp->Enabled());
  EXPECT_TRUE(form.ActionDown->Enabled());
}

TEST_F(FlyCommandTest, TheEnglishEditionAppendsTheImagesAtTheirOwnPlaces)
{
  TAVIForm& form = FlyProject(2, 1, Edition::English);
  form.SetFrameRect(1, {10, 20, 40, 30});
  RunCommand(form, [this](TFormFly& dialog) {
    AddMarker(dialog, 20, 20);
    dialog.XiButton1->Click();
    WriteFixtureGif(dir + "FlyText.gif", 0, 0,
                    {{2, 3, 4, 3, 3, 10, 1}, {2, 3, 4, 3, 3, 10, 1}, {2, 3, 4, 3, 3, 10, 1}});
  });
  ASSERT_EQ(form.FrameCount(), 5);
  EXPECT_EQ(form.FFrameRects[2], (MYRECT{10, 20, 40, 30}));
  EXPECT_EQ(form.FFrameRects[3], (MYRECT{10, 20, 40, 30}));
  // The last image stays at its own (2, 3) here, without the frame's (10, 20) added as in the
  // Russian edition; the earlier ones still take the dialog's rectangle.
  EXPECT_EQ(form.FFrameRects[4], (MYRECT{2, 3, 4, 3}));
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
}

TEST_F(FlyCommandTest, WithNoFrameSelectedTheFramesGoBehindTheLast)
{
  TAVIForm& form = FlyProject(3, 0);
  // An empty selection is treated like a selected last frame: the two images go to the end and the
  // last of them, index 4, is selected.
  form.FSelection.clear();
  RunCommand(form, [](TFormFly& dialog) { dialog.XiButton1->Click(); });
  ASSERT_EQ(form.FrameCount(), 5);
  EXPECT_EQ(form.FSelection, (std::deque<int32_t>{4}));
}

TEST_F(FlyCommandTest, CancelChangesNothing)
{
  TAVIForm& form = FlyProject(2, 1);
  // Switched off beforehand, so that an import, which enables saving, would show even if it left
  // the frame count alone.
  form.ActionSaveProject->SetEnabled(false);
  RunCommand(form, [](TFormFly& dialog) { dialog.XiButton2->Click(); });
  EXPECT_EQ(form.FrameCount(), 2);
  EXPECT_FALSE(form.ActionSaveProject->Enabled());
  EXPECT_TRUE(Files().isEmpty());
}
