/*
 * Drives the picture editor through its button handlers and checks what copy, cut, paste and
 * inserting from a file do to the picture, the clipboard and the undo history. A pasted or
 * inserted picture first floats: FFloatBitmap holds it and Image1 shows it, while FImage stays
 * unchanged until the picture is fixed. FInsertActive tells an inserted picture from a pasted one,
 * and that decides whether a further insert fixes the floating picture or drops it. File dialogs
 * and messages are answered by a DialogScript, so an answer has to be queued before the handler
 * that opens the dialog runs.
 */
#include "platform/Texts.h"
#include "platform/ui/WindowTopmost.h"
#include "tests/common/GifRefusalFiles.h"
#include "tests/editor/FloatingTestSupport.h"

namespace {

// Returns the clipboard's bitmap, or null when GetBitmap reports none. Callers therefore assert on
// the pointer before they compare pixels.
std::unique_ptr<TBitmap> ClipboardPicture()
{
  auto bitmap = std::make_unique<TBitmap>();
  if (!Clipboard()->GetBitmap(*bitmap))
    bitmap.reset();
  return bitmap;
}

} // namespace

// ---- copy, cut and paste -------------------------------------------------------

TEST_F(FloatingTest, CopyWithoutASelectionPutsTheWholePictureOnTheClipboard)
{
  TFormEditor& editor = Open(7, 5);
  Clipboard()->Clear();
  // Counted after Open, so whatever opening the picture adds to the history does not disturb the
  // comparison.
  const size_t snapshots = Snapshots();
  editor.ButCopyClick(nullptr);
  auto copied = ClipboardPicture();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(SamePixels(*copied, *editor.FImage));
  EXPECT_TRUE(editor.ButPaste->Enabled());
  EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(FloatingTest, CutWithoutASelectionLeavesAWhitePictureAndOneMoreSnapshot)
{
  TFormEditor& editor = Open(7, 5);
  // The cut whitens FImage itself, so the clipboard has to be compared with a copy taken
  // beforehand.
  auto opened = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  editor.ButCutClick(nullptr);
  auto copied = ClipboardPicture();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(SamePixels(*copied, *opened));
  EXPECT_TRUE(SamePixels(*editor.FImage, *Plain(7, 5, clWhite)));
  EXPECT_EQ(Snapshots(), snapshots + 1);
  EXPECT_TRUE(editor.ButUndo->Enabled());
  EXPECT_TRUE(editor.ButClear->Enabled());
  EXPECT_FALSE(editor.ButRedo->Enabled());
}

// With the left edge at 2, the top at 1 and a size of 4 x 3, the selection covers columns 2 to 5
// and rows 1 to 3. Every pixel outside must survive, which is why the whole picture is compared
// and not just the rectangle.
TEST_F(FloatingTest, CutWithASelectionWhitensExactlyThatRectangle)
{
  TFormEditor& editor = Open(9, 7, 2);
  editor.FSelLeft = 2;
  editor.FSelTop = 1;
  editor.FSelWidth = 4;
  editor.FSelHeight = 3;
  editor.Shape1->SetVisible(true);
  auto expected = Copied(*editor.FImage);
  // Whitens the same pixels by hand: three bytes of 0xFF for each one, starting at byte 3 * x of
  // the row. For x = 2 that is bytes 6 to 8.
  for (int y = 1; y < 4; ++y)
    for (int x = 2; x < 6; ++x)
      std::fill_n(expected->ScanLine(y) + 3 * x, 3, 0xFF);
  // The selected part is saved before the cut, because afterwards those pixels are white in
  // FImage.
  auto part = std::make_unique<TBitmap>();
  part->SetSize(4, 3);
  BitBlt(part->Canvas(), 0, 0, 4, 3, editor.FImage->Canvas(), 2, 1, SRCCOPY);

  editor.ButCutClick(nullptr);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
  auto copied = ClipboardPicture();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(SamePixels(*copied, *part));
}

TEST_F(FloatingTest, AnOutlineWithoutPixelsCopiesAndCutsNothing)
{
  TFormEditor& editor = Open(9, 7);
  // The outline is made visible but no selection size is set, so a handler that looked at
  // visibility alone would take this for a real selection.
  editor.Shape1->SetVisible(true);
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  // Starting from an empty clipboard means a bitmap found at the end could only have come from one
  // of the two clicks.
  Clipboard()->Clear();
  editor.ButCutClick(nullptr);
  editor.ButCopyClick(nullptr);
  EXPECT_FALSE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(FloatingTest, CutCopyAndPasteDoNothingWhileAnItemFloats)
{
  TFormEditor& editor = Open(9, 7);
  auto floating = Plain(2, 2, clBlue);
  Paste(*floating);
  ASSERT_TRUE(editor.Image1->Visible());
  // Differs from the floating picture in both size and colour, so the checks below can tell which
  // of the two ended up in FFloatBitmap and on the clipboard.
  auto other = Plain(3, 3, clGreen);
  // Assigned after the first paste, so a second paste that went through would replace the blue
  // picture with this green one.
  Clipboard()->Assign(*other);
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();

  editor.ButCutClick(nullptr);
  editor.ButCopyClick(nullptr);
  editor.ButPasteClick(nullptr);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), snapshots);
  EXPECT_TRUE(SamePixels(*editor.FFloatBitmap, *floating)) << "the floating picture is not replaced";
  auto onClipboard = ClipboardPicture();
  ASSERT_TRUE(onClipboard);
  EXPECT_TRUE(SamePixels(*onClipboard, *other)) << "nothing was copied over it";
}

TEST_F(FloatingTest, PasteWithoutAPictureOnTheClipboardShowsNothing)
{
  TFormEditor& editor = Open(9, 7);
  // Text leaves the clipboard filled but without a bitmap, which is a different case from an empty
  // clipboard.
  Clipboard()->SetAsText(QStringLiteral("words"));
  editor.ButPasteClick(nullptr);
  EXPECT_FALSE(editor.Image1->Visible());
  EXPECT_FALSE(editor.Timer1->Enabled());
}

TEST_F(FloatingTest, PasteEmptiesTheRedoHistory)
{
  TFormEditor& editor = Open(9, 7);
  // Drawing and then undoing leaves something to redo; without it the final checks would pass even
  // if pasting never touched the redo stack.
  DrawAll(editor, 40);
  editor.ButUndoClick(nullptr);
  ASSERT_TRUE(editor.ButRedo->Enabled());
  auto picture = Plain(2, 2, clBlue);
  Paste(*picture);
  EXPECT_FALSE(editor.ButRedo->Enabled());
  EXPECT_TRUE(editor.FHistory.RedoStack().empty());
}

// ---- inserting from a file ----------------------------------------------------

TEST_F(FloatingTest, InsertingWhileAPastedPictureFloatsFixesItFirst)
{
  TFormEditor& editor = Open(12, 10);
  auto pasted = Plain(3, 2, clBlue);
  Paste(*pasted);
  // Moves the 3 x 2 picture one pixel to the right, so it covers columns 1 to 3 and rows 0 to 1.
  // The pixels checked below, (1, 0) and (3, 1), are its opposite corners at the moved place.
  KeyDown(VK_RIGHT);
  // Taken once the paste and the move are done, so the single extra snapshot belongs to fixing the
  // picture during the insert.
  const size_t snapshots = Snapshots();
  auto inserted = PatternBitmap(4, 4, 99);
  DialogScript script;
  Insert(script, WriteBmp("second.bmp", *inserted));
  EXPECT_EQ(Snapshots(), snapshots + 1);
  EXPECT_EQ(PixelAt(*editor.FImage, 1, 0), clBlue);
  EXPECT_EQ(PixelAt(*editor.FImage, 3, 1), clBlue);
  EXPECT_TRUE(SamePixels(*editor.FFloatBitmap, *inserted));
  EXPECT_TRUE(editor.FInsertActive);
}

// The counterpart of the case above: a floating picture that came from a file is discarded by the
// next insert, with no snapshot and no change to FImage.
TEST_F(FloatingTest, InsertingWhileAnInsertedPictureFloatsDropsIt)
{
  TFormEditor& editor = Open(12, 10);
  auto first = Plain(3, 2, clBlue);
  auto second = PatternBitmap(4, 4, 99);
  DialogScript script;
  Insert(script, WriteBmp("first.bmp", *first));
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  Insert(script, WriteBmp("then.bmp", *second));
  EXPECT_EQ(Snapshots(), snapshots);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before)) << "the first picture is not drawn";
  EXPECT_TRUE(SamePixels(*editor.FFloatBitmap, *second));
  EXPECT_TRUE(editor.Image1->Visible());
}

TEST_F(FloatingTest, CancellingTheFileDialogKeepsThePenOrTheFloatingPicture)
{
  TFormEditor& editor = Open(12, 10);
  ChoosePen();
  DialogScript script;
  // Calling the handler directly does not press the button, so its down state is set by hand, and
  // the cancel then has to hand it back to the pen.
  editor.ButInsert->SetDown(true);
  script.Queue(DialogAnswer::Cancel());
  editor.ButInsertClick(nullptr);
  EXPECT_TRUE(editor.ButPen->Down());
  EXPECT_FALSE(editor.ButInsert->Down());
  EXPECT_TRUE(editor.FPenTool);
  EXPECT_FALSE(editor.Image1->Visible());

  auto picture = Plain(3, 2, clBlue);
  Insert(script, WriteBmp("keep.bmp", *picture));
  // Gives the floating picture a position other than its starting one, so the FFloatTop check
  // shows that the cancelled dialog did not reset it.
  KeyDown(VK_DOWN);
  script.Queue(DialogAnswer::Cancel());
  editor.ButInsertClick(nullptr);
  EXPECT_TRUE(editor.Image1->Visible());
  EXPECT_TRUE(editor.Timer1->Enabled());
  EXPECT_TRUE(editor.FInsertActive);
  EXPECT_TRUE(editor.ButInsert->Down());
  EXPECT_EQ(editor.FFloatTop, 1);
  // 13 is the Enter key. It fixes the picture one row down, which puts its top left pixel at (0,
  // 1).
  Press(13);
  EXPECT_EQ(PixelAt(*editor.FImage, 0, 1), clBlue);
  EXPECT_TRUE(editor.FSelectTool) << "Enter on an inserted picture ends with the select tool";
  EXPECT_FALSE(editor.ButInsert->Down());
}

TEST_F(FloatingTest, AGifNamedInCapitalsIsReadByTheGifLibrary)
{
  TFormEditor& editor = Open(12, 10);
  auto picture = Plain(4, 3, clBlue);
  DialogScript script;
  // The upper-case extension is the point here: the choice of reader must not depend on the case
  // of the file name.
  Insert(script, WriteGif("PICTURE.GIF", *picture));
  EXPECT_TRUE(script.Errors().isEmpty());
  ASSERT_TRUE(editor.Image1->Visible());
  EXPECT_EQ(editor.FFloatBitmap->PixelFormat(), pf24bit);
  EXPECT_TRUE(SamePixels(*editor.FFloatBitmap, *picture));
  EXPECT_TRUE(Animating());
}

// A GIF the library refuses is told with the file and the reason in the
// edition's words; a file that is no GIF keeps the command's own words.
TEST_F(FloatingTest, ABrokenGifIsReportedAndChangesNothing)
{
  for (const Edition edition : {Edition::Russian, Edition::English})
    for (const GifRefusalFiles::TRefused& file : GifRefusalFiles::All()) {
      SCOPED_TRACE(std::string(file.Name) + (edition == Edition::English ? ", English" : ", Russian"));
      // Runs before Open in each pass, so the editor is opened under the edition whose message is
      // expected.
      Make(edition);
      TFormEditor& editor = Open(12, 10);
      // Leaves exactly one redo step. A successful paste empties that stack, so finding the step
      // still there shows the refused file stopped before the history was touched.
      DrawAll(editor, 40);
      editor.ButUndoClick(nullptr);
      ASSERT_TRUE(editor.ButRedo->Enabled());
      auto before = Copied(*editor.FImage);
      DialogScript script;
      const QString path = WriteBytes("broken.gif", file.Bytes);
      InsertRejected(script, path);
      // The log holds the file dialog first and the error message second, hence index 1 below.
      ASSERT_EQ(script.Log().size(), 2u);
      EXPECT_EQ(script.Log()[1].Text, file.IsGif() ? GifRefusalFiles::RefusalText(edition, path, file)
                                      : edition == Edition::Russian
                                          ? QStringLiteral("Ошибка при попытке открыть GIF файл")
                                          : QStringLiteral("Bad GIF format"));
      EXPECT_FALSE(editor.ButInsert->Down());
      EXPECT_FALSE(editor.FInsertActive);
      EXPECT_TRUE(editor.ButSelect->Down()) << "the tool from before comes back";
      EXPECT_TRUE(editor.ButRedo->Enabled());
      EXPECT_EQ(editor.FHistory.RedoStack().size(), 1u);
      EXPECT_FALSE(editor.Image1->Visible());
      EXPECT_TRUE(SamePixels(*editor.FImage, *before));
      EXPECT_TRUE(Animating());
    }
}

TEST_F(FloatingTest, BadFilesAreReportedAndNothingFloats)
{
  struct Case {
    const char* Name;
    QByteArray Bytes;
    QString Message;
    QString Caption;
  };
  // A PNG cut off after its signature and the start of its header.
  const QByteArray truncatedPng = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000");
  // The explicit length of 4 keeps the closing zero byte, which a plain C string conversion would
  // drop. No edition is chosen in this test, and the expected texts are the Russian ones.
  const Case cases[] = {
      {"cut.png", truncatedPng, QStringLiteral("Это не PNG."), QStringLiteral("Ошибка")},
      {"x.tif", QByteArray("II*\0", 4), QStringLiteral("Неподдерживаемый файловый формат"), QStringLiteral("Ошибка")},
  };
  for (const Case& c : cases) {
    TFormEditor& editor = Open(12, 10);
    DialogScript script;
    InsertRejected(script, WriteBytes(QString::fromLatin1(c.Name), c.Bytes));
    ASSERT_EQ(script.Log().size(), 2u) << c.Name;
    EXPECT_EQ(script.Log()[1].Text, c.Message) << c.Name;
    EXPECT_EQ(script.Log()[1].Caption, c.Caption) << c.Name;
    EXPECT_FALSE(editor.Image1->Visible()) << c.Name;
    EXPECT_FALSE(editor.FInsertActive) << c.Name;
    EXPECT_FALSE(editor.ButInsert->Down()) << c.Name;
  }
}

TEST_F(FloatingTest, AFileThatCannotBeOpenedIsReported)
{
  TFormEditor& editor = Open(12, 10);
  DialogScript script;
  // A folder with a picture's extension: the name looks like a bitmap, yet it cannot be opened as
  // a file.
  const QString folder = Path("not-a-file.bmp");
  QDir().mkpath(folder);
  InsertRejected(script, folder);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Kind, DialogKind::MessageBox);
  EXPECT_FALSE(editor.Image1->Visible());
  EXPECT_TRUE(editor.ButSelect->Down());
}

TEST_F(FloatingTest, AFailedInsertKeepsTheFloatingPictureBlinkingAndFixable)
{
  TFormEditor& editor = Open(12, 10);
  auto picture = Plain(3, 2, clBlue);
  DialogScript script;
  Insert(script, WriteBmp("floats.bmp", *picture));
  // The one-pixel move must outlive the failed insert; the two pixels checked at the end are the
  // picture's corners when its left edge is at 1.
  KeyDown(VK_RIGHT);
  InsertRejected(script, WriteBytes("bad.gif", QByteArray("no gif")));
  EXPECT_TRUE(editor.Image1->Visible());
  EXPECT_TRUE(editor.Timer1->Enabled());
  EXPECT_TRUE(editor.FInsertActive);
  EXPECT_TRUE(SamePixels(*editor.FFloatBitmap, *picture));
  // Calls the timer handler directly, so the blink is checked without waiting for a real tick.
  editor.Timer1Timer(nullptr);
  EXPECT_EQ(PixelAt(*editor.Image1->PictureBitmap(), 0, 0), clWhite);
  Press(13);
  EXPECT_EQ(PixelAt(*editor.FImage, 1, 0), clBlue);
  EXPECT_EQ(PixelAt(*editor.FImage, 3, 1), clBlue);
}

// ---- the tool windows around the dialogs ----------------------------------------

TEST_F(FloatingTest, TheToolWindowsLeaveTheTopmostBandWhileTheFileDialogIsOpen)
{
  TFormEditor& editor = Open(12, 10);
  // Palet and Width are shown while Filters stays hidden, which sets up the last check of the
  // test.
  Palet->Show();
  Width->Show();
  std::vector<std::pair<bool, bool>> during;
  DialogScript script;
  // Runs whenever the script is asked for an answer, so the topmost state is sampled while a
  // dialog is up and not after it has closed.
  script.OnAsk([&](const DialogRecord&) { during.emplace_back(WindowTopmost(*Palet), WindowTopmost(*Width)); });

  // A picture that loads, one that fails, and a cancelled dialog.
  auto picture = Plain(3, 2, clBlue);
  Insert(script, WriteBmp("shown.bmp", *picture));
  InsertRejected(script, WriteBytes("fails.png", QByteArray("nothing")));
  script.Queue(DialogAnswer::Cancel());
  editor.ButInsertClick(nullptr);

  // One file dialog for the picture that loads, a file dialog and an error message for the one
  // that fails, and one cancelled dialog: 1 + 2 + 1 = 4. The count also keeps the loop below from
  // passing on an empty list.
  ASSERT_EQ(during.size(), 4u);
  for (const auto& [palet, width] : during) {
    EXPECT_FALSE(palet);
    EXPECT_FALSE(width);
  }
  EXPECT_TRUE(WindowTopmost(*Palet));
  EXPECT_TRUE(WindowTopmost(*Width));
  EXPECT_FALSE(WindowTopmost(*Filters)) << "a hidden tool window is left alone";
}
