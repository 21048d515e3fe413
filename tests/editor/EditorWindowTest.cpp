/*
 * Tests the paint editor's window over its whole life: construction in both editions, opening on a
 * frame or on nothing, zooming, undo and redo, the memory limit, and closing and opening again.
 * Main supplies the frames, the selection and the settings, so these are set before the editor
 * opens. The checks then run inside a callback while the editor is up, and what must survive
 * closing is checked after it returns. The undo stack holds the current picture at its front and
 * the oldest at its back, so a stack of one means there is nothing to undo.
 */
#include "app/PrivateMessages.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "tests/editor/EditorTestSupport.h"

namespace {

// Panel 0 shows the frame number, 1 the picture size, 2 to 5 the zoom, pen, line and fill, and 6
// the pointer position.
QString StatusText(TFormEditor& editor, int panel) { return editor.StatusBar1->Panels()->Items(panel)->Text(); }

} // namespace

TEST_F(EditorTest, ConstructionSetsTheStatusTextsAndTheSwatchHintOfEachEdition)
{
  // Status holds the texts of panels 2 to 5 in order, which is why the loop below adds 2 to its
  // index.
  struct Case {
    Edition Which;
    QStringList Status;
    QString Swatch;
    QString Fix;
  };
  const Case cases[] = {
      {Edition::Russian,
       {"Zoom: 1", "Перо: 1", "Линия", "однородная"},
       "RGB: 00 00 00",
       "Зафиксировать изображение\t(Enter)"},
      {Edition::English, {"Zoom: 1", "Pen: 1", "Line", "Brush: mono"}, "#000000", "Fix\t(Enter)"},
  };
  for (const Case& c : cases) {
    Make(c.Which);
    // Taken anew in each pass, after Make, so that it refers to the editor of this edition.
    TFormEditor& editor = *Editor;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(StatusText(editor, 2 + i), c.Status[i]);
    EXPECT_EQ(editor.Panel3->Hint(), c.Swatch);
    EXPECT_EQ(editor.Panel3->Color(), clBlack);
    EXPECT_EQ(editor.ItemFix->Caption(), c.Fix);
    EXPECT_EQ(editor.FZoom, 1);
    EXPECT_TRUE(editor.ButSelect->Down());
    EXPECT_TRUE(editor.FSelectTool);
    EXPECT_TRUE(editor.ButPlus->Enabled());
    // Zoom 1 is the lowest level, so there is nothing to zoom out to.
    EXPECT_FALSE(editor.ButMinus->Enabled());
    for (TToolButton* b : {editor.ButUndo, editor.ButRedo, editor.ButClear})
      EXPECT_FALSE(b->Enabled());
    EXPECT_FALSE(editor.Image1->Visible());
    EXPECT_EQ(editor.Panel1->Width(), 33);
    EXPECT_EQ(editor.Panel2->Width(), 33);
  }
}

TEST_F(EditorTest, OpensTheFirstSelectedFrameNotTheLowestIndex)
{
  AddFrames(5);
  // The order of selection counts: 3 comes first although 1 is lower. The status text numbers
  // frames from 1, so index 3 reads as 4.
  Main->FSelection = {3, 1};
  WhileOpen([&] {
    TFormEditor& editor = *Editor;
    EXPECT_FALSE(Main->FEffectsOnFrames);
    EXPECT_EQ(editor.FFrameIndex, 3);
    EXPECT_EQ(StatusText(editor, 0), "Кадр: 4");
    EXPECT_EQ(StatusText(editor, 1), "7 x 6");
    ASSERT_TRUE(editor.FImage);
    EXPECT_EQ(editor.FImage->PixelFormat(), pf24bit);
    EXPECT_TRUE(SamePixels(*editor.FImage, *Main->FSourceBitmaps[3]->Picture()));
    EXPECT_TRUE(SamePixels(*editor.FOriginal, *Main->FSourceBitmaps[3]->Picture()));
    // The original must be a separate bitmap, or drawing on the image would change it as well.
    EXPECT_NE(editor.FOriginal.get(), editor.FImage.get());
    // The opened picture is itself the first snapshot, so Undo stays disabled until a change adds
    // a second.
    EXPECT_EQ(editor.FHistory.UndoStack().size(), 1u);
    EXPECT_FALSE(editor.ButLoad->Visible());
    EXPECT_TRUE(editor.ButExit->Visible());
    EXPECT_TRUE(editor.ButAdd->Visible());
    EXPECT_TRUE(editor.ButAdd->Enabled());
    EXPECT_EQ(editor.PaintBox1->Width(), 7);
    EXPECT_EQ(editor.PaintBox1->Height(), 6);
    for (TToolButton* b : {editor.ButSelect, editor.ButPen, editor.ButText, editor.ButFilter, editor.ButGrid})
      EXPECT_TRUE(b->Enabled());
    EXPECT_FALSE(editor.ButUndo->Enabled());
  });
  EXPECT_TRUE(Main->FEffectsOnFrames);
}

TEST_F(EditorTest, AnEmptySelectionOpensAnEmptyEditorEvenWithFrames)
{
  // An open project affects just the visibility of the Add button here; the button stays disabled
  // in both cases, since there is no picture to add.
  for (bool projectOpen : {true, false}) {
    Make();
    AddFrames(2);
    Main->FSelection.clear();
    Main->FProjectOpen = projectOpen;
    WhileOpen([&] {
      TFormEditor& editor = *Editor;
      // The image object exists even without a frame, but has no pixels. The pointer is tested
      // first, so a null one fails the check instead of crashing.
      EXPECT_TRUE(editor.FImage && editor.FImage->Empty());
      EXPECT_EQ(StatusText(editor, 0), "");
      EXPECT_EQ(StatusText(editor, 1), "");
      EXPECT_TRUE(editor.ButLoad->Visible());
      EXPECT_FALSE(editor.ButExit->Visible());
      EXPECT_EQ(editor.ButAdd->Visible(), projectOpen);
      EXPECT_FALSE(editor.ButAdd->Enabled());
      EXPECT_FALSE(editor.ButPlus->Enabled());
      EXPECT_FALSE(editor.ButMinus->Enabled());
      EXPECT_FALSE(editor.ButSelect->Down());
      EXPECT_FALSE(editor.FSelectTool);
      for (TToolButton* b : {editor.ButSelect, editor.ButPen, editor.ButSave, editor.ButPaste, editor.ButCopy})
        EXPECT_FALSE(b->Enabled());
      EXPECT_EQ(editor.PaintBox1->Width(), 0);
      EXPECT_TRUE(editor.FHistory.UndoStack().empty());
    });
  }
}

TEST_F(EditorTest, TheFilterWindowListsTheVisibleFilters)
{
  Main->FFilterNames = {"Blur", "Emboss", "Noise"};
  Main->FFilterIndex = 1;
  Main->FFilterName = QStringLiteral("Emboss");
  WhileOpen([&] {
    TComboBox* list = Filters->ComboBox1;
    ASSERT_EQ(list->Items()->Count(), 3);
    EXPECT_EQ(list->Items()->Strings(2), "Noise");
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(Editor->ButFilter->Hint(), "Emboss");
  });
}

TEST_F(EditorTest, TheWheelZoomsByWholeStepsWithinOneToTen)
{
  // Set before Make, so that the editor built there picks up three lines per notch. That gives a
  // step of 3 * (120 / 3) = 120 per zoom level.
  QApplication::setWheelScrollLines(3);
  Make();
  EXPECT_EQ(Editor->FWheelLines, 3u);
  EXPECT_EQ(EditorWheelStep, 120);
  WhileFrameOpen([&](TFormEditor& editor) {
    auto wheel = [&](int delta) {
      // The message carries the delta in the high word. The cast to 16 bits keeps a negative sign
      // from filling the bits above it: -100 travels as 65436.
      editor.Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16, 0);
    };
    // 360 / 120 is three levels, from 1 to 4, which turns the 4 x 3 frame into a view of 16 x 12.
    wheel(360);
    EXPECT_EQ(editor.FZoom, 4);
    EXPECT_EQ(StatusText(editor, 2), "Zoom: 4");
    EXPECT_EQ(editor.PaintBox1->Width(), 16);
    EXPECT_EQ(editor.PaintBox1->Height(), 12);
    EXPECT_TRUE(editor.ButMinus->Enabled());
    // Less than one step of 120 is no whole level, in either direction.
    wheel(100);
    EXPECT_EQ(editor.FZoom, 4);
    wheel(-100);
    EXPECT_EQ(editor.FZoom, 4);
    // This would be 266 levels; the zoom stops at 10.
    wheel(32000);
    EXPECT_EQ(editor.FZoom, 10);
    EXPECT_FALSE(editor.ButPlus->Enabled());
    wheel(-32000);
    EXPECT_EQ(editor.FZoom, 1);
    EXPECT_FALSE(editor.ButMinus->Enabled());
    EXPECT_TRUE(editor.ButPlus->Enabled());
    // A turn over the view zooms it instead of scrolling it.
    QWheelEvent turn(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.ScrollBox1->viewport(), &turn);
    EXPECT_EQ(editor.FZoom, 2);
  });
}

TEST_F(EditorTest, WithNoLinesPerNotchEachNotchIsOneZoomLevel)
{
  // Qt reports its default for a system without a figure, so the step of
  // such a system (see WheelStepForLines) is put in place by hand.
  EditorWheelStep = 0;
  // With a step of 0 the delta counts in notches of 120, so the zoom goes from 1 to 2, then by two
  // to 4, and back by one to 3.
  WhileFrameOpen([&](TFormEditor& editor) {
    editor.Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
    EXPECT_EQ(editor.FZoom, 2);
    editor.Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(240) << 16, 0);
    EXPECT_EQ(editor.FZoom, 4);
    editor.Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(-120)) << 16, 0);
    EXPECT_EQ(editor.FZoom, 3);
  });
}

TEST_F(EditorTest, UndoAfterANewChangeNeverReturnsToTheUndoneState)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    DrawAll(editor, 'A');
    DrawAll(editor, 'B');
    editor.ButUndoClick(nullptr);
    EXPECT_EQ(FirstByte(*editor.FImage), 'A');
    EXPECT_TRUE(editor.ButRedo->Enabled());
    // Drawing C after the undo discards B from the redo side. The history is then the opened
    // picture, A and C, so undo gives A and redo gives C.
    DrawAll(editor, 'C');
    EXPECT_FALSE(editor.ButRedo->Enabled());
    editor.ButUndoClick(nullptr);
    EXPECT_EQ(FirstByte(*editor.FImage), 'A');
    editor.ButRedoClick(nullptr);
    EXPECT_EQ(FirstByte(*editor.FImage), 'C');
    EXPECT_FALSE(editor.ButRedo->Enabled());
  });
}

TEST_F(EditorTest, ThreeUndosReturnToTheOpenedPictureAndThreeRedosComeBack)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    // The shared pointer is held for the whole test because the reference below points into the
    // bitmap it owns.
    const std::shared_ptr<const TBitmap> picture = Main->FSourceBitmaps[0]->Picture();
    const TBitmap& opened = *picture;
    for (uint8_t v : {1, 2, 3})
      DrawAll(editor, v);
    EXPECT_TRUE(editor.ButUndo->Enabled());
    EXPECT_TRUE(editor.ButClear->Enabled());
    for (int i = 0; i < 3; ++i)
      editor.ButUndoClick(nullptr);
    EXPECT_FALSE(editor.ButUndo->Enabled());
    // Clear stays enabled although nothing is left to undo, because the three redo snapshots can
    // still be dropped.
    EXPECT_TRUE(editor.ButClear->Enabled());
    EXPECT_TRUE(SamePixels(*editor.FImage, opened));
    for (uint8_t v : {1, 2, 3}) {
      editor.ButRedoClick(nullptr);
      EXPECT_EQ(FirstByte(*editor.FImage), v);
    }
    EXPECT_FALSE(editor.ButRedo->Enabled());
    EXPECT_TRUE(editor.ButUndo->Enabled());
  });
}

TEST_F(EditorTest, ClearKeepsThePictureAsTheOnlySnapshot)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    for (uint8_t v : {1, 2, 3})
      DrawAll(editor, v);
    // Leaves 2 as the current picture with 3 waiting for redo, so Clear has snapshots to drop on
    // both sides.
    editor.ButUndoClick(nullptr);
    editor.ButClearClick(nullptr);
    for (TToolButton* b : {editor.ButUndo, editor.ButRedo, editor.ButClear})
      EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(FirstByte(*editor.FImage), 2);
    EXPECT_EQ(editor.FHistory.UndoStack().size(), 1u);
    EXPECT_TRUE(editor.FHistory.RedoStack().empty());
  });
}

TEST_F(EditorTest, TheGaugeShowsTheFreeMemoryInBothEditions)
{
  struct Case {
    Edition Which;
    QString Free;
    QString Used;
  };
  for (const Case& c : {Case{Edition::Russian, "Свободная память: 37000 Кбайт", "Занятая память: 63000 Кбайт"},
                        Case{Edition::English, "Free memory: 37000 Kb", "Used memory: 63000 Kb"}}) {
    Make(c.Which);
    // Static, because InjectMemory gets its address and the value must outlive this pass of the
    // loop.
    static const uint64_t freeKb = 37000;
    InjectMemory(100000, &freeKb);
    Main->FMemoryCheck = true;
    Main->FMemoryLimit = 10;
    AddFrames(1);
    Main->FSelection = {0};
    // The gauge's height is set before opening so that its share can be checked: 37% of 180 is
    // 66.6, cut to 66.
    Editor->Panel6->SetHeight(180);
    WhileOpen([&] {
      TFormEditor& editor = *Editor;
      EXPECT_TRUE(editor.Panel4->Visible());
      EXPECT_EQ(editor.Panel9->Height(), 66);
      EXPECT_EQ(editor.Panel9->Caption(), "37%");
      EXPECT_EQ(editor.Panel9->Hint(), c.Free);
      EXPECT_EQ(editor.Panel8->Hint(), c.Used);
      EXPECT_EQ(editor.FHistory.UndoStack().size(), 1u);
    });
  }
}

TEST_F(EditorTest, AtTheMemoryLimitEachPushDropsTheOldestSnapshots)
{
  // Not constant: InjectMemory gets its address, so a later assignment changes what the editor
  // measures while it is open.
  uint64_t freeKb = 50;
  InjectMemory(100, &freeKb);
  Main->FMemoryCheck = true;
  Main->FMemoryLimit = 10;
  WhileFrameOpen([&](TFormEditor& editor) {
    for (uint8_t v : {1, 2, 3})
      DrawAll(editor, v);
    ASSERT_EQ(editor.FHistory.UndoStack().size(), 4u);
    editor.ButUndoClick(nullptr); // undo: 2 1 0, redo: 3
    freeKb = 10;                  // at the limit
    // At 10 free of 100 the limit of 10 percent is reached. The redo snapshot and the oldest undo
    // snapshot go, leaving 2 and 1.
    editor.CheckMemory();
    ASSERT_EQ(editor.FHistory.UndoStack().size(), 2u);
    EXPECT_TRUE(editor.FHistory.RedoStack().empty());
    EXPECT_EQ(FirstByte(*editor.FHistory.UndoStack().back()), 1);
    EXPECT_FALSE(editor.ButRedo->Enabled());
    // Each change now keeps the number of undo steps.
    DrawAll(editor, 4);
    // Each push drops one from the back: 2 1 becomes 4 2 and then 5 4.
    DrawAll(editor, 5);
    ASSERT_EQ(editor.FHistory.UndoStack().size(), 2u);
    EXPECT_EQ(FirstByte(*editor.FHistory.UndoStack().front()), 5);
    EXPECT_EQ(FirstByte(*editor.FHistory.UndoStack().back()), 4);
    // A lone snapshot goes too.
    editor.ButClearClick(nullptr);
    EXPECT_TRUE(editor.FHistory.UndoStack().empty());
    EXPECT_FALSE(editor.ButUndo->Enabled());
    EXPECT_FALSE(editor.ButClear->Enabled());
    DrawAll(editor, 6);
    // The change itself still takes effect at the limit; there is just no earlier snapshot to
    // return to.
    EXPECT_FALSE(editor.ButUndo->Enabled());
    EXPECT_EQ(FirstByte(*editor.FImage), 6);
  });
}

TEST_F(EditorTest, WithoutAMemoryMeasurementTheMonitorIsSwitchedOff)
{
  // The lookup yields an empty function, as on a system that offers no memory measurement.
  SetMemoryStatusLookup([] { return TMemoryStatusProc(); });
  Main->FMemoryCheck = true;
  AddFrames(1);
  Main->FSelection = {0};
  WhileOpen([&] {
    EXPECT_FALSE(Main->FMemoryCheck);
    EXPECT_FALSE(Editor->Panel4->Visible());
    DrawAll(*Editor, 1);
    // With the monitor off nothing is dropped, so the opened picture and the change both remain.
    EXPECT_EQ(Editor->FHistory.UndoStack().size(), 2u);
  });
  EXPECT_FALSE(Main->FMemoryCheck);
}

TEST_F(EditorTest, ToolWindowsOpenAtCloseComeBackWhereTheyStood)
{
  WhileFrameOpen([&](TFormEditor& editor) {
    Palet->Show();
    SelectFill->Show();
    DrawAll(editor, 1);
    editor.ButUndoClick(nullptr);
    // Two notches at a step of 120 take the zoom from 1 to 3, a value that must survive closing.
    editor.Perform(WM_MOUSEWHEEL, static_cast<WPARAM>(240) << 16, 0);
    editor.FGridOn = true;
    editor.ButGrid->SetDown(true);
    editor.FTextTool = true;
    editor.ButText->SetDown(true);
  });
  TFormEditor& editor = *Editor;
  EXPECT_TRUE(Main->FEffectsOnFrames);
  EXPECT_TRUE(editor.FHistory.UndoStack().empty());
  EXPECT_TRUE(editor.FHistory.RedoStack().empty());
  EXPECT_FALSE(Palet->Visible());
  EXPECT_FALSE(SelectFill->Visible());
  EXPECT_TRUE(editor.FPaletWasShown);
  EXPECT_TRUE(editor.FSelectFillWasShown);
  EXPECT_FALSE(editor.FFiltersWasShown);
  EXPECT_FALSE(editor.FWidthWasShown);
  EXPECT_FALSE(editor.FTextTool);
  EXPECT_TRUE(editor.ButSelect->Down());
  EXPECT_FALSE(editor.ButText->Down());
  // The button comes up on closing while FGridOn stays set; the next opening presses the button
  // again from that flag.
  EXPECT_FALSE(editor.ButGrid->Down());
  EXPECT_EQ(editor.FZoom, 3);
  EXPECT_TRUE(editor.FGridOn);

  // Where the two windows stood when they closed.
  editor.FPaletLeft = 40;
  editor.FPaletTop = 50;
  editor.FSelectFillLeft = 300;
  editor.FSelectFillTop = 200;
  WhileOpen([&] {
    EXPECT_TRUE(Palet->Visible());
    EXPECT_TRUE(SelectFill->Visible());
    EXPECT_FALSE(Filters->Visible());
    EXPECT_FALSE(Width->Visible());
    EXPECT_EQ(Palet->Left(), 40);
    EXPECT_EQ(Palet->Top(), 50);
    EXPECT_EQ(SelectFill->Left(), 300);
    EXPECT_EQ(SelectFill->Top(), 200);
    // Showing the tool windows again must not take the activation away from the editor.
    EXPECT_EQ(QApplication::activeWindow(), editor.FrameWindow());
    EXPECT_TRUE(editor.FSelectTool);
    EXPECT_TRUE(editor.ButGrid->Down());
    EXPECT_EQ(editor.FZoom, 3);
    EXPECT_EQ(StatusText(editor, 2), "Zoom: 3");
    EXPECT_EQ(editor.FHistory.UndoStack().size(), 1u);
  });
}

TEST_F(EditorTest, PasteIsEnabledExactlyWhenTheClipboardHoldsAPictureOnAnOpenPicture)
{
  auto picture = PatternBitmap(3, 3);
  AddFrames(1);
  Main->FSelection = {0};
  WhileOpen([&] {
    Clipboard()->Assign(*picture);
    // The handler is called by hand because the clipboard changed while the editor was already
    // open, and this is where the button is brought up to date.
    Editor->FormActivate(nullptr);
    EXPECT_TRUE(Editor->ButPaste->Enabled());
    Clipboard()->Clear();
    Editor->FormActivate(nullptr);
    EXPECT_FALSE(Editor->ButPaste->Enabled());
  });
  // The second half puts a picture on the clipboard with no frame open, which must not be enough
  // to enable Paste.
  Main->FSelection.clear();
  WhileOpen([&] {
    Clipboard()->Assign(*picture);
    Editor->FormActivate(nullptr);
    EXPECT_FALSE(Editor->ButPaste->Enabled());
  });
  // The clipboard is shared by the whole process, so it is emptied for the tests that follow.
  Clipboard()->Clear();
}

TEST_F(EditorTest, MovingOverTheBarsResetsThePositionAndClosesTheShapeChooser)
{
  Shape->Show();
  Editor->StatusBar1->Panels()->Items(6)->SetText(QStringLiteral("X: 3  Y: 4"));
  Editor->ToolBar1MouseMove(Editor->ToolBar1, TShiftState(), 1, 1);
  EXPECT_EQ(StatusText(*Editor, 6), "(X, Y)");
  EXPECT_FALSE(Shape->Visible());
}

TEST_F(EditorTest, AFrameTooLargeToCopyIsReportedAndTheEditorDoesNotOpen)
{
  // Its 24-bit picture would take 270 MB, more than any picture the program
  // reads may take; the editor refuses it before unpacking it.
  TFrameRecord frame = TestFrame("huge.bmp");
  {
    // At one bit a pixel a row takes about 1250 bytes, so the test's own bitmap needs some 11 MB
    // instead of 270.
    TBitmap huge;
    huge.SetPixelFormat(pf1bit);
    huge.SetSize(10000, 9000);
    frame.SourceBitmap = std::make_unique<TFrameSource>(huge);
  }
  Main->AppendFrame(std::move(frame));
  Main->FSelection = {0};
  DialogScript script;
  // Queued beforehand, because the message box appears inside ActionEditorExecute.
  script.Queue(DialogAnswer::Button(mrOk));
  bool opened = false;
  // Closes the form should it open after all, so that a failure ends the test instead of leaving
  // it in a modal loop.
  TModalWatch watch = WhenFormShownModal([&](TForm* form) {
    opened = true;
    form->Close();
  });
  Main->ActionEditorExecute(nullptr);
  EXPECT_FALSE(opened);
  // Stops the test here if the log is empty, since the checks below read its first entry.
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Kind, DialogKind::MessageBox);
  EXPECT_TRUE(script.Log()[0].Text.contains("10000 x 9000")) << script.Log()[0].Text.toStdString();
  EXPECT_FALSE(Editor->Visible());
  EXPECT_TRUE(Main->FEffectsOnFrames);
  EXPECT_TRUE(Editor->FHistory.UndoStack().empty());
  EXPECT_FALSE(Editor->FImage);
}
