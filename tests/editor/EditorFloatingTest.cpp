/*
 * Exercises a picture floating over the paint editor's image: insertion or paste, movement by
 * arrow keys, dragging and zoom, and the end, where it is fixed into the image or dropped. The
 * editor tests open an editor at a given size and zoom, float a patterned bitmap, drive keys,
 * mouse or click handlers, and read the editor's fields. FFloatLeft and FFloatTop count picture
 * pixels while Image1 is placed in screen pixels, so expectations convert through the zoom. The
 * last test checks the rounding division without an editor.
 */
#include "editor/FloatingPicture.h"
#include "tests/editor/FloatingTestSupport.h"

// ---- insertion, placing and moving --------------------------------------------------

TEST_F(FloatingTest, AnInsertedPictureFloatsAtTheOriginWithItsOutlineAndTheViewScrolledThere)
{
  TFormEditor& editor = Open(300, 200, 4);
  // Both bars start away from the origin, so the zeros expected after the insertion prove that it
  // scrolled the view back.
  editor.ScrollBox1->HorzScrollBar()->SetPosition(100);
  editor.ScrollBox1->VertScrollBar()->SetPosition(60);
  ASSERT_EQ(ScrollX(), 100) << "the view must be able to scroll for this test";
  ASSERT_EQ(ScrollY(), 60);
  auto picture = PatternBitmap(5, 4, 200);
  DialogScript script;
  Insert(script, WriteBmp("origin.bmp", *picture));

  EXPECT_TRUE(editor.Image1->Visible());
  EXPECT_TRUE(editor.Timer1->Enabled());
  EXPECT_TRUE(editor.KeyPreview());
  EXPECT_TRUE(editor.FInsertActive);
  EXPECT_TRUE(editor.ButInsert->Down());
  EXPECT_FALSE(editor.FSelectTool);
  EXPECT_EQ(ScrollX(), 0);
  EXPECT_EQ(ScrollY(), 0);
  EXPECT_EQ(editor.FFloatLeft, 0);
  EXPECT_EQ(editor.FFloatTop, 0);
  // The picture is 5 by 4 and the zoom 4, which gives 20 by 16 screen pixels.
  EXPECT_EQ(editor.Image1->BoundsRect(), Rect(0, 0, 20, 16));
  EXPECT_EQ(editor.Image1->Canvas()->Pen()->Width(), 8);
  EXPECT_EQ(editor.Image1->Canvas()->Pen()->Color(), clRed);
  // The outline lies on the shown copy; inside it the picture shows block by block.
  TBitmap& shown = *editor.Image1->PictureBitmap();
  EXPECT_EQ(PixelAt(shown, 0, 0), clRed);
  // At zoom 4 the shown pixel (10, 9) belongs to picture pixel (2, 2), since 10 / 4 and 9 / 4 both
  // round down to 2.
  EXPECT_EQ(PixelAt(shown, 10, 9), PixelAt(*picture, 2, 2));
  EXPECT_TRUE(SamePixels(*editor.FFloatBitmap, *picture)) << "the outline never goes into the picture";
  EXPECT_TRUE(script.Log().size() == 1 && script.Errors().isEmpty());
}

TEST_F(FloatingTest, EachArrowMovesTheFloatingPictureOnePicturePixel)
{
  TFormEditor& editor = Open(40, 30, 3);
  auto picture = PatternBitmap(4, 3, 1);
  Paste(*picture);
  ASSERT_TRUE(editor.Image1->Visible());
  struct Step {
    WORD Key;
    int Dx, Dy;
  };
  // The arrow keys and the keypad digits 6, 2, 4 and 8 must act alike. The path runs out to (2, 2)
  // and back to (0, 0).
  const Step steps[] = {{VK_RIGHT, 1, 0}, {VK_DOWN, 0, 1},         {VK_NUMPAD0 + 6, 1, 0}, {VK_NUMPAD0 + 2, 0, 1},
                        {VK_LEFT, -1, 0}, {VK_NUMPAD0 + 4, -1, 0}, {VK_UP, 0, -1},         {VK_NUMPAD0 + 8, 0, -1}};
  int left = 0, top = 0;
  for (const Step& step : steps) {
    // The screen position is taken afresh before each key, so the differences below measure a
    // single step.
    const int screenLeft = editor.Image1->Left();
    const int screenTop = editor.Image1->Top();
    KeyDown(step.Key);
    left += step.Dx;
    top += step.Dy;
    EXPECT_EQ(editor.FFloatLeft, left) << step.Key;
    EXPECT_EQ(editor.FFloatTop, top) << step.Key;
    EXPECT_EQ(editor.Image1->Left() - screenLeft, 3 * step.Dx) << step.Key;
    EXPECT_EQ(editor.Image1->Top() - screenTop, 3 * step.Dy) << step.Key;
  }
  // Without a floating item the keys move nothing.
  editor.ItemDeleteClick(nullptr);
  KeyDown(VK_RIGHT);
  // The path ended at 0, so a key that still moved the dropped picture would leave 1 here.
  EXPECT_EQ(editor.FFloatLeft, left);
}

TEST_F(FloatingTest, APictureDraggedWhileTheViewIsScrolledIsFixedWhereItWasShown)
{
  TFormEditor& editor = Open(400, 300, 3);
  auto picture = PatternBitmap(4, 3, 77);
  Paste(*picture);
  // A scroll position that is no whole number of picture pixels.
  editor.ScrollBox1->HorzScrollBar()->SetPosition(32);
  // At zoom 3, 32 is ten picture pixels and 2 over, and 20 is six and 2 over. Rounding the scroll
  // position by itself would therefore show up in the result.
  editor.ScrollBox1->VertScrollBar()->SetPosition(20);
  ASSERT_EQ(ScrollX(), 32);
  ASSERT_EQ(ScrollY(), 20);
  // Image1 is placed relative to the visible area, so a picture at the image's origin sits at -32
  // once the view is scrolled by 32.
  ASSERT_EQ(editor.Image1->Left(), -32);

  // Grabbed at (4, 4) and moved right and down: the picture follows by
  // whole picture pixels.
  Drag(4, 4, 36, 21);
  // Adding the scroll position back gives the place within the whole zoomed image, which must be a
  // multiple of the zoom.
  const int viewLeft = editor.Image1->Left() + ScrollX();
  const int viewTop = editor.Image1->Top() + ScrollY();
  ASSERT_EQ(viewLeft % 3, 0);
  ASSERT_EQ(viewTop % 3, 0);
  EXPECT_EQ(editor.FFloatLeft, viewLeft / 3);
  EXPECT_EQ(editor.FFloatTop, viewTop / 3);
  // Screen offsets 36 and 21 divided by the zoom of 3 give picture pixel (12, 7).
  EXPECT_EQ(editor.FFloatLeft, 12);
  EXPECT_EQ(editor.FFloatTop, 7);

  // The expected image is built before Enter is pressed, while FImage does not yet hold the
  // picture.
  auto expected = Copied(*editor.FImage);
  BitBlt(expected->Canvas(), 12, 7, 4, 3, picture->Canvas(), 0, 0, SRCCOPY);
  Press(13);
  EXPECT_FALSE(editor.Image1->Visible());
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
}

// ---- fixing and dropping --------------------------------------------------------

struct BeyondEdge {
  const char* Name;
  WORD Key;
  // One press moves the picture by one picture pixel, starting at the origin.
  int Presses;
};

class FloatingBeyondEdgeTest : public FloatingTest, public ::testing::WithParamInterface<BeyondEdge> {};

TEST_P(FloatingBeyondEdgeTest, OnlyTheVisiblePartIsFixedWithOneSnapshot)
{
  TFormEditor& editor = Open(10, 8);
  auto picture = PatternBitmap(4, 3, 250);
  Paste(*picture);
  const BeyondEdge& edge = GetParam();
  for (int i = 0; i < edge.Presses; ++i)
    KeyDown(edge.Key);
  // The position is read back from the editor, so the expected image follows the place the picture
  // really reached.
  const int left = editor.FFloatLeft;
  const int top = editor.FFloatTop;
  const size_t before = Snapshots();

  auto expected = Copied(*editor.FImage);
  // Copies three bytes a pixel and skips what falls outside the 10 by 8 image. With left at 8,
  // columns 0 and 1 land on 8 and 9, while columns 2 and 3 would land on 10 and 11 and are left
  // out.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      if (left + x >= 0 && left + x < 10 && top + y >= 0 && top + y < 8)
        std::copy_n(picture->ScanLine(y) + 3 * x, 3, expected->ScanLine(top + y) + 3 * (left + x));
  editor.ItemFixClick(nullptr);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected)) << edge.Name;
  // One snapshot is due even in the wholly outside case, where no pixel of the image changes.
  EXPECT_EQ(Snapshots(), before + 1);
  EXPECT_EQ(editor.FImage->Width(), 10);
  EXPECT_EQ(editor.FImage->Height(), 8);
  EXPECT_TRUE(editor.ButUndo->Enabled());
  EXPECT_EQ(editor.ButClear->Enabled(), editor.ButUndo->Enabled());
  EXPECT_FALSE(editor.ButRedo->Enabled());
  EXPECT_TRUE(editor.FSelectTool) << "the menu's fix ends with the select tool";
}

// The picture is 4 by 3. Two presses left leave columns 2 and 3 visible, eight right leave columns
// 0 and 1, six down leave rows 0 and 1, and nine left put it at columns -9 to -6, where nothing
// shows.
INSTANTIATE_TEST_SUITE_P(Edges, FloatingBeyondEdgeTest,
                         ::testing::Values(BeyondEdge{"left", VK_LEFT, 2}, BeyondEdge{"top", VK_UP, 2},
                                           BeyondEdge{"right", VK_RIGHT, 8}, BeyondEdge{"bottom", VK_DOWN, 6},
                                           BeyondEdge{"wholly outside", VK_LEFT, 9}),
                         [](const auto& info) {
                           // Test names may not contain spaces, so "wholly outside" becomes
                           // "wholly_outside".
                           std::string name = info.param.Name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(FloatingTest, EscapeAndDeleteDropAnInsertedPictureAndChooseTheSelectTool)
{
  for (WORD key : {WORD(VK_ESCAPE), WORD(VK_DELETE)}) {
    TFormEditor& editor = Open(20, 20);
    // The pen is chosen first, so the select tool found at the end must come from dropping the
    // picture.
    ChoosePen();
    auto picture = PatternBitmap(3, 3, 5);
    DialogScript script;
    Insert(script, WriteBmp(QStringLiteral("drop%1.bmp").arg(key), *picture));
    ASSERT_TRUE(editor.Image1->Visible());
    auto before = Copied(*editor.FImage);
    const size_t snapshots = Snapshots();
    // Escape is sent as the character 27, Delete as a key code, because they reach the editor by
    // different key events.
    if (key == VK_ESCAPE)
      Press(27);
    else
      KeyDown(key);
    EXPECT_FALSE(editor.Image1->Visible()) << key;
    EXPECT_FALSE(editor.Timer1->Enabled()) << key;
    EXPECT_FALSE(editor.KeyPreview()) << key;
    EXPECT_FALSE(editor.FInsertActive) << key;
    EXPECT_FALSE(editor.ButInsert->Down()) << key;
    EXPECT_TRUE(editor.ButSelect->Down()) << key;
    EXPECT_TRUE(editor.FSelectTool) << key;
    EXPECT_FALSE(editor.FPenTool) << key;
    EXPECT_EQ(Snapshots(), snapshots) << key;
    EXPECT_TRUE(SamePixels(*editor.FImage, *before)) << key;
    // Copy works again.
    Clipboard()->Clear();
    // The clipboard was emptied just before, so a bitmap found there comes from this click.
    editor.ButCopyClick(nullptr);
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP)) << key;
  }
}

TEST_F(FloatingTest, APastedPictureKeepsTheToolOnEscapeAndOnEnter)
{
  TFormEditor& editor = Open(20, 20);
  ChoosePen();
  auto picture = PatternBitmap(3, 3, 5);
  Paste(*picture);
  EXPECT_TRUE(editor.FPenTool) << "pasting does not change the tool";
  Press(27);
  EXPECT_FALSE(editor.Image1->Visible());
  EXPECT_TRUE(editor.FPenTool);
  EXPECT_TRUE(editor.ButPen->Down());

  // A second paste is needed because Escape dropped the first. This one ends with Enter, which
  // fixes it and takes a snapshot.
  Paste(*picture);
  const size_t snapshots = Snapshots();
  Press(13);
  EXPECT_FALSE(editor.Image1->Visible());
  EXPECT_EQ(Snapshots(), snapshots + 1);
  EXPECT_TRUE(editor.FPenTool);
  EXPECT_TRUE(editor.ButPen->Down());
}

TEST_F(FloatingTest, TheOutlineBlinksRedAndWhiteOnTheShownCopyOnly)
{
  TFormEditor& editor = Open(20, 20, 2);
  auto picture = PatternBitmap(4, 4, 5);
  Paste(*picture);
  EXPECT_EQ(editor.Timer1->Interval(), 400u);
  EXPECT_EQ(PixelAt(*editor.Image1->PictureBitmap(), 0, 0), clRed);
  // The handler is called directly, so the test need not wait 400 ms for a tick. Two calls bring
  // the outline back to red.
  editor.Timer1Timer(nullptr);
  EXPECT_EQ(PixelAt(*editor.Image1->PictureBitmap(), 0, 0), clWhite);
  editor.Timer1Timer(nullptr);
  EXPECT_EQ(PixelAt(*editor.Image1->PictureBitmap(), 0, 0), clRed);
  EXPECT_TRUE(SamePixels(*editor.FFloatBitmap, *picture));
}

TEST_F(FloatingTest, AZoomChangeKeepsTheFloatingPictureOnItsPicturePixel)
{
  TFormEditor& editor = Open(20, 20, 1);
  auto picture = PatternBitmap(4, 3, 5);
  Paste(*picture);
  KeyDown(VK_RIGHT);
  KeyDown(VK_DOWN);
  editor.ButPlusClick(nullptr);
  editor.ButPlusClick(nullptr);
  // Two clicks on plus take the zoom from 1 to 3. Picture pixel (1, 1) then lies at (3, 3), and 4
  // by 3 grows to 12 by 9.
  EXPECT_EQ(editor.Image1->BoundsRect(), Bounds(3, 3, 12, 9));
  EXPECT_EQ(PixelAt(*editor.Image1->PictureBitmap(), 0, 0), clRed);
}

// C++ division cuts toward zero, so -1 / 3 would be 0. A place left of or above the origin needs
// -1, or the pixels on both sides of zero would fall together.
TEST(FloatingPictureTest, FloorDivisionRoundsTowardMinusInfinity)
{
  const struct {
    int Value, Divisor, Expected;
  } cases[] = {{7, 3, 2}, {6, 3, 2}, {-1, 3, -1}, {-3, 3, -1}, {-4, 3, -2}, {0, 5, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(FloorDiv(c.Value, c.Divisor), c.Expected) << c.Value << "/" << c.Divisor;
}
