/*
 * Drives the picture editor's mouse, button and paint handlers and compares the resulting pixels,
 * undo depth and status texts with values worked out by hand or drawn on a separate canvas. Most
 * tests take the same path: open a generated pattern, choose a tool, send a press, moves and a
 * release in view coordinates, then look at the picture. Tool settings such as colour, pen width
 * and shape kind live in the main window, so a test sets them there before the gesture. Two tests
 * at the end go through real widgets in an open editor instead of calling the handlers.
 */
#include "editor/EditorDrawing.h"
#include "platform/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/ToolBars.h"
#include "tests/editor/EditorTestSupport.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QString StatusText(TFormEditor& editor, int panel) { return editor.StatusBar1->Panels()->Items(panel)->Text(); }

// Reads the scan line as three bytes a pixel, blue first, and puts red in the low byte as TColor
// has it: bytes 00 00 FF give 0x0000FF, which is red. A bitmap of another pixel format would be
// misread.
TColor PixelOf(TBitmap& bitmap, int x, int y)
{
  const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
  return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
}

// The pixels where two pictures of one size differ.
int Differences(TBitmap& a, TBitmap& b)
{
  // The walk follows the size of a, so b must be at least as large or its rows would be read past
  // their end.
  int count = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      count += PixelOf(a, x, y) != PixelOf(b, x, y);
  return count;
}

// Taken before a gesture, the copy holds what the gesture starts from, whatever was drawn or
// undone earlier in the test.
std::unique_ptr<TBitmap> CopyOf(const TBitmap& bitmap)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(bitmap);
  return copy;
}

// The picture the editor opened, as a separate copy to draw the expected
// result on.
constexpr uint8_t kSeed = 9;

} // namespace

// The editor with a picture as FormShow leaves it, without the modal loop.
class EditorCanvasTest : public EditorTest {
protected:
  void TearDown() override
  {
    // The cursor belongs to the application-wide Screen, so a tool's cursor set by a move would
    // otherwise outlast the test.
    if (Screen)
      Screen->SetCursor(crDefault);
    EditorTest::TearDown();
  }

  // Starts every test from the same state: the picture at the given zoom and one entry in the undo
  // history. A single recorded gesture on a newly made editor therefore leaves two snapshots.
  TFormEditor& Open(int width, int height, int zoom = 1)
  {
    TFormEditor& editor = *Editor;
    // The working picture and the opened one are generated separately from the same seed. Drawing
    // changes only the first, and the eraser and the right button have the second to restore from.
    editor.FImage = PatternBitmap(width, height, kSeed);
    editor.FOriginal = PatternBitmap(width, height, kSeed);
    editor.FZoom = zoom;
    editor.PushUndo();
    editor.ApplyZoom(zoom);
    return editor;
  }

  // Coordinates here and in Move and Up are those of the view: at zoom 3 a press at (13, 7) falls
  // on picture pixel (4, 2).
  void Down(int X, int Y, TMouseButton button = mbLeft) { Editor->PaintBox1MouseDown(nullptr, button, {}, X, Y); }
  void Move(int X, int Y) { Editor->PaintBox1MouseMove(nullptr, {}, X, Y); }
  void Up(int X, int Y, TMouseButton button = mbLeft) { Editor->PaintBox1MouseUp(nullptr, button, {}, X, Y); }

  // The point (5, 5) lies outside the button's corner, so the tool is chosen without opening the
  // pen width window.
  void ChoosePen() { Editor->ButPenMouseUp(nullptr, mbLeft, {}, 5, 5); }
  // The button only switches the tool on; the kind is then written directly, without going through
  // the popup.
  void ChooseShape(int kind)
  {
    Editor->ButShapeMouseUp(nullptr, mbLeft, {}, 5, 5);
    Main->FShapeKind = kind;
  }
  void ChooseEraser() { Editor->ButEraseClick(nullptr); }
  // Sets the flags by hand instead of clicking a button. The other four must be cleared, as the
  // tools are separate flags and two could otherwise be on at once.
  void ChooseSelect()
  {
    Editor->FPenTool = Editor->FShapeTool = Editor->FEraserTool = Editor->FFillTool = false;
    Editor->FSelectTool = true;
  }

  // Tests that draw first compare with a count taken just before the gesture, since DrawAll adds
  // to the history too.
  size_t Snapshots() const { return Editor->FHistory.UndoStack().size(); }
};

TEST_F(EditorCanvasTest, TheGridInvertsTheLastRowAndColumnOfEveryBlockOnlyInTheView)
{
  // Nine steps from zoom 1 reach 10, the largest zoom, where the plus button goes disabled. The 3
  // x 2 picture then fills a 30 x 20 view.
  TFormEditor& editor = Open(3, 2);
  for (int i = 0; i < 9; ++i)
    editor.ButPlusClick(nullptr);
  EXPECT_EQ(editor.FZoom, 10);
  EXPECT_FALSE(editor.ButPlus->Enabled());
  EXPECT_TRUE(editor.ButMinus->Enabled());
  editor.ButGridClick(nullptr);
  ASSERT_TRUE(editor.FGridOn);
  EXPECT_EQ(editor.PaintBox1->Width(), 30);
  EXPECT_EQ(editor.PaintBox1->Height(), 20);
  EXPECT_EQ(StatusText(editor, 2), "Zoom: 10");

  editor.PaintBox1Paint(nullptr);
  TBitmap& view = *editor.PaintBox1->Bitmap();
  ASSERT_EQ(view.Width(), 30);
  ASSERT_EQ(view.Height(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const TColor shown = PixelOf(*editor.FImage, x / 10, y / 10);
      // Inverted once on a line, twice (so not at all) where two cross.
      const int lines = (y == 9) + (x == 9 || x == 19);
      // Lines are expected only between blocks: x = 29 and y = 19, the view's outer edges, stay
      // plain. So (9, 3) is inverted, while (9, 9) and (29, 3) show the picture. The mask keeps
      // the complement within the 24 colour bits.
      const TColor expected = lines == 1 ? (~shown & 0xFFFFFF) : shown;
      EXPECT_EQ(view.Canvas()->Pixel(x, y), expected) << x << "," << y;
    }
  auto opened = PatternBitmap(3, 2, kSeed);
  EXPECT_EQ(Differences(*editor.FImage, *opened), 0) << "the grid never touches the picture";

  // The grid button is not clicked again, so it is the zoom alone that must make the lines go.
  for (int i = 0; i < 9; ++i)
    editor.ButMinusClick(nullptr);
  EXPECT_EQ(editor.FZoom, 1);
  EXPECT_FALSE(editor.ButMinus->Enabled());
  EXPECT_TRUE(editor.ButPlus->Enabled());
  editor.PaintBox1Paint(nullptr);
  TBitmap& plain = *editor.PaintBox1->Bitmap();
  ASSERT_EQ(plain.Width(), 3);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(plain.Canvas()->Pixel(x, y), PixelOf(*editor.FImage, x, y)) << "no grid at zoom 1";
}

TEST_F(EditorCanvasTest, APenClickColoursOnePixelAndRecordsOneSnapshot)
{
  TFormEditor& editor = Open(20, 10, 3);
  DrawAll(editor, 0x40);
  // Undoing a drawing leaves something to redo; without it the later check that a new stroke drops
  // the redo steps would prove nothing.
  editor.ButUndoClick(nullptr);
  ASSERT_TRUE(editor.FHistory.CanRedo());
  ChoosePen();
  Main->FDrawColor = 0x0000FF;
  // A wide pen on purpose: a click without a move must still colour a single pixel, as the width
  // applies only to the lines drawn by moves.
  Main->FPenWidth = 5;
  const size_t before = Snapshots();
  auto opened = CopyOf(*editor.FImage);
  Down(13, 7);
  Up(13, 7);
  EXPECT_EQ(Differences(*editor.FImage, *opened), 1);
  EXPECT_EQ(PixelOf(*editor.FImage, 4, 2), 0x0000FFu);
  EXPECT_EQ(Snapshots(), before + 1);
  EXPECT_FALSE(editor.FHistory.CanRedo());
  EXPECT_FALSE(editor.ButRedo->Enabled());
  EXPECT_TRUE(editor.ButUndo->Enabled());
  EXPECT_FALSE(editor.FDrawing);
}

TEST_F(EditorCanvasTest, APenDragDrawsTheCanvasLineOfThePenWidth)
{
  TFormEditor& editor = Open(60, 40);
  ChoosePen();
  Main->FDrawColor = 0x00FF00;
  Main->FPenWidth = 5;
  // The first point repeats the press, so the first move has no length and must add only what a
  // line from a point to itself adds.
  const TPoint path[] = {{5, 5}, {30, 8}, {40, 30}, {12, 33}};
  auto expected = CopyOf(*editor.FImage);
  TCanvas& canvas = *expected->Canvas();
  canvas.Pen()->SetColor(0x00FF00);
  canvas.Brush()->SetColor(0x00FF00);
  // The press alone puts down one pixel, as the rectangle's right and bottom edges are excluded.
  // FillRect takes the brush's colour and LineTo the pen's, hence both are set.
  canvas.FillRect(Rect(5, 5, 6, 6));
  canvas.Pen()->SetWidth(5);
  canvas.MoveTo(5, 5);
  // Each move is expected to colour the pixel under the pointer and then draw a line to it from
  // the previous point, in that order.
  for (const TPoint& p : path) {
    canvas.FillRect(Rect(p.x, p.y, p.x + 1, p.y + 1));
    canvas.LineTo(p.x, p.y);
  }

  const size_t before = Snapshots();
  Down(5, 5);
  for (const TPoint& p : path)
    Move(p.x, p.y);
  Up(12, 33);
  EXPECT_EQ(Differences(*editor.FImage, *expected), 0);
  EXPECT_EQ(Snapshots(), before + 1);
}

TEST_F(EditorCanvasTest, AShapeEndsAtTheLastPointMovedToWithoutItsRubberBand)
{
  struct Case {
    int Kind;
    TPoint Press;
    std::vector<TPoint> Moves;
    std::function<void(TCanvas&)> Expected;
  };
  // The moves before the last one lead elsewhere, so any trace they leave shows up as a
  // difference. The square and the circle keep equal sides: a drag from (10, 10) to (40, 20) is 30
  // wide and 10 high, and the result spans 30 both ways, to (40, 40). The ellipse ends up and to
  // the left of its press.
  const Case cases[] = {
      {kShapeRoundRect,
       {10, 10},
       {{50, 70}, {20, 15}, {110, 50}},
       [](TCanvas& c) { c.RoundRect(10, 10, 110, 50, 8, 8); }},
      {kShapeSquare, {10, 10}, {{30, 30}, {40, 20}}, [](TCanvas& c) { c.Rectangle(10, 10, 40, 40); }},
      {kShapeCircle, {10, 10}, {{30, 30}, {40, 20}}, [](TCanvas& c) { c.Ellipse(10, 10, 40, 40); }},
      {kShapeEllipse, {60, 40}, {{80, 55}, {5, 3}, {90, 70}, {30, 20}}, [](TCanvas& c) { c.Ellipse(60, 40, 30, 20); }},
      {kShapeLine,
       {3, 70},
       {{100, 2}, {50, 50}},
       [](TCanvas& c) {
         c.MoveTo(3, 70);
         c.LineTo(50, 50);
       }},
      // A press and release without a move: the degenerate shape at the press.
      {kShapeRectangle, {20, 20}, {}, [](TCanvas& c) { c.Rectangle(20, 20, 20, 20); }},
  };
  for (const Case& c : cases)
    for (int width : {1, 5}) {
      // A new editor for each case, so that the history starts over and the count of two below
      // holds.
      Make();
      TFormEditor& editor = Open(120, 80);
      ChooseShape(c.Kind);
      Main->FPenWidth = width;
      Main->FDrawColor = 0xFF0000;
      auto expected = CopyOf(*editor.FImage);
      TCanvas& canvas = *expected->Canvas();
      // Shapes are outlines: with a filled brush the expected picture would lose the pattern
      // inside them.
      canvas.Brush()->SetStyle(bsClear);
      canvas.Pen()->SetWidth(width);
      canvas.Pen()->SetColor(0xFF0000);
      c.Expected(canvas);

      Down(c.Press.x, c.Press.y);
      for (const TPoint& p : c.Moves)
        Move(p.x, p.y);
      // The release point is away from every last move; a shape that followed it would differ from
      // the expected one.
      Up(115, 75); // not where the shape ends
      EXPECT_EQ(Differences(*editor.FImage, *expected), 0) << "kind " << c.Kind << ", width " << width;
      EXPECT_EQ(Snapshots(), 2u);
      // The canvas must be left in copy mode, or whatever is drawn next would be mixed with the
      // pixels beneath it.
      EXPECT_EQ(editor.FImage->Canvas()->Pen()->Mode(), pmCopy);
    }
}

TEST_F(EditorCanvasTest, TheEraserRestoresTheSquareAroundThePointerFromTheOpenedPicture)
{
  TFormEditor& editor = Open(30, 20, 2);
  DrawAll(editor, 0);
  ChooseEraser();
  EXPECT_TRUE(editor.ButErase->Down());
  Main->FPenWidth = 3;
  const size_t before = Snapshots();
  Down(20, 20);
  Move(20, 20); // pixel (10, 10)
  Up(20, 20);
  auto opened = PatternBitmap(30, 20, kSeed);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      // The square reaches the pen width to each side of pixel (10, 10), with the far edge
      // excluded: width 3 covers 7 to 12, six pixels across.
      const bool inside = x >= 7 && x < 13 && y >= 7 && y < 13;
      EXPECT_EQ(PixelOf(*editor.FImage, x, y), inside ? PixelOf(*opened, x, y) : 0u) << x << "," << y;
    }
  EXPECT_EQ(Snapshots(), before + 1);
}

TEST_F(EditorCanvasTest, ARightDragRestoresSinglePixelsAndRecordsThemWithEveryTool)
{
  const std::function<void()> tools[] = {
      [this] { ChooseSelect(); },
      [this] { ChoosePen(); },
      [this] { ChooseShape(kShapeEllipse); },
      [this] { ChooseEraser(); },
      [this] {
        // No helper chooses the fill tool, so all flags are first cleared down to the selection
        // and that one is then exchanged for the fill.
        ChooseSelect();
        Editor->FSelectTool = false;
        Editor->FFillTool = true;
      },
  };
  int index = 0;
  for (const auto& choose : tools) {
    Make();
    TFormEditor& editor = Open(10, 10, 2);
    DrawAll(editor, 0);
    choose();
    Main->FPenWidth = 4;
    const size_t before = Snapshots();
    // At zoom 2 the press is on pixel (3, 3), the moves on (4, 3) and (5, 5), the release on (6,
    // 6). The moves and the release restore one pixel each; the press restores none, and nothing
    // is filled in between the points. The pen width of 4 plays no part.
    Down(6, 6, mbRight);
    Move(8, 6);
    Move(10, 10);
    Up(13, 12, mbRight);
    auto opened = PatternBitmap(10, 10, kSeed);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool restored = (x == 4 && y == 3) || (x == 5 && y == 5) || (x == 6 && y == 6);
        EXPECT_EQ(PixelOf(*editor.FImage, x, y), restored ? PixelOf(*opened, x, y) : 0u)
            << "tool " << index << " at " << x << "," << y;
      }
    EXPECT_EQ(Snapshots(), before + 1) << "tool " << index;
    EXPECT_FALSE(editor.FRestoring);
    // An undo takes the restored pixels back in one step.
    editor.ButUndoClick(nullptr);
    EXPECT_EQ(PixelOf(*editor.FImage, 5, 5), 0u);
    ++index;
  }
}

TEST_F(EditorCanvasTest, ASelectionEndsAsANormalRectangleInsideThePictureWithoutASnapshot)
{
  struct Case {
    TPoint Press;
    TPoint To;
    TRect Expected;
  };
  // Zoom 3 on a 20 x 10 picture: a 60 x 30 view.
  const Case cases[] = {
      {{40, 25}, {10, 25}, Rect(3, 8, 13, 8)}, // right to left, no height
      {{40, 25}, {10, 4}, Rect(3, 1, 13, 8)},  // and bottom to top
      {{10, 4}, {90, 25}, Rect(3, 1, 20, 8)},  // past the view's right edge
  };
  for (const Case& c : cases) {
    Make();
    TFormEditor& editor = Open(20, 10, 3);
    // The selection tool is the one a new editor starts with, so nothing is chosen here.
    ASSERT_TRUE(editor.FSelectTool);
    const size_t before = Snapshots();
    Down(c.Press.x, c.Press.y);
    EXPECT_TRUE(editor.FSelecting);
    EXPECT_TRUE(editor.Shape1->Visible());
    Move(c.To.x, c.To.y);
    Up(c.To.x, c.To.y);
    const TRect got = Bounds(editor.FSelLeft, editor.FSelTop, editor.FSelWidth, editor.FSelHeight);
    EXPECT_EQ(got, c.Expected) << c.Press.x << "," << c.Press.y << " to " << c.To.x << "," << c.To.y;
    // The selection is kept in picture pixels and its frame on screen in view pixels, so the two
    // must agree through the zoom. The first case gives a frame from (9, 24) to (39, 24).
    EXPECT_EQ(editor.Shape1->BoundsRect(), Rect(3 * got.Left, 3 * got.Top, 3 * got.Right, 3 * got.Bottom));
    EXPECT_FALSE(editor.FSelecting);
    // Selecting changes no pixel, so there must be nothing to undo.
    EXPECT_EQ(Snapshots(), before);
  }
}

TEST_F(EditorCanvasTest, ThePositionPanelAndTheCursorFollowThePointer)
{
  TFormEditor& editor = Open(40, 30, 3);
  Move(37, 23);
  // View position (37, 23) at zoom 3 is pixel (12, 7), rounded down.
  EXPECT_EQ(StatusText(editor, 6), "X: 12  Y: 7");
  struct Case {
    std::function<void()> Choose;
    TCursor Cursor;
  };
  const Case cases[] = {
      {[&] { ChoosePen(); }, 3},
      {[&] { ChooseEraser(); }, 4},
      {[&] { ChooseSelect(); }, 5},
      {[&] { ChooseShape(kShapeLine); }, 2},
  };
  for (const Case& c : cases) {
    c.Choose();
    // The selection is chosen by flags alone, so it must be the move over the picture that looks
    // at the tool and sets the cursor.
    Move(10, 10);
    EXPECT_EQ(Screen->Cursor(), c.Cursor);
  }
  editor.ToolBar1MouseMove(nullptr, {}, 0, 0);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(EditorCanvasTest, ThePenButtonsCornerOpensThePenWidthAndThePenDisarmsThePicker)
{
  TFormEditor& editor = Open(20, 10);
  // Puts an armed colour picker and a visible selection in place, so that choosing the pen has
  // both to clear away.
  editor.ButPipi->SetDown(true);
  editor.FPickColor = true;
  editor.FSelLeft = editor.FSelTop = 2;
  editor.FSelWidth = editor.FSelHeight = 3;
  editor.Shape1->SetVisible(true);
  // The width window opens only when both coordinates are beyond 23. Here only Y is, next only X,
  // and last both at the smallest values that count.
  editor.ButPenMouseUp(nullptr, mbLeft, {}, 23, 30);
  EXPECT_TRUE(editor.FPenTool);
  EXPECT_FALSE(editor.FSelectTool);
  EXPECT_TRUE(editor.ButPen->Down());
  EXPECT_FALSE(FormWidth->Visible()) << "X = 23 is the button's own area";
  EXPECT_FALSE(editor.FPickColor);
  EXPECT_FALSE(editor.ButPipi->Down());
  EXPECT_EQ(Bounds(editor.FSelLeft, editor.FSelTop, editor.FSelWidth, editor.FSelHeight), Rect(0, 0, 0, 0));
  EXPECT_FALSE(editor.Shape1->Visible());

  editor.ButPenMouseUp(nullptr, mbLeft, {}, 30, 23);
  EXPECT_FALSE(FormWidth->Visible()) << "Y = 23 is the button's own area";
  editor.ButPenMouseUp(nullptr, mbLeft, {}, 24, 24);
  EXPECT_TRUE(FormWidth->Visible());
  FormWidth->Close();
}

TEST_F(EditorCanvasTest, ThePenWidthWindowTakesDigitsOneToTwentyAndOpensWhereItWasClosed)
{
  TFormEditor& editor = Open(20, 10);
  EXPECT_EQ(FormWidth->Caption(), "Перо");
  EXPECT_EQ(FormWidth->Width(), 80);
  TCSpinEdit* spin = FormWidth->CSpinEdit1;
  EXPECT_EQ(spin->Left(), (FormWidth->ClientWidth() - spin->Width()) / 2);
  EXPECT_EQ(spin->Top(), (FormWidth->ClientHeight() - spin->Height()) / 2);

  editor.ButPenMouseUp(nullptr, mbLeft, {}, 24, 24);
  ASSERT_TRUE(FormWidth->Visible());
  // With the old value selected, the typed text replaces it rather than being added to it. The
  // letters are refused and only the 5 gets in.
  spin->selectAll();
  QTest::keyClicks(spin, "x5q");
  EXPECT_EQ(spin->Text(), "5");
  EXPECT_EQ(Main->FPenWidth, 5);
  EXPECT_EQ(StatusText(editor, 3), "Перо: 5");
  struct Case {
    const char* Typed;
    int Width;
  };
  // Values outside 1 to 20 go to the nearer limit, and an empty field counts as 1, so the pen
  // never gets a width of zero.
  for (const Case& c : {Case{"25", 20}, Case{"0", 1}, Case{"", 1}, Case{"12", 12}}) {
    spin->SetText(QString::fromLatin1(c.Typed));
    EXPECT_EQ(Main->FPenWidth, c.Width) << c.Typed;
    EXPECT_EQ(StatusText(editor, 3), QStringLiteral("Перо: %1").arg(c.Width)) << c.Typed;
  }

  FormWidth->SetLeft(310);
  FormWidth->SetTop(220);
  // Closing is what stores the window's place in the editor, so the window has to be moved first;
  // the next opening reads the place from there.
  FormWidth->Close();
  EXPECT_EQ(editor.FWidthLeft, 310);
  EXPECT_EQ(editor.FWidthTop, 220);
  editor.ButPenMouseUp(nullptr, mbLeft, {}, 24, 24);
  EXPECT_EQ(FormWidth->Left(), 310);
  EXPECT_EQ(FormWidth->Top(), 220);
  FormWidth->Close();
}

TEST_F(EditorCanvasTest, ShowingThePenWidthWritesItBackOnlyInTheRussianEdition)
{
  struct Case {
    Edition Which;
    QString Status;
  };
  for (const Case& c : {Case{Edition::Russian, "Перо: 5"}, Case{Edition::English, "Pen: 1"}}) {
    Make(c.Which);
    // Written straight into the main window, so the status text still says 1. Showing the window
    // loads 5 into the field in both editions, but only the Russian one passes it on to the status
    // bar.
    Main->FPenWidth = 5;
    FormWidth->Show();
    EXPECT_EQ(FormWidth->CSpinEdit1->Value(), 5);
    EXPECT_EQ(StatusText(*Editor, 3), c.Status);
    EXPECT_EQ(Main->FPenWidth, 5);
    FormWidth->Close();
  }
  // Typed changes write the width in both.
  FormWidth->Show();
  // The editor is still the English one from the loop's last pass, hence the English status text.
  FormWidth->CSpinEdit1->SetText("7");
  EXPECT_EQ(StatusText(*Editor, 3), "Pen: 7");
  EXPECT_EQ(FormWidth->Caption(), "Pen");
  FormWidth->Close();
}

TEST_F(EditorCanvasTest, ChoosingAShapeInThePopupSetsTheKindAndClosesIt)
{
  struct Case {
    Edition Which;
    QString Square;
  };
  for (const Case& c : {Case{Edition::Russian, "квадрат"}, Case{Edition::English, "Square"}}) {
    Make(c.Which);
    TFormEditor& editor = Open(20, 10);
    editor.ButShapeMouseUp(nullptr, mbLeft, {}, 10, 10);
    EXPECT_TRUE(editor.FShapeTool);
    EXPECT_FALSE(FormShape->Visible()) << "the middle of the button only chooses the tool";
    editor.ButShapeMouseUp(nullptr, mbLeft, {}, 24, 24);
    ASSERT_TRUE(FormShape->Visible());
    EXPECT_EQ(FormShape->RadioGroup1->ItemIndex(), 0);
    // Clicks the real radio button, so the choice passes through the popup's own handler, which
    // sets the kind, updates the status bar and closes the popup.
    FormShape->RadioGroup1->Buttons(4)->click();
    EXPECT_EQ(Main->FShapeKind, 4);
    EXPECT_EQ(StatusText(editor, 4), c.Square);
    EXPECT_FALSE(FormShape->Visible());

    // Shown again it marks the kind in use without choosing it anew.
    editor.ButShapeMouseUp(nullptr, mbLeft, {}, 24, 24);
    // Marking the current kind must not count as a choice; if it did, the popup would close as
    // soon as it opened.
    EXPECT_EQ(FormShape->RadioGroup1->ItemIndex(), 4);
    EXPECT_TRUE(FormShape->Visible());
    // Moving over the picture closes it without a choice.
    Move(3, 3);
    EXPECT_FALSE(FormShape->Visible());
    EXPECT_EQ(Main->FShapeKind, 4);
  }
}

TEST_F(EditorCanvasTest, DragsThatLeaveThePictureOnEverySideStayInsideIt)
{
  // Run under the sanitizers: nothing is read or written outside the picture.
  struct Size {
    int Width;
    int Height;
  };
  // The one-pixel picture makes all its corners meet at zoom 1, and a width of 20 is larger than
  // either picture, so brushes and lines overlap every edge. Tools 0 to 5 are the shape kinds, 6
  // the pen, 7 the eraser, and 8 leaves the selection tool a new editor starts with.
  for (const Size s : {Size{1, 1}, Size{5, 4}})
    for (int zoom : {1, 7})
      for (int tool = 0; tool < 9; ++tool)
        for (int width : {1, 20}) {
          Make();
          TFormEditor& editor = Open(s.Width, s.Height, zoom);
          if (tool < 6)
            ChooseShape(tool);
          else if (tool == 6)
            ChoosePen();
          else if (tool == 7)
            ChooseEraser();
          Main->FPenWidth = width;
          const int w = s.Width * zoom;
          const int h = s.Height * zoom;
          for (const TPoint corner : {TPoint{0, 0}, TPoint{w - 1, 0}, TPoint{0, h - 1}, TPoint{w - 1, h - 1}})
            for (TMouseButton button : {mbLeft, mbRight}) {
              Down(corner.x, corner.y, button);
              // The path goes round the picture outside all four corners, then touches the
              // positions just past its edges: -1 and the first coordinate beyond the width and
              // height.
              for (const TPoint p : {TPoint{-50, -50}, TPoint{w + 50, -50}, TPoint{w + 50, h + 50}, TPoint{-50, h + 50},
                                     TPoint{-1, h / 2}, TPoint{w, h}, TPoint{w / 2, -1}})
                Move(p.x, p.y);
              Up(w + 80, -80, button);
            }
          EXPECT_EQ(editor.FImage->Width(), s.Width);
          EXPECT_EQ(editor.FImage->Height(), s.Height);
          // Checked for every tool: the selection is either empty or lies wholly within the
          // picture, and its size is never negative.
          EXPECT_GE(editor.FSelLeft, 0);
          EXPECT_GE(editor.FSelTop, 0);
          EXPECT_LE(editor.FSelLeft + editor.FSelWidth, s.Width);
          EXPECT_LE(editor.FSelTop + editor.FSelHeight, s.Height);
          EXPECT_GE(editor.FSelWidth, 0);
          EXPECT_GE(editor.FSelHeight, 0);
        }
}

TEST_F(EditorCanvasTest, TheMouseAndTheToolButtonsReachTheHandlersInAnOpenEditor)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    Main->FDrawColor = 0x0000FF;
    // A single click in the button's corner does both things: it chooses the pen and opens the
    // width window.
    QTest::mouseClick(editor.ButPen->Widget(), Qt::LeftButton, {}, QPoint(24, 24));
    EXPECT_TRUE(editor.FPenTool);
    EXPECT_TRUE(FormWidth->Visible());
    QTest::mouseClick(editor.PaintBox1->Widget(), Qt::LeftButton, {}, QPoint(2, 1));
    EXPECT_EQ(PixelOf(*editor.FImage, 2, 1), 0x0000FFu);
    // One snapshot from opening and one from the pen click; choosing tools adds none.
    EXPECT_EQ(editor.FHistory.UndoStack().size(), 2u);
    QTest::mouseClick(editor.ButErase->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(editor.FEraserTool);
    EXPECT_FALSE(editor.FPenTool);
  });
  EXPECT_FALSE(FormWidth->Visible()) << "closing the editor closes the pen width";
  // The editor closes the width window along with itself but remembers that it was open.
  EXPECT_TRUE(Editor->FWidthWasShown);
}

TEST_F(EditorCanvasTest, TheEnglishPenWidthSwallowsEnterAndEscape)
{
  struct Case {
    Edition Which;
    int Returns;
  };
  for (const Case& c : {Case{Edition::Russian, 1}, Case{Edition::English, 0}}) {
    Make(c.Which);
    TCSpinEdit* spin = FormWidth->CSpinEdit1;
    // The line edit's own signal tells whether Enter got as far as the field: once in the Russian
    // edition, not at all in the English one. Neither key may change the value.
    QSignalSpy returns(spin, &QLineEdit::returnPressed);
    QTest::keyClick(spin, Qt::Key_Return);
    QTest::keyClick(spin, Qt::Key_Escape);
    EXPECT_EQ(returns.count(), c.Returns);
    EXPECT_EQ(spin->Value(), 1);
  }
}

TEST_F(EditorCanvasTest, TheGridShowsAtEveryZoomAboveOneWhileItsButtonIsDown)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    // What the view shows at (x, y), as a colour value.
    auto shownAt = [&](int x, int y) {
      // Takes the pixels from the widget itself rather than from the paint box's bitmap, so a view
      // that was not repainted after a click is noticed. The colour is then reordered to have red
      // in the low byte, as PixelOf returns it.
      const QRgb rgb = editor.PaintBox1->grab().toImage().pixel(x, y);
      return static_cast<TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
    };
    auto click = [](TToolButton* button) { QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(8, 8)); };
    const TColor picture = PixelOf(*editor.FImage, 0, 0);
    for (int zoom = 2; zoom <= 3; ++zoom) {
      SCOPED_TRACE(zoom);
      click(editor.ButPlus);
      ASSERT_EQ(editor.FZoom, zoom);
      // The button is clicked on and then off again, so each zoom step begins with the grid off.
      // The line is looked for at x = 1 at zoom 2 and at x = 2 at zoom 3.
      for (bool down : {true, false}) {
        SCOPED_TRACE(down);
        click(editor.ButGrid);
        ASSERT_EQ(editor.FGridOn, down);
        ASSERT_EQ(editor.ButGrid->Down(), down);
        // The last column of the first block is the grid's line; the
        // block's first pixel is always the picture's.
        EXPECT_EQ(shownAt(zoom - 1, 0), down ? (~picture & 0xFFFFFF) : picture);
        EXPECT_EQ(shownAt(0, 0), picture);
      }
    }
  });
}
