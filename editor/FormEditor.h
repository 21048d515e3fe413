#pragma once

// The paint editor: one modal window that edits one picture, the current
// frame of the project or a picture loaded from a file. Made once at
// start-up, alive until the program ends. Its methods live in files named
// after their concern:
//   editor/FormEditor.cpp          construction: components and start values
//   editor/EditorShowClose.cpp     showing, activation, closing, tool windows
//   editor/EditorView.cpp          zoom, the wheel, painting the view
//   editor/EditorCanvas.cpp        the mouse on the picture: pen, shapes,
//                                  eraser, selection, right-button restore
//   editor/EditorTools.cpp         choosing the drawing tools
//   editor/EditorUndo.cpp          the undo and redo history, the memory monitor
//   editor/EditorFloating.cpp      the floating picture: showing, dragging,
//                                  keys, blinking, fixing and dropping it
//   editor/EditorClipboard.cpp     the select button, copy, cut, paste and
//                                  inserting a picture from a file
//   editor/EditorText.cpp          the text tool and the frame around the text
//   editor/EditorToolWindows.cpp   the tool windows behind every modal dialog
//   editor/MainEditorCommand.cpp   the main window's command that opens it

#include "editor/EditorHistory.h"
#include "editor/EditorSelection.h"
#include "platform/Bitmap.h"
#include "platform/CanvasTools.h"
#include "platform/MemoryStatus.h"
#include "platform/ui/Form.h"

#include <memory>

class TFont;
class TFontDialog;
class TImage;
class TImageList;
class TMenuItem;
class TPaintBox;
class TPanel;
class TPopupMenu;
class TScrollBox;
class TShape;
class TStatusBar;
class TTimer;
class TToolBar;
class TToolButton;

// The mouse wheel's message; WParam's high word is the signed delta.
constexpr UINT WM_MOUSEWHEEL = 0x020A;

// The wheel delta that makes one zoom step (0: see WheelStepForLines).
extern int EditorWheelStep;

class TFormEditor : public TForm {
  Q_OBJECT
public:
  explicit TFormEditor(QWidget* owner);
  ~TFormEditor() override;
  const char* ClassName() const override { return "TFormEditor"; }

  // ---- showing and closing (EditorShowClose.cpp) ----------------------------------
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void ToolBar1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Dispatch(TMessage& Message) override;
  void ShowPaletWindow(TMessage& Message);
  void ShowSelectFillWindow(TMessage& Message);
  void ShowFiltersWindow(TMessage& Message);
  void ShowWidthWindow(TMessage& Message);

  // ---- view (EditorView.cpp) -------------------------------------------------------
  void WMMouseWheel(TMessage& Message);
  // Lays the view out for zoom z.
  void ApplyZoom(int z);
  void PaintBox1Paint(TObject* Sender);
  void ButPlusClick(TObject* Sender);
  void ButMinusClick(TObject* Sender);
  void ButGridClick(TObject* Sender);

  // ---- the mouse on the picture (EditorCanvas.cpp) --------------------------------------
  void PaintBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaintBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PaintBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Draws the chosen shape on FImage (picture coordinates) with a pen mode.
  void DrawShape(int x1, int y1, int x2, int y2, TPenMode mode);

  // ---- choosing the drawing tools (EditorTools.cpp) -------------------------------------
  void ButEraseClick(TObject* Sender);
  void ButPenMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButShapeMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // ---- the floating picture (EditorFloating.cpp) ----------------------------------------
  // Shows FFloatBitmap floating at the picture's origin with its outline.
  void ShowFloatingPicture();
  // Fixes the floating picture or typed text into FImage.
  void FixFloating();
  void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Image1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, char16_t& Key);
  void Timer1Timer(TObject* Sender);
  void ItemFixClick(TObject* Sender);
  void ItemDeleteClick(TObject* Sender);

  // ---- selection, clipboard and insertion (EditorClipboard.cpp) -------------------------
  void ButSelectClick(TObject* Sender);
  void ButInsertClick(TObject* Sender);
  void ButPasteClick(TObject* Sender);
  void ButCopyClick(TObject* Sender);
  void ButCutClick(TObject* Sender);
  // The selection, or the whole picture, to the clipboard; cut whitens it.
  // False when there was nothing to copy.
  bool CopySelection(bool cut);

  // ---- the tool windows around modal dialogs (EditorToolWindows.cpp) ---------------------
  // Takes the visible tool windows out of the topmost band so that a modal
  // dialog is not covered, and puts them back afterwards.
  void LowerToolWindows();
  void RaiseToolWindows();

  // ---- the text tool (EditorText.cpp) --------------------------------------------------
  void ButTextMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Shape1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Shape1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Shape1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Renders FTypedText in FTextToolFont at the text's place.
  void RenderText();

  // ---- history and memory monitor (EditorUndo.cpp) -------------------------------------
  void PushUndo();
  void ButUndoClick(TObject* Sender);
  void ButRedoClick(TObject* Sender);
  void ButClearClick(TObject* Sender);
  void CheckMemory();
  // The history buttons after a change: undo and clear by the history, redo off.
  void UpdateHistoryButtons();

  // ---- colours, palette and fills (EditorColors.cpp, EditorFill.cpp) -----------------
  // Sets the current drawing colour everywhere: the main window, the swatch
  // and its hint, and the replacement colour of the similar-colour fill.
  void UpdateDrawColor(TColor color);
  // The colour dialog for the current colour, the tool windows out of its way.
  void ChooseCurrentColor();
  void Panel3DblClick(TObject* Sender);
  void ButPipiMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ButBrushMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Replaces the colours near the seed's (seed counted from the rectangle's
  // corner) by FColorR, FColorG, FColorB within the rectangle, by FTolerance.
  // A seed outside the rectangle changes nothing: false.
  bool ReplaceSimilarColor(TBitmap& bitmap, int left, int top, int width, int height, int seedX, int seedY);

  // ---- filters (EditorFilters.cpp) ----------------------------------------------------
  // Applies the current filter, or (released outside the button's own area)
  // opens the filter window.
  void ButFilterMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // FSelectionCopy made anew: a 24-bit copy of the selection, or of the
  // whole picture when none is chosen, and the place it was taken from.
  void PrepareSelectionCopy();
  // True, after telling the user, when FSelectionCopy is too small for the
  // current filter; the filter must then change nothing.
  bool FilterCopyTooSmall();

  // ---- designed components -------------------------------------------------------
  TStatusBar* StatusBar1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TImage* Image1 = nullptr;
  TShape* Shape1 = nullptr;
  TPanel* Panel1 = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TPanel* Panel3 = nullptr;
  TPanel* Panel2 = nullptr;
  TToolBar* ToolBar2 = nullptr;
  TPanel* Panel4 = nullptr;
  TPanel* Panel5 = nullptr;
  TPanel* Panel6 = nullptr;
  TPanel* Panel8 = nullptr;
  TPanel* Panel9 = nullptr;
  TImageList* ImageList1 = nullptr;
  TImageList* ImageList3 = nullptr;
  std::unique_ptr<TFontDialog> FontDialog1;
  TTimer* Timer1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* ItemFix = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* ItemDelete = nullptr;

  // Left tool bar, top to bottom.
  TToolButton* ButPlus = nullptr;
  TToolButton* ButMinus = nullptr;
  TToolButton* ButLoad = nullptr;
  TToolButton* ButSelect = nullptr;
  TToolButton* ButPen = nullptr;
  TToolButton* ButShape = nullptr;
  TToolButton* ButErase = nullptr;
  TToolButton* ButBrush = nullptr;
  TToolButton* ButText = nullptr;
  TToolButton* ButInsert = nullptr;
  TToolButton* ButFilter = nullptr;
  TToolButton* ButPipi = nullptr;
  // Right tool bar, top to bottom.
  TToolButton* ButGrid = nullptr;
  TToolButton* ButUndo = nullptr;
  TToolButton* ButRedo = nullptr;
  TToolButton* ButClear = nullptr;
  TToolButton* ButCopy = nullptr;
  TToolButton* ButCut = nullptr;
  TToolButton* ButPaste = nullptr;
  TToolButton* ButSave = nullptr;
  TToolButton* ButExit = nullptr;
  TToolButton* ButAdd = nullptr;

  // ---- the picture and what the tools share ----------------------------------------
  std::unique_ptr<TBitmap> FImage;         // the working picture, pf24bit
  std::unique_ptr<TBitmap> FOriginal;      // the picture as opened or loaded
  std::unique_ptr<TBitmap> FSelectionCopy; // what the effect dialogs work on
  int FSelectionCopyLeft = 0;
  int FSelectionCopyTop = 0;
  std::unique_ptr<TBitmap> FFloatBitmap; // pasted, inserted or typed, not yet fixed
  int FFloatLeft = 0;
  int FFloatTop = 0;
  int FGrabX = 0;
  int FGrabY = 0;
  bool FFloatDragging = false;
  bool FInsertActive = false;
  QString FTypedText;
  std::unique_ptr<TFont> FTextToolFont;
  int FZoom = 1;
  int FScrollStep = 8;
  int FSelLeft = 0;
  int FSelTop = 0;
  int FSelWidth = 0;
  int FSelHeight = 0;
  bool FSelecting = false;
  int FScrollX = 0;
  int FScrollY = 0;
  int FDownX = 0;
  int FDownY = 0;
  int FStartX = 0;
  int FStartY = 0;
  int FEndX = 0;
  int FEndY = 0;
  bool FSelectTool = false;
  bool FPenTool = false;
  bool FShapeTool = false;
  bool FEraserTool = false;
  bool FFillTool = false;
  bool FTextTool = false;
  bool FPickColor = false;
  bool FDrawing = false;
  bool FRestoring = false;
  bool FGridOn = false;
  int FFillKind = 0;
  int FTolerance = 10;
  uint8_t FColorR = 0;
  uint8_t FColorG = 0;
  uint8_t FColorB = 0;
  // Sample colour of the similar-colour fill and its lower and upper bounds.
  uint8_t FSampleR = 0, FSampleG = 0, FSampleB = 0;
  uint8_t FLowR = 0, FLowG = 0, FLowB = 0;
  uint8_t FHighR = 0, FHighG = 0, FHighB = 0;
  // FUndoStack and FRedoStack: the history of one opening.
  TEditorHistory FHistory;
  int FFrameIndex = 0;
  QString FFramePath;
  TPixelFormat FScreenFormat = pf24bit;
  int FFiltersLeft = 0, FFiltersTop = 0;
  int FPaletLeft = 0, FPaletTop = 0;
  int FSelectFillLeft = 0, FSelectFillTop = 0;
  int FWidthLeft = 0, FWidthTop = 0;
  bool FPaletWasShown = false;
  bool FSelectFillWasShown = false;
  bool FFiltersWasShown = false;
  bool FWidthWasShown = false;
  int FToolCorner = 23;
  // The select tool's drag: where it started and its outline (which may
  // have a negative size while the button is down).
  TSelectionDrag FSelDrag;
  TSelectionOutline FSelOutline;
  // A shape's rubber band stands on the picture (drawn with pmNotXor, so
  // drawing it again takes it away).
  bool FShapeBand = false;
  unsigned FWheelLines = 0;
  // The memory measurement found when the editor was last shown.
  TMemoryStatusProc FMemoryStatusProc;

protected:
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateComponents();
  void CreateToolBars();
  void CreateMemoryGauge();
  void CreateStatusBar();
  void PlaceToolWindows();
  void SetStartValues();
  // The swatch's hint for a colour (0x00BBGGRR).
  static QString ColorHint(TColor color);
  // Sends a wheel turn to the message map as the system would.
  void WheelTurned(QWheelEvent* event);
  void ShowToolWindow(TForm* window, int left, int top);
  // FormShow with a current frame: the picture copied from its source; on
  // failure nothing is changed.
  void OpenFrame(int index);
  void OpenEmpty();
  // The buttons that need a picture.
  void EnablePictureButtons(bool enabled);
  void UpdateZoomButtons();
  void ConnectToolHandlers();
  // The common part of choosing the pen, shape or eraser: that button down,
  // that flag alone, no selection, the floating picture fixed.
  void ChooseDrawingTool(TToolButton* button, bool TFormEditor::*flag);
  // The picture pixel under a view position.
  int ImageX(int X) const;
  int ImageY(int Y) const;
  void ShowSelectionOutline();
  void SetToolCursor();
  void ConnectFloatingHandlers();
  // Image1 (and with the text tool Shape1) where the floating item's
  // picture position is shown at the zoom and the scroll positions.
  void PlaceFloat();
  // Image1's picture: FFloatBitmap stretched to the zoom with the outline
  // in a colour (not the text tool).
  void ShowZoomedFloat(TColor outline);
  // The floating item moved by whole picture pixels.
  void MoveFloat(int dx, int dy);
  // Escape and Delete: the floating item dropped, nothing drawn.
  void CancelFloatingByKey();
  // Clears the tool flags but the one given (nullptr: all of them).
  void ClearToolFlags();
  // After a cancelled dialog of a tool that was not active yet: its button
  // released and the button of the tool that is active pressed again.
  void RestoreToolButton(TToolButton* own);
  // Reads a picture file to insert; false (after telling the user) when it
  // cannot be read.
  bool ReadInsertedPicture(const QString& path, TBitmap& picture);
  // The text tool chosen: its button down, the other tools off, no selection.
  void ChooseTextTool();
  // Filling the selection by a click inside it (the fill tool).
  void FillSelectionAt(int X, int Y);

  // ---- colours and fills: helpers (EditorColors.cpp, EditorFill.cpp) ----------------
  void ConnectColourHandlers();
  // The program cursor (0 the default) of the chosen tool once the picker
  // is done or a dialog has closed.
  int ActiveToolCursor() const;
  // The picker's pick at a view position: the colour as the view shows it.
  void PickColorAt(int X, int Y);
  // The fill tool's release on the canvas at a view position; true when the
  // picture changed.
  bool FillCanvasAt(int X, int Y);

  // ---- hand-back, save and load (EditorHandBack.cpp, EditorLoad.cpp) ----------------------
public:
  // Writes the picture as the edited frame's file and closes for a replace.
  void ButExitClick(TObject* Sender);
  // Writes the picture under a chosen name and closes for a new frame.
  void ButAddClick(TObject* Sender);
  // Saves a copy under a chosen name; the editor stays open.
  void ButSaveClick(TObject* Sender);
  // Loads a picture into an editor opened without a frame.
  void ButLoadClick(TObject* Sender);

private:
  void ConnectHandBackHandlers();
  // The main form's frame save dialog with the editor's title and the
  // formats the picture can be written in, the tool windows lowered; save
  // runs with the chosen name while they still are.
  void RunFrameSaveDialog(const std::function<void(const QString& path)>& save);
  // Whatever still floats (typed text, an inserted or a pasted picture)
  // goes into the picture before it is handed back.
  void FixFloatingForHandBack();
  // The picture read by the load command becomes the one edited, with a
  // fresh history and the select tool.
  void TakeLoadedPicture(const TBitmap& picture, const QString& fileName);
};

extern TFormEditor* FormEditor;
