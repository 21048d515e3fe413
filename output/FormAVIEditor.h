#pragma once

// The AVI converter: a modeless window that opens an existing AVI file,
// describes it and its streams, steps through its video frames and picks
// frames for the exports. Made once at start-up, alive until the program
// ends. Its methods live in files named after their concern:
//   output/FormAVIEditor.cpp        construction: components, actions, menus
//   output/AviEditorOpen.cpp        opening a file: header check, description
//   output/AviEditorFrames.cpp      frame view, navigation and selection
//   output/AviEditorShowClose.cpp   showing, activation and closing
//   output/AviEditorFrameCommands.cpp  save, copy and add the frame on view
//   output/AviEditorExports.cpp     the export commands and their frame list
//   output/AviEditorThreads.h       the export threads (AviGifExport.cpp, ...)
//   output/FormConvert.h            the export settings dialog
//   output/MainAviConverter.cpp     the main window's command that shows it

#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>

struct PAVISTREAM;
class QTimer;
class TAction;
class TActionList;
class TAviToBitmap;
class TBitmap;
class TCGauge;
class TCSpinButton;
class TEdit;
class TGIFImage;
class TImageList;
class TMainMenu;
class TMemo;
class TMenuItem;
class TOpenDialog;
class TPaintBox;
class TPanel;
class TPopupMenu;
class TSaveDialog;
class TScrollBox;
class TSplitter;
class TStatusBar;
class TToolBar;
class TToolButton;
class TXPCheckBox;

// The export threads of the converter (their work comes with the export commands).
class TAviEditorThread;
class TSaveToAVIThread;
class TSaveToBMPJPGGIFPNG;

// An export of a kind runs exactly while its pointer is set and the
// window's done member of that kind is 0.
extern TAviEditorThread* GifExportThread;
extern TSaveToAVIThread* AviExportThread;
extern TSaveToBMPJPGGIFPNG* FilesExportThread;

class TFormAVIEditor : public TForm {
  Q_OBJECT
public:
  explicit TFormAVIEditor(QWidget* owner);
  ~TFormAVIEditor() override;
  const char* ClassName() const override { return "TFormAVIEditor"; }

  // ---- opening a file (AviEditorOpen.cpp) ---------------------------------------
  void ToolButOpenClick(TObject* Sender);

  // ---- frame view, navigation, selection (AviEditorFrames.cpp) --------------------
  void PaintBox1Paint(TObject* Sender);
  void CSpinButton1DownClick(TObject* Sender);
  void CSpinButton1UpClick(TObject* Sender);
  void Edit1KeyPress(TObject* Sender, char16_t& Key);
  void Edit2KeyPress(TObject* Sender, char16_t& Key);
  void ActionSelectExecute(TObject* Sender);
  void ActionSelectAllExecute(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);
  void XPCheckBox2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Decodes frame index of the opened file into target. Opening or closing
  // asked for while it runs (its message processing lets the user act)
  // waits until it is done, so the reader is never deleted inside its own call.
  bool ReaderGetFrame(int index, TBitmap* target);

  // ---- showing and closing (AviEditorShowClose.cpp) ------------------------------
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void ItemCloseClick(TObject* Sender);

  // ---- frame commands (AviEditorFrameCommands.cpp) --------------------------------
  void ActionSaveExecute(TObject* Sender);
  void ActionCopyExecute(TObject* Sender);
  void ActionAddToProjectExecute(TObject* Sender);

  // ---- export commands (AviEditorExports.cpp) --------------------------------------
  void ActionSaveToGifExecute(TObject* Sender);
  void ActionSaveToAVIExecute(TObject* Sender);
  void ActionSaveFilesExecute(TObject* Sender);
  void ActionBreakExecute(TObject* Sender);
  // The stop command was given to the export under way.
  bool ExportStopAsked() const;
  bool PrepareExport();
  // No export runs and no frame waits.
  bool ExportMayStart() const;
  // The GIF export proper, once the settings and the file are chosen: writes
  // FExportFrames to path and returns when done.
  void ExportToGif(const QString& path);

  // ---- designed components -------------------------------------------------------
  TActionList* ActionList1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TAction* ActionSave = nullptr;
  TAction* ActionCopy = nullptr;
  TAction* ActionSaveToGif = nullptr;
  TAction* ActionSaveToAVI = nullptr;
  TAction* ActionSaveFiles = nullptr;
  TAction* ActionBreak = nullptr;
  TAction* ActionAddToProject = nullptr;
  TAction* ActionSelect = nullptr;
  TAction* ActionSelectAll = nullptr;

  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolButOpen = nullptr;
  TToolButton* ToolButGif = nullptr;
  TToolButton* ToolButAvi = nullptr;
  TToolButton* ToolButFiles = nullptr;
  TToolButton* ToolButBreak = nullptr;
  TToolButton* ToolButSave = nullptr;
  TToolButton* ToolButCopy = nullptr;
  TToolButton* ToolButAdd = nullptr;
  TXPCheckBox* XPCheckBox1 = nullptr; // "only the description"
  TXPCheckBox* XPCheckBox2 = nullptr; // the frame on view is picked
  TPanel* Panel1 = nullptr;
  TEdit* Edit1 = nullptr; // 1-based frame number
  TCSpinButton* CSpinButton1 = nullptr;
  TPanel* Panel2 = nullptr;
  TEdit* Edit2 = nullptr; // start time of the frame, ms
  TCSpinButton* CSpinButton2 = nullptr;

  TMemo* Memo1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPanel* Panel3 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;

  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* ItemOpen = nullptr;
  TMenuItem* ItemSaveToGif = nullptr;
  TMenuItem* ItemSaveToAVI = nullptr;
  TMenuItem* ItemSaveFiles = nullptr;
  TMenuItem* ItemBreak = nullptr;
  TMenuItem* ItemClose = nullptr;
  TMenuItem* Frames1 = nullptr;
  TMenuItem* ItemSave = nullptr;
  TMenuItem* ItemCopy = nullptr;
  TMenuItem* ItemAddToProject = nullptr;
  TMenuItem* ItemSelect = nullptr;
  TMenuItem* ItemSelectAll = nullptr;

  std::unique_ptr<TOpenDialog> OpenDialog1;
  std::unique_ptr<TSaveDialog> SaveDialog1;

  // ---- members ----------------------------------------------------------------------
  std::deque<int> FSelectedFrames; // 0-based, in pick order
  bool FFrameReady = false;
  int FFramePeriod = 100; // ms
  int FAviDone = 0;
  int FGifDone = 0;
  int FFilesDone = 0;
  std::unique_ptr<TBitmap> FFrameBitmap;
  // Set after a move to a frame whose picture could not be made: FFrameBitmap
  // then holds another frame's picture and nothing is on view.
  bool FFrameUnshown = false;
  // Set from a move to a frame until its picture is on view (or known not
  // to be): the fields then name a frame the view does not show yet, and
  // the commands that take the picture or the reader wait for it.
  bool FFrameWaits = false;
  std::deque<int> FExportFrames;
  std::unique_ptr<TAviToBitmap> FReader;
  std::unique_ptr<TGIFImage> FGifImage;
  std::unique_ptr<TCGauge> FGauge;
  int FAviWidth = 0;
  int FAviHeight = 0;
  int FAviFrameCount = 0;
  int FSelectedCount = 0;
  int FExportFrameTime = 0;
  int FExportCount = 0;
  bool FGifOptimize = false;
  bool FGifMerge = false;
  bool FGifCrop = false;
  bool FAddWav = false;
  bool FResize = false;
  bool FBusy = false;
  // An export's frame is being read: its wait ends on the stop command.
  bool FExportFetching = false;
  // An export's settings or file dialog is up: a shortcut typed before the
  // dialog took the focus still reaches the converter's actions, and would
  // start a second export inside the first one's dialogs.
  bool FExportAsked = false;
  int FWhichFrames = 0;
  int FFrameOrder = 0;
  int FRangeFrom = 0;
  int FRangeTo = 0;
  int FExportMode = 0;
  int FNewWidth = 0;
  int FNewHeight = 0;
  QString FWavFileName;
  QString FAviFileName;
  QString FGifFileName;
  QString FFileExt;
  QString FFilePrefix = QStringLiteral("Frame_");
  // The file the reader has open: never the target of an AVI export.
  QString FReaderFileName;

private:
  void CreateActions();
  void CreateToolBar();
  void CreateViews();
  void CreateMenus();
  void ConnectCommands();
  // The picture-file export's caption and hint for FFileExt ("... BMP").
  void NameSaveFilesAction(const char* captionKey, const char* hintKey);
  // Runs an export thread to its end (its steps run here meanwhile); its result.
  template <class Thread> int RunExport(std::unique_ptr<Thread>& owner, Thread*& pointer);

  bool CheckAviHeader(const QString& path);
  QString GetCodecMaker(const QString& fourcc);
  // The open command proper, once no decode or open is under way.
  void OpenAviFile();
  // Everything of the previous file off the view, before a new one is read.
  void ResetView();
  // The description lines of the file and of up to four streams; false
  // when the reader failed (it is then gone). formatSize: the last video
  // format's stated size.
  bool DescribeFile(uint32_t& formatSize);
  void DescribeStream(PAVISTREAM& stream, uint32_t& formatSize);
  // Shows frame 0 and enables the frame commands.
  void ShowFirstFrame();
  void EnableFrameCommands(bool enable);
  // Whether the frame in Edit1 is on view; the commands on the frame on
  // view (save, copy, add to the project) follow it.
  void SetFrameShown(bool shown);
  bool FrameOnView() const;
  // The frame named in the fields is on view, no other on its way: what
  // the save, copy and add commands need.
  bool PictureOnView() const;
  // The commands that take the picture on view or read frames: available
  // only while no frame waits.
  void UpdateFrameCommands();
  // Whether the frame commands are on for the opened file.
  bool FFrameCommandsOn = false;
  // The file opened with no picture for frame 0: the exports wait for the
  // first frame that shows one.
  bool FNoPictureYet = false;

  // Moves to 0-based frame n: the select box, ActionSelect and the view.
  void MoveToFrame(int n);
  // A spin step's start: false when no frame is ready; n, the 0-based frame on view.
  bool StepFrom(int& n);
  void SetFrameFields(int64_t number, int64_t time);
  void SelectionChanged(bool checked);
  void FocusToolBar();
  void ClearView();

  // Runs the open, close or frame asked for while the reader was busy.
  void RunPendingCommands();
  // While a frame waits for the check of the file: the window answers;
  // false gives the frame up.
  bool KeepWaitingForFrame();
  // How far the check of the opened file has come, in the status bar.
  void ShowCheckProgress();
  int FReaderCalls = 0;
  bool FOpenPending = false;
  bool FClosePending = false;
  int FPendingFrame = -1;
  // Counts the moves asked for: a move that finds it changed when its
  // frame comes back has been overtaken by a later one.
  int FFramesAsked = 0;
  // What the reader's call under way holds while its frame waits: the
  // hourglass, and the main window's close held back.
  struct TFrameWait;
  TFrameWait* FFrameWait = nullptr;
  QTimer* FCheckTimer = nullptr;

  // The ended export threads, kept until the next export of their kind.
  std::unique_ptr<TAviEditorThread> FGifThread;
  std::unique_ptr<TSaveToAVIThread> FAviThread;
  std::unique_ptr<TSaveToBMPJPGGIFPNG> FFilesThread;
};

extern TFormAVIEditor* FormAVIEditor;
