/*
 * Drives the paint editor's text tool through direct calls to its mouse, key and timer handlers
 * and checks the floating frame, the picture and the undo snapshots. A text starts with PlaceText
 * and grows with Type, while the picture itself stays untouched. Enter, the fix command or a
 * second placing draws it in; Escape and Delete drop it. Expected frames and pixels are worked out
 * with the tool's own font on a separate canvas, so they hold for whatever font the system
 * supplies.
 */
#include "editor/FloatingPicture.h"
#include "platform/ui/WindowTopmost.h"
#include "tests/editor/FloatingTestSupport.h"

// Both FrameFor and WithText read the editor's font when they are called, so a test that changes
// the font or its colour must do that before it asks for an expectation.
class TextToolTest : public FloatingTest {
protected:
  // A new text: the button released inside its own area.
  void PlaceText() { Editor->ButTextMouseUp(nullptr, mbLeft, {}, 10, 10); }
  // The font dialog: the button released in its lower-right corner.
  void ChooseFont(DialogScript& script, DialogAnswer answer)
  {
    // The answer has to be queued first, because the dialog is asked for inside the mouse-up call
    // below.
    script.Queue(std::move(answer));
    Editor->ButTextMouseUp(nullptr, mbLeft, {}, 28, 28);
  }
  void Type(const QString& text)
  {
    // Each UTF-16 unit is sent as its own key press. Codes such as 8, 13 or 27 would act as
    // Backspace, Enter or Escape instead of being typed.
    for (QChar c : text)
      Press(c.unicode());
  }

  // The frame's size at zoom 1 for a text in the tool's font.
  TRect FrameFor(const QString& text, int left = 0, int top = 0)
  {
    // No size is set, because the canvas serves just to measure text and nothing is drawn on it.
    TBitmap measure;
    TCanvas* canvas = measure.Canvas();
    canvas->SetFont(Editor->FTextToolFont.get());
    // The spare W keeps room for the next character, and the height of M does not depend on the
    // text. An empty text therefore still has a frame one W wide and one M high.
    return Bounds(left, top, canvas->TextWidth(text) + canvas->TextWidth(QStringLiteral("W")),
                  canvas->TextHeight(QStringLiteral("M")));
  }

  // The text drawn into a copy of the picture where it stands.
  std::unique_ptr<TBitmap> WithText(const TBitmap& picture, const QString& text, int left, int top)
  {
    auto expected = Copied(picture);
    TCanvas* canvas = expected->Canvas();
    // Without the clear brush, TextOut would fill the cells behind the letters and overwrite
    // picture pixels that must survive.
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetFont(Editor->FTextToolFont.get());
    canvas->TextOut(left, top, text);
    return expected;
  }
};

TEST_F(TextToolTest, ATextPlacedAndFixedAtOnceChangesNoPixelButRecordsASnapshot)
{
  TFormEditor& editor = Open(60, 40);
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  PlaceText();
  EXPECT_TRUE(editor.FTextTool);
  EXPECT_TRUE(editor.ButText->Down());
  EXPECT_FALSE(editor.FSelectTool);
  EXPECT_TRUE(editor.Image1->Visible());
  EXPECT_TRUE(editor.Shape1->Visible());
  EXPECT_TRUE(editor.Image1->Transparent());
  EXPECT_TRUE(editor.Timer1->Enabled());
  // With KeyPreview on, the form sees the keys before the focused control does, so typing reaches
  // the text.
  EXPECT_TRUE(editor.KeyPreview());
  EXPECT_EQ(editor.Image1->BoundsRect(), FrameFor(QString()));
  // 13 is Enter. Fixing an empty text draws nothing, yet still adds one undo step.
  Press(13);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), snapshots + 1);
  EXPECT_TRUE(editor.FSelectTool);
  EXPECT_TRUE(editor.ButSelect->Down());
  EXPECT_FALSE(editor.ButText->Down());
  EXPECT_FALSE(editor.FTextTool);
  EXPECT_FALSE(editor.Image1->Visible());
  EXPECT_FALSE(editor.Shape1->Visible());
}

TEST_F(TextToolTest, TheFrameKeepsOneWOfRoomBehindTheText)
{
  TFormEditor& editor = Open(200, 60);
  PlaceText();
  Press(8);
  EXPECT_TRUE(editor.FTypedText.isEmpty()) << "Backspace on an empty text keeps it empty";
  EXPECT_EQ(editor.Shape1->BoundsRect(), FrameFor(QString()));
  Type(QStringLiteral("Hi"));
  EXPECT_EQ(editor.FTypedText, QStringLiteral("Hi"));
  EXPECT_EQ(editor.Shape1->BoundsRect(), FrameFor(QStringLiteral("Hi")));
  EXPECT_EQ(editor.Image1->BoundsRect(), editor.Shape1->BoundsRect());
  Press(9);
  EXPECT_EQ(editor.FTypedText, QStringLiteral("Hi\t")) << "Tab is typed like any character";
  EXPECT_EQ(editor.Shape1->BoundsRect(), FrameFor(QStringLiteral("Hi\t")));
  Press(8);
  // The first Backspace takes the tab and the second the "i", which leaves "H".
  Press(8);
  EXPECT_EQ(editor.FTypedText, QStringLiteral("H"));
  EXPECT_EQ(editor.Shape1->BoundsRect(), FrameFor(QStringLiteral("H")));
}

TEST_F(TextToolTest, BlackTextOnItsFreshFieldStillShowsWhileTheFieldIsSeeThrough)
{
  TFormEditor& editor = Open(200, 60, 2);
  editor.FTextToolFont->SetColor(clBlack);
  PlaceText();
  Type(QStringLiteral("Ix"));
  TBitmap& shown = *editor.Image1->PictureBitmap();
  ASSERT_EQ(shown.Width(), 2 * editor.FFloatBitmap->Width());
  ASSERT_TRUE(shown.Transparent());
  // The key colour is the one left out when the bitmap is shown. If it were black too, the black
  // letters would vanish with the field.
  const TColor key = shown.TransparentColor();
  EXPECT_NE(key, clBlack);
  int ink = 0, field = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) {
      const TColor c = PixelAt(shown, x, y);
      ink += c == clBlack;
      field += c == key;
      // A blended edge colour would match neither value and stay visible as a fringe around the
      // letters, so each pixel must be pure ink or pure key.
      EXPECT_TRUE(c == clBlack || c == key) << x << "," << y;
    }
  EXPECT_GT(ink, 0) << "the text's own pixels show";
  EXPECT_GT(field, ink) << "the field around the text lets the picture through";
}

TEST_F(TextToolTest, TheTextIsDrawnIntoThePictureWhereItStands)
{
  TFormEditor& editor = Open(120, 60);
  editor.FTextToolFont->SetColor(clRed);
  PlaceText();
  Type(QStringLiteral("Ab"));
  // At zoom 1 an arrow key moves the text by one pixel, so two to the right and one down lead from
  // the origin to (2, 1).
  KeyDown(VK_RIGHT);
  KeyDown(VK_RIGHT);
  KeyDown(VK_DOWN);
  EXPECT_EQ(editor.Shape1->BoundsRect(), FrameFor(QStringLiteral("Ab"), 2, 1)) << "the frame moves with the text";
  // The expectation copies the picture, so it must be made before Enter. Afterwards the copy would
  // already contain the text.
  auto expected = WithText(*editor.FImage, QStringLiteral("Ab"), 2, 1);
  Press(13);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
  EXPECT_TRUE(editor.FTypedText.isEmpty());
}

TEST_F(TextToolTest, ATextDraggedByItsFrameWhileScrolledIsDrawnWhereItWasShown)
{
  TFormEditor& editor = Open(400, 300, 2);
  editor.FTextToolFont->SetColor(clRed);
  PlaceText();
  Type(QStringLiteral("Go"));
  // The odd scroll position at zoom 2 puts the window's edge in the middle of a magnified picture
  // pixel.
  editor.ScrollBox1->HorzScrollBar()->SetPosition(31);
  ASSERT_EQ(ScrollX(), 31);
  editor.Shape1MouseDown(nullptr, mbLeft, {}, 3, 3);
  // The press was at (3, 3), so the pointer travels 41 and 10 view pixels. At zoom 2, 41 is 20.5
  // picture pixels, which forces the drop to settle on a whole one.
  editor.Shape1MouseMove(nullptr, {}, 3 + 41, 3 + 10);
  EXPECT_EQ(editor.Shape1->BoundsRect(), editor.Image1->BoundsRect());
  editor.Shape1MouseUp(nullptr, mbLeft, {}, 3 + 41, 3 + 10);
  // Left counts from the scrolled window's edge; adding the scroll position gives the place in the
  // whole magnified view.
  const int viewLeft = editor.Image1->Left() + ScrollX();
  EXPECT_EQ(viewLeft % 2, 0);
  EXPECT_EQ(editor.FFloatLeft, viewLeft / 2);
  EXPECT_EQ(editor.FFloatTop, (editor.Image1->Top() + ScrollY()) / 2);
  auto expected = WithText(*editor.FImage, QStringLiteral("Go"), editor.FFloatLeft, editor.FFloatTop);
  editor.ItemFixClick(nullptr);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
}

TEST_F(TextToolTest, AFontChangeRendersTheTextAgainAtItsPlace)
{
  TFormEditor& editor = Open(300, 100);
  PlaceText();
  Type(QStringLiteral("Text"));
  KeyDown(VK_RIGHT);
  KeyDown(VK_DOWN);
  QFont big(QStringLiteral("DejaVu Sans"));
  big.setPointSize(24);
  DialogScript script;
  ChooseFont(script, DialogAnswer::Font(big, clBlue));
  EXPECT_EQ(editor.FTextToolFont->Color(), clBlue);
  EXPECT_EQ(editor.FTypedText, QStringLiteral("Text"));
  EXPECT_EQ(editor.FFloatLeft, 1);
  EXPECT_EQ(editor.FFloatTop, 1);
  EXPECT_EQ(editor.Shape1->BoundsRect(), FrameFor(QStringLiteral("Text"), 1, 1));
  // FrameFor uses the same font as the editor, so the comparison above would also pass if the
  // chosen size had been ignored. The height rules that out.
  EXPECT_GT(editor.Shape1->Height(), 30);
  EXPECT_TRUE(editor.Image1->Visible());
  EXPECT_TRUE(editor.Timer1->Enabled());
}

TEST_F(TextToolTest, ANewTextWhileTypingFixesTheOldOneAndStartsAtTheOrigin)
{
  TFormEditor& editor = Open(120, 60);
  editor.FTextToolFont->SetColor(clRed);
  PlaceText();
  Type(QStringLiteral("Old"));
  KeyDown(VK_DOWN);
  KeyDown(VK_DOWN);
  auto expected = WithText(*editor.FImage, QStringLiteral("Old"), 0, 2);
  const size_t snapshots = Snapshots();
  PlaceText();
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
  // The one new snapshot belongs to the old text; starting the new one adds none.
  EXPECT_EQ(Snapshots(), snapshots + 1);
  EXPECT_TRUE(editor.FTypedText.isEmpty());
  EXPECT_EQ(editor.FFloatLeft, 0);
  EXPECT_EQ(editor.FFloatTop, 0);
  EXPECT_TRUE(editor.Image1->Visible());
  EXPECT_EQ(editor.Shape1->BoundsRect(), FrameFor(QString()));
}

TEST_F(TextToolTest, TheFrameBlinksBetweenDashAndDashDot)
{
  TFormEditor& editor = Open(60, 40);
  PlaceText();
  // Sets a known starting style, so the result does not depend on the one PlaceText left behind.
  editor.Shape1->Pen()->SetStyle(psDash);
  editor.Timer1Timer(nullptr);
  EXPECT_EQ(editor.Shape1->Pen()->Style(), psDashDot);
  editor.Timer1Timer(nullptr);
  EXPECT_EQ(editor.Shape1->Pen()->Style(), psDash);
  editor.Timer1Timer(nullptr);
  EXPECT_EQ(editor.Shape1->Pen()->Style(), psDashDot);
}

TEST_F(TextToolTest, EscapeAndDeleteDropTheTextWithoutASnapshot)
{
  for (bool escape : {true, false}) {
    TFormEditor& editor = Open(60, 40);
    PlaceText();
    Type(QStringLiteral("gone"));
    auto before = Copied(*editor.FImage);
    const size_t snapshots = Snapshots();
    // Escape is sent as character 27, Delete as a key code, so the two passes take different ways
    // into the editor.
    if (escape)
      Press(27);
    else
      KeyDown(VK_DELETE);
    EXPECT_TRUE(SamePixels(*editor.FImage, *before)) << escape;
    EXPECT_EQ(Snapshots(), snapshots) << escape;
    EXPECT_TRUE(editor.FTypedText.isEmpty()) << escape;
    EXPECT_FALSE(editor.Image1->Visible()) << escape;
    EXPECT_FALSE(editor.Shape1->Visible()) << escape;
    EXPECT_FALSE(editor.FTextTool) << escape;
    EXPECT_TRUE(editor.FSelectTool) << escape;
    EXPECT_TRUE(editor.ButSelect->Down()) << escape;
  }
}

TEST_F(TextToolTest, WithThePickerArmedMovingOverTheFrameHidesIt)
{
  TFormEditor& editor = Open(60, 40);
  PlaceText();
  editor.FPickColor = true;
  editor.Shape1MouseMove(nullptr, {}, 2, 2);
  EXPECT_FALSE(editor.Shape1->Visible());
  EXPECT_EQ(editor.StatusBar1->Panels()->Items(6)->Text(), QStringLiteral("X: 2  Y: 2"));
}

TEST_F(TextToolTest, CancellingTheFontDialogKeepsThePenOrTheTextBeingTyped)
{
  TFormEditor& editor = Open(60, 40);
  ChoosePen();
  DialogScript script;
  // The button is put down by hand, so that cancelling has a pressed state to undo and the pen's
  // button must come back down.
  editor.ButText->SetDown(true);
  ChooseFont(script, DialogAnswer::Cancel());
  EXPECT_TRUE(editor.ButPen->Down());
  EXPECT_FALSE(editor.ButText->Down());
  EXPECT_TRUE(editor.FPenTool);
  EXPECT_FALSE(editor.Image1->Visible());

  PlaceText();
  Type(QStringLiteral("ok"));
  ChooseFont(script, DialogAnswer::Cancel());
  EXPECT_TRUE(editor.FTextTool);
  EXPECT_EQ(editor.FTypedText, QStringLiteral("ok"));
  EXPECT_TRUE(editor.Image1->Visible());
}

TEST_F(TextToolTest, AFontChosenWhileAPictureFloatsFixesThePicture)
{
  TFormEditor& editor = Open(60, 40);
  auto picture = Plain(3, 3, clBlue);
  Paste(*picture);
  DialogScript script;
  ChooseFont(script, DialogAnswer::Font(QFont(QStringLiteral("DejaVu Sans")), clRed));
  // (1, 1) lies inside the pasted 3 x 3 picture, so blue here means that it was drawn in before
  // the text began.
  EXPECT_EQ(PixelAt(*editor.FImage, 1, 1), clBlue);
  EXPECT_TRUE(editor.FTextTool);
  EXPECT_TRUE(editor.Image1->Visible());
}

TEST_F(TextToolTest, TheToolWindowsLeaveTheTopmostBandWhileTheFontDialogIsOpen)
{
  Open(60, 40);
  Palet->Show();
  Filters->Show();
  std::vector<bool> during;
  DialogScript script;
  // Runs while a dialog is being answered and records true if either window is still topmost. Two
  // dialogs, one cancelled and one accepted, give two entries.
  script.OnAsk([&](const DialogRecord&) { during.push_back(WindowTopmost(*Palet) || WindowTopmost(*Filters)); });
  ChooseFont(script, DialogAnswer::Cancel());
  ChooseFont(script, DialogAnswer::Font(QFont(QStringLiteral("DejaVu Sans")), clRed));
  EXPECT_EQ(during, std::vector<bool>({false, false}));
  EXPECT_TRUE(WindowTopmost(*Palet));
  EXPECT_TRUE(WindowTopmost(*Filters));
}
