#pragma once

#include "platform/Bitmap.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <deque>
#include <memory>

class TAction;
class TActionList;
class TGIFImage;
class TCSpinEdit;
class TGroupBox;
class TImageList;
class TLabel;
class TMainMenu;
class TMemo;
class TMenuItem;
class TOpenPictureDialog;
class TPaintBox;
class TPanel;
class TPopupMenu;
class TSaveDialog;
class TScrollBox;
class TShape;
class TSpeedButton;
class TTimer;
class TToolBar;
class TToolButton;
class TXiButton;
class TXiPanel;

// The text keys of the log lines a transition tool writes; the two tools
// word them differently.
struct TTransitionLogKeys {
  const char* Loaded1 = "TweenLogFirst";
  const char* Loaded2 = "TweenLogSecond";
  const char* Drag = "TweenLogDrag";
  const char* Fit1 = "TweenLogFit1";
  const char* Fit2 = "TweenLogFit2";
  // Put before the size line after a fit or a set size.
  const char* Size1 = "TweenLogSizeFirst";
  const char* Size2 = "TweenLogSizeSecond";
  const char* SetSize1 = "TweenLogSetSize1";
  const char* SetSize2 = "TweenLogSetSize2";
  const char* Restore1 = "TweenLogRestore1";
  const char* Restore2 = "TweenLogRestore2";
  const char* Order = "TweenLogOrder";
  const char* Break = "TweenLogBreak";
};

// The window both transition tools share: two pictures, picture 1 placed on
// picture 2 by dragging it inside picture 2's outline, fitted, resized,
// restored or swapped; a preview that plays the frames once; a log. A tool
// adds its parameters and makes the frames (GenerateFrames).
//
// Busy: while a save or include runs (XiButton1 visible) or the preview
// plays (Timer1 on), every command that changes the pictures, the placement,
// the parameters or the frames does nothing; the log, the break button and
// closing stay live.
class TTransitionForm : public TForm {
  Q_OBJECT
public:
  explicit TTransitionForm(QWidget* owner);
  ~TTransitionForm() override;

  bool Busy() const;
  // The break button shown while a save or include runs, hidden otherwise.
  virtual void ShowBreakButton(bool shown);

  // ---- commands ----
  void OpenStart1Click(TObject* Sender);
  void OpenFinish1Click(TObject* Sender);
  void Shape1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Shape1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Shape1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ItemFix1Click(TObject* Sender);
  void ItemFix2Click(TObject* Sender);
  void ItemSetSize1Click(TObject* Sender);
  void ItemSetSize2Click(TObject* Sender);
  void Restore1Click(TObject* Sender);
  void Restore2Click(TObject* Sender);
  void Order1Click(TObject* Sender);
  void ActionTweenStartExecute(TObject* Sender);
  void ActionTweenStopExecute(TObject* Sender);
  virtual void Timer1Timer(TObject* Sender);
  virtual void CSpinEdit1Change(TObject* Sender);
  virtual void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);
  void XiButton1Click(TObject* Sender);
  void PopupMenu1Popup(TObject* Sender);
  void ItemSaveTxtClick(TObject* Sender);
  void ItemCopyTextClick(TObject* Sender);
  void ItemCopyAllClick(TObject* Sender);
  void ItemClearClick(TObject* Sender);
  virtual void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void Exit1Click(TObject* Sender);
  void PaintBox1Paint(TObject* Sender);
  void PaintBox2Paint(TObject* Sender);
  void PaintBox3Paint(TObject* Sender);

  // Frees every frame, empties FFrames and stops Timer1.
  void ClearMorphFrames();
  // Appends the tool's frames to the empty FFrames, sizes PaintBox3 to
  // picture 2 and clears FFramesDirty.
  virtual void GenerateFrames() = 0;
  // The tool's parameter controls, and the frame duration box.
  virtual void SetParameterControlsEnabled(bool enabled) = 0;

  // ---- output (TransitionOutput.cpp) ----
  // Save: the frames as an animated GIF or an AVI file chosen in the main
  // window's output dialog. Include: an animated GIF in the images folder
  // whose frames the main window appends to the project.
  void ActionTweenSaveExecute(TObject* Sender);
  void ActionIncludeExecute(TObject* Sender);
  // Adds picture 2 and frames 1.. at the placement to the empty image, each
  // with its graphic control extension; false when the user broke off.
  bool BuildTransitionGif(TGIFImage& image, int delay);
  // Writes the composed frames as an AVI file: "Success" or "Error".
  QString WriteTransitionAvi(const QString& path);
  // A save or include is running (it lets pending messages through).
  bool Building() const { return FBuilding; }

  // ---- log ----
  // A line with the current time in the system's time format.
  void LogTimeLine();
  void LogLine(const QString& line);
  static QString SizeText(const TBitmap& bitmap);

  // ---- state ----
  std::unique_ptr<TBitmap> FPicture1;
  std::unique_ptr<TBitmap> FPicture2;
  std::unique_ptr<TBitmap> FSourcePicture1;
  std::unique_ptr<TBitmap> FSourcePicture2;
  std::unique_ptr<TBitmap> FPreview;
  std::deque<std::unique_ptr<TBitmap>> FFrames;
  uint32_t FPlayIndex = 0;
  bool FFramesDirty = true;
  bool FAbortRequested = false;
  bool FDragging = false;
  int FDownX = 0;
  int FDownY = 0;
  int FPicture1Left = 0;
  int FPicture1Top = 0;

  // ---- designed components ----
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* OpenStart1 = nullptr;
  TMenuItem* OpenFinish1 = nullptr;
  TMenuItem* Save1 = nullptr;
  TMenuItem* Include1 = nullptr;
  TMenuItem* Exit1 = nullptr;
  TMenuItem* Edit1 = nullptr;
  TMenuItem* Order1 = nullptr;
  TMenuItem* ItemFix1 = nullptr;
  TMenuItem* ItemFix2 = nullptr;
  TMenuItem* ItemSetSize1 = nullptr;
  TMenuItem* ItemSetSize2 = nullptr;
  TMenuItem* Restore1 = nullptr;
  TMenuItem* Restore2 = nullptr;
  TMenuItem* Test1 = nullptr;
  TMenuItem* Start1 = nullptr;
  TMenuItem* Finish1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* ItemSaveTxt = nullptr;
  TMenuItem* ItemCopyText = nullptr;
  TMenuItem* ItemCopyAll = nullptr;
  TMenuItem* ItemClear = nullptr;

  TActionList* ActionList1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TAction* ActionTweenStart = nullptr;
  TAction* ActionTweenStop = nullptr;
  TAction* ActionTweenSave = nullptr;
  TAction* ActionInclude = nullptr;

  TPanel* PanelTool = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolButton1 = nullptr; // start
  TToolButton* ToolButton2 = nullptr; // stop
  TToolButton* ToolButton4 = nullptr; // save
  TToolButton* ToolButton5 = nullptr; // include
  TLabel* LabelRate = nullptr;
  TCSpinEdit* CSpinEdit1 = nullptr;

  TPanel* Panel1 = nullptr; // the left column
  TXiPanel* XiPanel1 = nullptr;
  TSpeedButton* SpeedButton1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TShape* Shape1 = nullptr;
  TXiPanel* XiPanel2 = nullptr;
  TSpeedButton* SpeedButton2 = nullptr;
  TScrollBox* ScrollBox2 = nullptr;
  TPaintBox* PaintBox2 = nullptr;

  TPanel* Panel2 = nullptr;      // the preview area
  TPanel* PanelParams = nullptr; // the tool's parameters
  TGroupBox* GroupBox1 = nullptr;
  TXiButton* XiButton1 = nullptr; // break
  TScrollBox* ScrollBox3 = nullptr;
  TPaintBox* PaintBox3 = nullptr;
  TMemo* Memo1 = nullptr;

  TTimer* Timer1 = nullptr;
  std::unique_ptr<TOpenPictureDialog> OpenPictureDialog1;
  std::unique_ptr<TSaveDialog> SaveDialog1;

protected:
  // Whether a load puts picture 1 back at the outline's corner as soon as a
  // file is chosen, for either picture (otherwise only loading picture 1
  // does, once it is read).
  virtual bool ResetsPlacementOnLoad() const;
  // Start's frames: made again when FFramesDirty is set.
  virtual void PrepareFrames();
  // FormShow's reset of the tool's parameter display.
  virtual void ShowParameters() {}

  // ---- output ----
  // The progress bar a build shows beside the break button.
  virtual int ProgressBarWidth() const { return 220; }
  virtual int ProgressBarHeight() const { return 16; }
  // The controls a save or include disables while it runs.
  virtual void SetBuildControlsEnabled(bool enabled) { SetParameterControlsEnabled(enabled); }
  // The name Include gives its GIF, before any number and the extension.
  virtual QString IncludeBaseName() const = 0;
  // The log lines after the time line of a save (GIF or AVI) and of an
  // include, for frames of the given duration.
  virtual QStringList SaveLogLines(bool avi, int duration) const = 0;
  virtual QStringList IncludeLogLines(int duration) const = 0;
  // "Позиция 1 изображения: (" left " , " top ")": picture 1 in the outline.
  QString PositionLogLine() const;

  TTransitionLogKeys FLogKeys;

private:
  friend class TTransitionBuild;

  void CreateMenus();
  void CreateToolBar();
  void CreatePictureColumn();
  // Picture 1's box takes half of what the headers leave of the column,
  // picture 2's the rest, whatever height the window ends up with.
  void SplitPictureColumn();
  void CreatePreviewArea();
  void ConnectHandlers();

  // 1 or 2.
  void LoadPicture(int which);
  void FitPicture(int which);
  void SetPictureSize(int which);
  void RestorePicture(int which);
  std::unique_ptr<TBitmap>& Picture(int which) { return which == 1 ? FPicture1 : FPicture2; }
  std::unique_ptr<TBitmap>& SourcePicture(int which) { return which == 1 ? FSourcePicture1 : FSourcePicture2; }
  // Replaces the picture by a w x h resampling of its source picture.
  void ResamplePicture(int which, int width, int height);
  void EnableAfterLoad(int which);
  // Picture 1 back at the outline's corner, or picture 2's boxes resized.
  void PlaceChangedPicture(int which);
  // A fit or set size done: the log, Restore and the frames.
  void PictureResized(int which, const char* logKey);

  // Placement and the boxes that show it. PaintBox1 and the outline are
  // children of a scroll box: the placement counts from the outline.
  void SetPlacement(int left, int top);
  void MovePaintBox1(int left, int top);
  void SizePaintBox1();
  void SizePicture2Boxes();
  // Back to (0, 0) when picture 1 would keep too little of picture 2.
  void KeepOverlap();
  void ScrollHome(TScrollBox* box);
  void SetEditingEnabled(bool enabled);

  // The two outputs of Save.
  void SaveGif(int duration);
  void SaveAvi(int duration);
  void WriteLog(const QStringList& lines);

  bool FBuilding = false;
  // A close asked for while a build ran: done once the build has returned.
  bool FCloseAfterBuild = false;
};
