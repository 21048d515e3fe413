// The paint editor's current colour, colour picker and fills on the
// picture, driven through the editor's handlers as the mouse drives them.
#include "editor/FormGradient.h"
#include "frames/FillGradient.h"
#include "platform/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"
#include "tests/editor/EditorTestSupport.h"

#include <QTest>

namespace {

// TColor holds red in the lowest byte, so A has red 0x40, green 0x30 and blue 0x20. B is more than
// 10 away from A in each byte, so a fill seeded on A leaves B alone, whether it floods or goes by
// similar colour.
constexpr TColor kA = 0x00203040;
constexpr TColor kB = 0x00C0C0C0;
constexpr TColor kInk = 0x000000FF;

// The caller owns the bitmap. Its canvas brush keeps the given colour, so a later FillRect in
// another colour has to set the brush first.
std::unique_ptr<TBitmap> Plain(int width, int height, TColor colour)
{
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, height);
  bitmap->Canvas()->Brush()->SetColor(colour);
  bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
  return bitmap;
}

// The tests hold these copies as the picture before a fill, so they rely on the copy staying
// unchanged while the editor draws on its own bitmap.
std::unique_ptr<TBitmap> CopyOf(const TBitmap& bitmap)
{
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(bitmap);
  return copy;
}

// The mask drops the top byte, so two pixels compare by their three colour bytes alone.
TColor At(const TBitmap& bitmap, int x, int y) { return bitmap.PixelColor(x, y) & 0xFFFFFF; }

} // namespace

// Drives the fill, picker and colour handlers on a picture put straight into the editor. The
// helpers depend on an order: open a picture, then Select, which reads the zoom, then ChooseFill,
// whose button handler decides whether the selection still counts, and last the click.
class EditorFillTest : public EditorTest {
protected:
  // The cursor belongs to the global Screen and not to the editor, so a tool cursor left by one
  // test would carry over into the next.
  void TearDown() override
  {
    if (Screen)
      Screen->SetCursor(crDefault);
    EditorTest::TearDown();
  }

  // The editor with a picture, as FormShow leaves it, without the modal loop.
  TFormEditor& Open(std::unique_ptr<TBitmap> picture, int zoom = 1)
  {
    TFormEditor& editor = *Editor;
    // The copy has to come before the move on the next line, which leaves picture empty.
    editor.FOriginal = CopyOf(*picture);
    editor.FImage = std::move(picture);
    editor.FZoom = zoom;
    // The untouched picture goes on the undo stack first. The tests therefore compare snapshot
    // counts with a number taken just before the click.
    editor.PushUndo();
    editor.ApplyZoom(zoom);
    return editor;
  }

  // A 12 x 6 picture of colour A with a column of B at x = 6, so the right
  // part of A is cut off from the left part.
  TFormEditor& OpenSplit(int zoom = 1)
  {
    auto picture = Plain(12, 6, kA);
    picture->Canvas()->Brush()->SetColor(kB);
    // The right and bottom edges are exclusive, so this paints the single column x = 6 over all
    // six rows.
    picture->Canvas()->FillRect(Rect(6, 0, 7, 6));
    return Open(std::move(picture), zoom);
  }

  // The arguments are picture pixels, while Shape1 is placed in view pixels. At zoom 2, Select(1,
  // 1, 3, 2) puts the shape at (2, 2) with a size of 6 x 4.
  void Select(int left, int top, int width, int height)
  {
    TFormEditor& e = *Editor;
    e.FSelLeft = left;
    e.FSelTop = top;
    e.FSelWidth = width;
    e.FSelHeight = height;
    e.Shape1->SetBounds(e.FZoom * left, e.FZoom * top, e.FZoom * width, e.FZoom * height);
    e.Shape1->SetVisible(true);
  }

  // The point (5, 5) lies in the body of the button, away from the corner that opens the fill
  // kinds. The kind is then set directly: 0 is solid, 1 gradient and 2 similar colour.
  void ChooseFill(int kind)
  {
    Editor->ButBrushMouseUp(nullptr, mbLeft, {}, 5, 5);
    Editor->FFillKind = kind;
  }

  // X and Y are view pixels, so callers multiply the picture position by the zoom.
  void Click(int X, int Y)
  {
    Editor->PaintBox1MouseDown(nullptr, mbLeft, {}, X, Y);
    Editor->PaintBox1MouseUp(nullptr, mbLeft, {}, X, Y);
  }

  // The tests look at the difference between two calls: one more entry means that the action can
  // be undone in one step.
  size_t Snapshots() const { return Editor->FHistory.UndoStack().size(); }
};

TEST_F(EditorFillTest, UpdateDrawColorSetsTheColourTheSwatchItsHintAndTheReplacementBytes)
{
  struct Case {
    Edition Ed;
    TColor Colour;
    const char* Hint;
  };
  // The second colour has three different bytes, so a swap of red and blue would show. 0x00A1B2C3
  // has C3 in its low byte and must read as red C3, green B2, blue A1.
  const Case cases[] = {{Edition::Russian, clRed, "RGB: FF 00 00"},
                        {Edition::English, clRed, "#FF0000"},
                        {Edition::Russian, 0x00A1B2C3, "RGB: C3 B2 A1"},
                        {Edition::English, 0x00A1B2C3, "#C3B2A1"}};
  for (const Case& c : cases) {
    // The editor is made anew for each case, because the wording of the hint depends on the
    // edition.
    Make(c.Ed);
    Editor->UpdateDrawColor(c.Colour);
    EXPECT_EQ(Main->FDrawColor, c.Colour);
    EXPECT_EQ(Editor->Panel3->Color(), c.Colour);
    EXPECT_EQ(Editor->Panel3->Hint(), QString::fromLatin1(c.Hint));
    EXPECT_EQ(Editor->FColorR, GetRValue(c.Colour));
    EXPECT_EQ(Editor->FColorG, GetGValue(c.Colour));
    EXPECT_EQ(Editor->FColorB, GetBValue(c.Colour));
  }
}

TEST_F(EditorFillTest, WithoutASelectionSolidAndGradientFloodTheConnectedAreaWithThePlainColour)
{
  for (int kind : {0, 1}) {
    Make();
    TFormEditor& editor = OpenSplit(3);
    // Lime and blue differ from the ink, so a gradient drawn here by mistake would show in the
    // pixels.
    Main->FGradientKind = 0;
    Main->FGradientStartColor = clLime;
    Main->FGradientEndColor = clBlue;
    editor.UpdateDrawColor(kInk);
    ChooseFill(kind);
    const size_t before = Snapshots();
    // At zoom 3 the view point (7, 14) falls on the picture pixel (2, 4), left of the column.
    Click(3 * 2 + 1, 3 * 4 + 2);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x) {
        // The right part has the seed's colour but is not connected to it, so it must stay A. That
        // tells a flood from a replacement over the whole picture.
        const TColor expected = x < 6 ? kInk : x == 6 ? kB : kA;
        EXPECT_EQ(At(*editor.FImage, x, y), expected) << kind << ": " << x << "," << y;
      }
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_TRUE(editor.ButUndo->Enabled());
    EXPECT_FALSE(editor.FDrawing);
  }
}

TEST_F(EditorFillTest, WithoutASelectionTheSimilarColourFillReplacesEverywhere)
{
  TFormEditor& editor = OpenSplit();
  // The tolerance is 10 for each byte. Red 0x40 is 64, so 54 to 74 match: 0x45 is 69 and is
  // replaced, while 0x60 on the next line is 96 and stays.
  editor.FImage->Canvas()->SetPixel(10, 5, kA + 0x000005); // near A
  editor.FImage->Canvas()->SetPixel(11, 5, kA + 0x000020); // too far
  editor.UpdateDrawColor(kInk);
  ChooseFill(2);
  const size_t before = Snapshots();
  Click(0, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      // The part right of the column is replaced as well, because this kind goes by colour and not
      // by connection.
      const TColor expected = x == 6 ? kB : (x == 11 && y == 5) ? kA + 0x000020 : kInk;
      EXPECT_EQ(At(*editor.FImage, x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(Snapshots(), before + 1);
  EXPECT_EQ(editor.FSampleR, GetRValue(kA));
  // The limits are the sample minus and plus 10: the low red is 64 - 10 = 54 and the high blue 32
  // + 10 = 42.
  EXPECT_EQ(editor.FLowR, GetRValue(kA) - 10);
  EXPECT_EQ(editor.FHighB, GetBValue(kA) + 10);
}

TEST_F(EditorFillTest, AClickOutsideTheSelectionFillsEverythingButTheSelection)
{
  for (int kind : {0, 1, 2}) {
    Make();
    TFormEditor& editor = OpenSplit(2);
    Main->FGradientKind = 2;
    Main->FGradientStartColor = clLime;
    Main->FGradientEndColor = clBlue;
    editor.UpdateDrawColor(kInk);
    // This has to come before ChooseFill, whose handler settles whether the selection is used.
    Select(1, 1, 3, 2);
    ChooseFill(kind);
    ASSERT_TRUE(editor.FSelectTool) << "a selection of 2 x 2 or more stays";
    auto expected = CopyOf(*editor.FImage);
    auto kept = CopyOf(*editor.FImage);
    // Solid colour covers the whole picture here, the B column included, and does not flood from
    // the seed as it would without a selection. The gradient likewise runs over the full 12 x 6
    // area and is not fitted around the selection.
    if (kind == 0)
      expected = Plain(12, 6, kInk);
    else if (kind == 1)
      FillGradient(*expected, 0, 0, 12, 6, 2, clLime, clBlue);
    else
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
          if (x != 6)
            expected->Canvas()->SetPixel(x, y, kInk);
    // The selection's own pixels, columns 1 to 3 and rows 1 to 2, are put back over the expected
    // fill.
    for (int y = 1; y < 3; ++y)
      for (int x = 1; x < 4; ++x)
        expected->Canvas()->SetPixel(x, y, At(*kept, x, y));
    const size_t before = Snapshots();
    // At zoom 2 this is the picture pixel (9, 4), outside the selection and right of the B column.
    Click(2 * 9, 2 * 4);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 12; ++x)
        EXPECT_EQ(At(*editor.FImage, x, y), At(*expected, x, y)) << kind << ": " << x << "," << y;
    EXPECT_EQ(Snapshots(), before + 1);
  }
}

TEST_F(EditorFillTest, AClickInsideTheSelectionFillsTheSelectionByKind)
{
  struct Case {
    int Kind;
    int GradientKind;
  };
  // The gradient kind matters for fill kind 1 alone, which is tried with two of them.
  for (const Case c : {Case{0, 0}, Case{1, 5}, Case{1, 12}, Case{2, 0}}) {
    Make();
    auto picture = Plain(10, 8, kA);
    picture->Canvas()->SetPixel(4, 3, kB);
    // The selection covers columns 2 to 7 and rows 2 to 6. This pixel shares a row with it but
    // lies one column to the right, so it must keep B.
    picture->Canvas()->SetPixel(8, 6, kB); // outside the selection
    TFormEditor& editor = Open(std::move(picture), 3);
    Main->FGradientKind = c.GradientKind;
    Main->FGradientStartColor = clYellow;
    Main->FGradientEndColor = clNavy;
    editor.UpdateDrawColor(kInk);
    Select(2, 2, 6, 5);
    ChooseFill(c.Kind);
    auto expected = CopyOf(*editor.FImage);
    if (c.Kind == 0) {
      expected->Canvas()->Brush()->SetColor(kInk);
      // Bounds takes a width and a height, while FillGradient below takes the exclusive right and
      // bottom edges: 2 + 6 = 8 and 2 + 5 = 7.
      expected->Canvas()->FillRect(Bounds(2, 2, 6, 5));
    } else if (c.Kind == 1) {
      FillGradient(*expected, 2, 2, 8, 7, c.GradientKind, clYellow, clNavy);
    } else {
      expected->Canvas()->SetPixel(4, 3, kInk); // the seed's colour only, inside only
    }
    const size_t before = Snapshots();
    // The pixel (4, 3) of the picture is (2, 1) inside the selection.
    editor.Shape1MouseUp(nullptr, mbLeft, {}, 3 * 2 + 2, 3 * 1 + 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x)
        EXPECT_EQ(At(*editor.FImage, x, y), At(*expected, x, y))
            << c.Kind << "/" << c.GradientKind << ": " << x << "," << y;
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_TRUE(editor.ButUndo->Enabled());
    EXPECT_FALSE(editor.ButRedo->Enabled());
  }
}

TEST_F(EditorFillTest, ASelectionFilledWithTheCentreOutKindEqualsTheCentreInKindWithTheColoursSwapped)
{
  // Each run starts from a new editor and the same plain picture, and hands back a copy, so that
  // the two results can be compared afterwards.
  auto fill = [&](int kind, TColor start, TColor end) {
    Make();
    TFormEditor& editor = Open(Plain(30, 20, kA));
    Main->FGradientKind = kind;
    Main->FGradientStartColor = start;
    Main->FGradientEndColor = end;
    Select(3, 2, 21, 15);
    ChooseFill(1);
    editor.Shape1MouseUp(nullptr, mbLeft, {}, 4, 4);
    return CopyOf(*editor.FImage);
  };
  const auto out = fill(13, clRed, clAqua);
  const auto in = fill(12, clAqua, clRed);
  EXPECT_TRUE(SamePixels(*out, *in));
  // Without this check the test would also pass if neither call had drawn anything.
  EXPECT_FALSE(SamePixels(*out, *Plain(30, 20, kA)));
}

TEST_F(EditorFillTest, ASelectionOnePixelWideDoesNotCountForTheFillTool)
{
  TFormEditor& editor = OpenSplit();
  editor.UpdateDrawColor(kInk);
  // The height of 4 does not help: one side of a single pixel is enough for the selection to be
  // dropped when the fill tool is chosen.
  Select(1, 1, 1, 4);
  ChooseFill(0);
  EXPECT_FALSE(editor.FSelectTool);
  EXPECT_TRUE(editor.FFillTool);
  const auto before = CopyOf(*editor.FImage);
  const size_t snapshots = Snapshots();
  editor.Shape1MouseUp(nullptr, mbLeft, {}, 0, 1);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before)) << "a click inside its outline fills nothing";
  EXPECT_EQ(Snapshots(), snapshots);
  // A click elsewhere floods the canvas.
  Click(0, 0);
  EXPECT_EQ(At(*editor.FImage, 1, 1), kInk);
  // The right part keeps A, so this click was a connected flood and not the fill for a click
  // outside a selection.
  EXPECT_EQ(At(*editor.FImage, 7, 0), kA);
  EXPECT_EQ(Snapshots(), snapshots + 1);
}

TEST_F(EditorFillTest, ASimilarColourFillSeededOutsideItsRectangleDoesNothingAndRecordsNothing)
{
  TFormEditor& editor = OpenSplit(4);
  editor.UpdateDrawColor(kInk);
  // At zoom 4 the shape measures 12 x 12 view pixels, so releases from 0 to 11 are inside, and 12
  // is the first one beyond.
  Select(2, 1, 3, 3);
  ChooseFill(2);
  const auto before = CopyOf(*editor.FImage);
  const size_t snapshots = Snapshots();
  // Releases beside the selection (a release just left of it would fall on
  // its first column with a truncating division), and far away.
  for (const TPoint p :
       {TPoint{-1, 2}, TPoint{2, -3}, TPoint{12, 0}, TPoint{0, 12}, TPoint{-100000, 5}, TPoint{100000, 100000}})
    editor.Shape1MouseUp(nullptr, mbLeft, {}, p.x, p.y);
  // Canvas releases beside the picture, with and without the selection.
  for (bool selection : {true, false}) {
    // The flag is switched by hand, so the same points go through both the selection's path and
    // the plain one.
    editor.FSelectTool = selection;
    // The view is 48 x 24, so x = 48 and y = 24 are the first positions past the picture. The huge
    // values test the conversion to picture pixels at its extremes.
    for (const TPoint p : {TPoint{-1, 0}, TPoint{0, -2}, TPoint{48, 3}, TPoint{3, 24}, TPoint{1 << 30, -(1 << 30)}}) {
      // The press is on the picture and the release beside it, so the seed has to come from the
      // release.
      editor.PaintBox1MouseDown(nullptr, mbLeft, {}, 4, 4);
      editor.PaintBox1MouseUp(nullptr, mbLeft, {}, p.x, p.y);
    }
  }
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(EditorFillTest, FillsAtEveryCornerAndEdgeOfTinyPicturesRunClean)
{
  for (const TPoint size : {TPoint{1, 1}, TPoint{2, 1}, TPoint{1, 3}, TPoint{3, 3}})
    for (int kind : {0, 1, 2})
      for (bool selection : {false, true}) {
        Make();
        TFormEditor& editor = Open(Plain(size.x, size.y, kA), 2);
        editor.UpdateDrawColor(kInk);
        if (selection)
          Select(0, 0, size.x, size.y);
        ChooseFill(kind);
        // One step outside, the first, the last and one step beyond. For a side of 1 the two
        // middle values coincide, which just repeats a click.
        for (int y : {-1, 0, size.y - 1, size.y})
          for (int x : {-1, 0, size.x - 1, size.x}) {
            Click(2 * x, 2 * y);
            editor.Shape1MouseUp(nullptr, mbLeft, {}, 2 * x, 2 * y);
          }
        EXPECT_EQ(editor.FImage->Width(), size.x);
        // The colour is checked for the plain solid fill alone. The other combinations have to get
        // through every click and leave the picture's width as it was.
        if (kind == 0 && !selection) {
          EXPECT_EQ(At(*editor.FImage, 0, 0), kInk);
        }
      }
}

TEST_F(EditorFillTest, ThePickerTakesTheColourAsShownAndRecordsNothing)
{
  auto picture = Plain(3, 2, kA);
  picture->Canvas()->SetPixel(1, 0, kB);
  TFormEditor& editor = Open(std::move(picture), 4);
  editor.ButGridClick(nullptr);
  // The picker reads the colour from the view's bitmap, so the grid has to be painted into it
  // before the first pick.
  editor.PaintBox1Paint(nullptr);
  TBitmap& view = *editor.PaintBox1->Bitmap();
  ChooseFill(0);
  const size_t snapshots = Snapshots();
  const auto before = CopyOf(*editor.FImage);
  // On a grid line at zoom 4: the inverted colour; inside the block: its own;
  // where two lines cross: the picture's.
  struct Case {
    int X, Y;
    TColor Expected;
  };
  // At zoom 4, (5, 3) is on the line in the bottom row of the block of pixel (1, 0), where B turns
  // into 0x3F3F3F. At (7, 3) two lines invert it twice, which gives B again. (11, 6) is in the
  // view's last column and shows A itself.
  for (const Case c : {Case{5, 3, ~kB & 0xFFFFFF}, Case{5, 1, kB}, Case{7, 3, kB}, Case{11, 6, kA}}) {
    // The picker disarms after each pick, so every round arms it again. The button is put down by
    // hand, as the release handler alone is called here.
    editor.ButPipi->SetDown(true);
    editor.ButPipiMouseUp(nullptr, mbLeft, {}, 10, 10);
    ASSERT_TRUE(editor.FPickColor);
    editor.PaintBox1MouseDown(nullptr, mbLeft, {}, c.X, c.Y);
    editor.PaintBox1MouseUp(nullptr, mbLeft, {}, c.X, c.Y);
    EXPECT_EQ(Main->FDrawColor, c.Expected) << c.X << "," << c.Y;
    EXPECT_EQ(Main->FDrawColor, view.Canvas()->Pixel(c.X, c.Y)) << "as the view shows it";
    EXPECT_FALSE(editor.FPickColor);
    EXPECT_FALSE(editor.ButPipi->Down());
    EXPECT_EQ(Screen->Cursor(), 7) << "the fill tool's cursor again";
  }
  EXPECT_EQ(Snapshots(), snapshots);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  // A pick beside the picture takes no colour but disarms the picker.
  editor.ButPipi->SetDown(true);
  editor.ButPipiMouseUp(nullptr, mbLeft, {}, 10, 10);
  editor.PaintBox1MouseUp(nullptr, mbLeft, {}, 500, -3);
  // This is still the colour of the last case above.
  EXPECT_EQ(Main->FDrawColor, kA);
  EXPECT_FALSE(editor.FPickColor);
}

TEST_F(EditorFillTest, APickerClickInsideTheButtonTogglesItsCornerOpensThePaletteOnly)
{
  TFormEditor& editor = OpenSplit();
  // The clicks below go through the button's widget, so the button changes its own Down state,
  // which the direct handler calls in other tests do not do.
  editor.Show();
  QTest::mouseClick(editor.ButPipi->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(editor.ButPipi->Down());
  EXPECT_TRUE(editor.FPickColor);
  EXPECT_FALSE(Palet->Visible());
  // The corner: the palette, and the picker as it was (armed).
  editor.FPaletLeft = 40;
  editor.FPaletTop = 50;
  QTest::mouseClick(editor.ButPipi->Widget(), Qt::LeftButton, {}, QPoint(28, 27));
  EXPECT_TRUE(editor.ButPipi->Down());
  EXPECT_TRUE(editor.FPickColor);
  EXPECT_TRUE(Palet->Visible());
  EXPECT_EQ(Palet->Left(), 40);
  EXPECT_EQ(Palet->Top(), 50);
  QTest::mouseClick(editor.ButPipi->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_FALSE(editor.ButPipi->Down());
  EXPECT_FALSE(editor.FPickColor);
  // Disarmed, the corner leaves it disarmed.
  QTest::mouseClick(editor.ButPipi->Widget(), Qt::LeftButton, {}, QPoint(28, 27));
  EXPECT_FALSE(editor.ButPipi->Down());
  EXPECT_FALSE(editor.FPickColor);
  Palet->Close();
  editor.Hide();
}

TEST_F(EditorFillTest, DoubleClickingTheSwatchRunsTheColourDialogAndRestoresTheToolCursor)
{
  TFormEditor& editor = OpenSplit();
  ChooseFill(0);
  editor.UpdateDrawColor(clGreen);
  {
    // The script answers the dialog that the double click opens. Its block ends before the next
    // script is made, so two are not active at once.
    DialogScript script;
    script.Queue(DialogAnswer::Color(0x00336699));
    // With the cursor reset first, finding 7 afterwards proves that the handler set it.
    Screen->SetCursor(crDefault);
    editor.Panel3DblClick(nullptr);
    // No answer left over means that the dialog did open.
    EXPECT_EQ(script.PendingAnswers(), 0u);
  }
  EXPECT_EQ(Main->FDrawColor, 0x00336699u);
  EXPECT_EQ(editor.Panel3->Hint(), "RGB: 99 66 33");
  EXPECT_EQ(Screen->Cursor(), 7);
  {
    DialogScript script;
    script.Queue(DialogAnswer::Cancel());
    Screen->SetCursor(crDefault);
    editor.Panel3DblClick(nullptr);
  }
  EXPECT_EQ(Main->FDrawColor, 0x00336699u) << "cancelled: unchanged";
  EXPECT_EQ(Screen->Cursor(), 7);
}

TEST_F(EditorFillTest, TheFillButtonChoosesTheFillAndItsCornerOpensTheFillKinds)
{
  TFormEditor& editor = OpenSplit();
  // All four flags are raised together, so one that the fill button fails to clear shows in the
  // check below.
  editor.FPenTool = editor.FShapeTool = editor.FEraserTool = editor.FInsertActive = true;
  editor.FSelectFillLeft = 60;
  editor.FSelectFillTop = 70;
  editor.ButBrushMouseUp(nullptr, mbLeft, {}, 10, 10);
  EXPECT_TRUE(editor.FFillTool);
  EXPECT_TRUE(editor.ButBrush->Down());
  EXPECT_FALSE(editor.FPenTool || editor.FShapeTool || editor.FEraserTool || editor.FInsertActive);
  EXPECT_FALSE(SelectFill->Visible());
  editor.ButBrushMouseUp(nullptr, mbLeft, {}, 28, 28);
  EXPECT_TRUE(SelectFill->Visible());
  EXPECT_EQ(SelectFill->Left(), 60);
  EXPECT_EQ(SelectFill->Top(), 70);
  SelectFill->Close();
  // Closing the window must leave the remembered place as it was, since the window was not moved.
  EXPECT_EQ(editor.FSelectFillLeft, 60);
}
