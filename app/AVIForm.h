#pragma once

// The main window. Its data members come from four bases: the frame model
// (frames/FrameModel.h), the Panels view's cell columns
// (frames/FramePanelColumns.h), the shared settings and flags
// (MainFormState.h) and the filter dialogs' last values
// (MainFormFilterSlots.h). Its methods live
// in files named after their concern, in the folder of the subsystem that
// owns them:
//   app/AVIForm.cpp            constructor and destructor (the start-up steps)
//   app/MainFormLayout.cpp     panels, tool bars, status bar, ArrangeToolBars
//   app/MainFormActions.cpp    the action list of the frame and project commands
//   app/MainFormMenus.cpp      the main menu and the pop-up menus
//   app/MainFormState.cpp      built-in defaults, pattern picture, cursors, window state
//   app/MainFormMessages.cpp   message map, activation handlers, tool windows
//   app/MainFormClose.cpp      close query, exit, the save-changes question
//   app/MainFormRegistry.cpp   the per-user registry values
//   app/SettingsFile.cpp       the settings file "velto.dat"
//   app/MainFormRecent.cpp     the recent-project list
//   app/MainFormSettingsCommands.cpp  settings dialogs, help, About, banner
//   app/MainProjectFile.cpp    saving the project
//   app/MainProjectReader.cpp  opening a project
//   app/MainNewProject.cpp     first-project set-up, new project, project options
//   frames/MainFrameServices.cpp   selection, showing, deleting and clearing frames, select all
//   frames/MainCommandStates.cpp   UpdateActions: the commands by frame count and selection
//   frames/MainStatusBar.cpp       UpdateStatusBar
//   frames/MainFrameRendering.cpp  working frames and thumbnails on the project canvas
//   frames/FrameFromSubImage.cpp   frame options from a GIF sub-image
//   frames/MainPreview.cpp         preview layout, dragging the current frame
//   frames/MainFlipCommands.cpp    the flip commands and their menu checks
//   frames/MainPanelsView.cpp      the Panels view: cells, clicks, frame limit
//   frames/MainListView.cpp        the list view: styles, rows, selection
//   frames/MainFrameViews.cpp      the frame views' design settings and handlers
//   output/MainPreviewPaint.cpp    drawing the preview
//   output/MainPlayback.cpp        playing the project in the preview: run, pause, stop
//   filters/MainFilterActions.cpp  the filter commands and their category menus
//   filters/MainApplyFilter.cpp    the filter driver: filtered copies become new frames
//   filters/MainFilterCommands.cpp the 59 filter commands
//   filters/MainFilterList.cpp     the visible-filter list, category reset, the customiser commands
//   output/MainFrameWriters.cpp    the single-frame writers with the form's save settings
//   output/MainInsertWav.cpp       the AVI background colour and sound command
//   output/MainSaveFrame.cpp       the save-frame command, its dialog's handlers, frame GIF options
//   output/MainCreateAndSave.cpp   the create command and its dialog's handlers
//   output/MainBuildGif.cpp        the project as an animated GIF
//   output/MainWriteAvi.cpp        the project as an AVI file
//   generators/MainEffectImport.cpp  the generators' frames into the project, the view update
//   generators/MainTextCommands.cpp  the running-text command
//   generators/MainFadeCommand.cpp   the fade command
//   generators/MainEmptyFrameCommand.cpp  the empty-frame command

#include "app/MainFormFilterSlots.h"
#include "app/MainFormState.h"
#include "frames/FrameModel.h"
#include "frames/FramePanelColumns.h"
#include "frames/FrameRendering.h"
#include "frames/FrameViewState.h"
#include "platform/ui/Form.h"

#include <functional>
#include <memory>

class TAction;
class TActionList;
class TColorDialog;
class TControlBar;
class TFontDialog;
class TGIFSubImage;
class TGraphic;
class TImage;
class TImageList;
class TListItem;
class TListView;
class TMainMenu;
class TMemo;
class TMenuItem;
class TOpenDialog;
class TOpenPictureDialog;
class TPaintBox;
class TPanel;
class TPopupMenu;
class TPreciseTimer;
struct TProjectParameters;
class TSaveDialog;
class TScrollBox;
class TSplitter;
class TStatusBar;
class TToolBar;
class TToolButton;
enum class TEffectImportKind;
struct TEffectViewUpdate;

class TAVIForm : public TForm,
                 public TFrameLists,
                 public TFramePanelColumns,
                 public TMainFormState,
                 public TFilterParamSlots,
                 public TFrameViewState {
  Q_OBJECT
public:
  explicit TAVIForm(QWidget* owner);
  ~TAVIForm() override;
  const char* ClassName() const override { return "TAVIForm"; }

  // ---- message map (MainFormMessages.cpp) -------------------------------------
  void Dispatch(TMessage& Message) override;
  void AppActivate(TObject* Sender);
  void AppDeactivate(TObject* Sender);
  void StartWizard();
  void ActionMorphing1Execute(TObject* Sender);
  void ActionMorphing2Execute(TObject* Sender);

  // ---- close (MainFormClose.cpp) -------------------------------------------------
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void ItemExitClick(TObject* Sender);
  // The save-changes question of every command that ends or replaces the
  // project (close, new, open, reopen, wizard). True when the command may go
  // on: the project is not modified, the answer was No, or it was Yes and the
  // project got saved. False on Cancel, and when Yes did not end in a save
  // (save-as cancelled or failed), so that the changes are never lost.
  bool QuerySaveChanges();
  // Stops the preview playback's timer when one runs.
  void KillPlaybackTimer();

  // ---- layout (MainFormLayout.cpp) ------------------------------------------------
  // Gives every tool bar its fixed width and hides the banner panel.
  void ArrangeToolBars();

  // ---- start-up steps (MainFormState.cpp) -----------------------------------------
  void SetPanelGeometry();
  void SetProgramFolders();
  // "back.bmp" of the program folder in 24 bits, or a red 60 x 60 bitmap.
  void LoadBackBitmap();
  void LoadProgramCursors();
  void ApplyStartupWindowState();
  void SetSaveDefaults();
  // The display text of capture hot key 0 (start), 1 (pause) or 2 (stop).
  QString HotKeyText(int index) const;

  // ---- registry values (MainFormRegistry.cpp) ---------------------------------------
  // Reads the key when it exists; without it every filter command is visible
  // and the recent list holds five empty entries.
  void LoadRegistrySettings();
  // Writes the values into the key when it exists; never creates it.
  void SaveRegistrySettings();

  // ---- settings file (SettingsFile.cpp) ---------------------------------------------
  // The settings reader's built-in defaults (in force when a key is missing).
  void SetSettingsDefaults();
  // Defaults, the images and settings folders, the viewer programs, then the
  // file's values; the file is only read.
  void LoadSettings();
  // The writer behind the program settings dialog's OK: applies the colours,
  // makes sure the settings folder exists (or says it cannot) and writes
  // every key.
  void SaveSettings();
  // The add button adds files or a whole folder, by FAddFromFolder.
  void SetAddCommandMode();

  // ---- recent projects (MainFormRecent.cpp) -----------------------------------------
  // Puts the name at the front, dropping an earlier entry of it (letter case
  // ignored); called after a save-as and before a project is read.
  void UpdateRecentProjects(const QString& FileName);
  // The reopen submenu opens: its items show the entries.
  void ReopenItemClick(TObject* Sender);
  // One of its items was chosen: reopens that project.
  void ListItem0Click(TObject* Sender);

  // ---- settings dialogs, help, About and banner (MainFormSettingsCommands.cpp) ----
  void ItemEnvirClick(TObject* Sender);
  void ItemOptionsAddClick(TObject* Sender);
  void ItemContentClick(TObject* Sender);
  void ItemAboutClick(TObject* Sender);
  void Image1Click(TObject* Sender);
  void ItemHideBannerClick(TObject* Sender);

  // ---- frame model services (frames/Main*.cpp) ---------------------------------------
  // Empties the selection (hiding the markers), disables the frame commands.
  void ClearSelection();
  // Makes frame i the preview's current bitmap, with its transparency and
  // position; no repaint.
  void ShowFrame(int i);
  // Removes frame i from every column and, in the Panels view, its
  // thumbnail and the last cell. Selection and status bar are the caller's.
  void DeleteFrame(int i);
  // Deletes every selected frame (selection sorted ascending by the
  // caller), highest first, and rewrites the remaining cells.
  void DeleteSelectedFrames();
  // Removes every frame, cell and selection entry and clears the log.
  void ClearFrames();
  void UpdateActions(bool hasSelection);
  void UpdateStatusBar();
  void ActionSelAllExecute(TObject* Sender);

  // ---- working frames on the project canvas (frames/MainFrameRendering.cpp) -----------
  TFrameCanvas FrameCanvas() const;
  void FitFrameRect(MYRECT& rect, int width, int height, bool stretch) const;
  // The same with the fit flag between the sizes, as some callers pass it.
  void FitFrameRect(MYRECT& rect, int width, bool fit, int height) const { FitFrameRect(rect, width, height, fit); }
  void BuildFrameBitmap(TBitmap* dst, const TBitmap* src, int width, int height, bool stretch) const;
  std::unique_ptr<TBitmap> ScaleToProjectSize(const TBitmap* bitmap) const;
  // Rebuilds frame index's working bitmap from its source with the flip mode.
  bool RenderWorkingFrame(int mode, int index, int width, int height);
  // Frame j's rectangle fitted to a new canvas size from its source picture's size.
  MYRECT RefittedFrameRect(int j) const;
  // Every frame rendered again on all cores: fitted to a new canvas size
  // (refit), or at its own rectangle (after a change of project type).
  void RenderEveryFrame(bool refit);
  // A thumbnail on FFrameListColor; the caller owns it.
  std::unique_ptr<TBitmap> MakeThumbnail(const TBitmap* picture, int width, int height) const;
  std::unique_ptr<TBitmap> MakeThumbnail(TGraphic* graphic, int width, int height) const;
  GIFOPTIONS FrameOptionsFromSubImage(TGIFSubImage* image) const;

  // ---- adding frames from files (frames/MainAddFrames.cpp, MainAddCommands.cpp) --------
  // Appends the picture's frame, or one frame per non-empty sub-image of the
  // GIF; a file that does not decode is reported and adds nothing. The
  // caller refreshes the views and the selection.
  void AddPictureFrame(const QString& path);
  void AddGifFrames(const QString& path);
  // The same at index (0..count); answer the number of frames placed.
  int PlacePictureFrame(const QString& path, int index);
  // goOn, when given, is asked before each frame: false stops the file
  // there, the frames placed so far staying.
  int PlaceGifFrames(const QString& path, int index, const std::function<bool()>& goOn = {});
  // While FAutoSize: the canvas takes this size (preview, status bar). True then.
  bool TakeCanvasSize(int width, int height);
  // Both answer in Message.Result whether the project took frames of the
  // file (1) or none (0): the sender keeps the file only when they went in.
  void OnFramesIncluded(TMessage& Message);
  void OnFramesFromAviEditor(TMessage& Message);
  void ActionAddExecute(TObject* Sender);
  void ActionAddDirExecute(TObject* Sender);
  void ActionInsertExecute(TObject* Sender);
  void WMDropFiles(const QStringList& files);
  // The folder's pictures of the enabled types, regular files only.
  void CollectFolderImages(const QString& folder, QStringList& list) const;
  // Adds (kind 0: chosen files, 1: dropped files, 3: the wizard's files in
  // their order) or inserts before the current frame (kind 2) the files,
  // then shows the last one placed.
  // True when the progress bar was shown.
  bool AddFileBatch(QStringList names, int kind);
  // The one selected frame after adding: current (kept within the list).
  void RefreshAfterAdding(int current, bool singleSelect, bool renumber);
  // The frames of a file another tool wrote, at the end; answers how many
  // went in.
  int AddHandedOverFile(const QString& path, bool gif);

  // ---- frames from the generators' GIFs (generators/MainEffectImport.cpp) -----------
  // Every non-empty image of the file becomes a frame: at index (1..count),
  // after the last frame, or the fade frames at index. The caller updates
  // the views.
  void InsertEffectGifFrames(unsigned index, const QString& path);
  void AppendEffectGifFrames(unsigned anchor, const QString& path);
  void InsertAlphaGifFrames(unsigned index, const QString& path);
  // The three in one; answers the number of frames added (none when the
  // file could not be read: the project is then as it was).
  int ImportEffectGif(TEffectImportKind kind, unsigned at, const QString& path);
  // Selection, scroll position, cells, commands and status bar after an import.
  void UpdateViewsAfterEffect(const TEffectViewUpdate& update);

  // ---- generator commands (generators/MainTextCommands.cpp) ------------------------
  void ActionAddTextExecute(TObject* Sender);
  void ConnectGeneratorCommands();
  // The fade command (generators/MainFadeCommand.cpp).
  void ItemAlphaClick(TObject* Sender);
  // The empty-frame command (generators/MainEmptyFrameCommand.cpp).
  void ActionEmptyExecute(TObject* Sender);

  // ---- single-frame writers (output/MainFrameWriters.cpp) ---------------------------
  void SaveFrameBMP(const QString& FileName, TBitmap* Source);
  void SaveFrameJPG(const QString& FileName, TBitmap* Source);
  void SaveFramePNG(const QString& FileName, TBitmap* Source);
  void SaveFrameGIF(const QString& FileName, TBitmap* Source);
  void ExportFrameGIF(const QString& FileName, TBitmap* Source);
  // ---- the AVI background colour and sound command (output/MainInsertWav.cpp) ----------
  void ActionInsertWavExecute(TObject* Sender);
  // ---- save-frame command and its shared dialog (output/MainSaveFrame.cpp) ------------
  void ConnectSaveFrameCommands();
  // The AVI converter command (output/MainAviConverter.cpp): shows the converter window.
  void ConnectAviConverterCommand();
  void ItemAviClick(TObject* Sender);
  void ActionSaveFrameExecute(TObject* Sender);
  // Writes FWorkBitmap to the path in the format its extension names, after
  // the format's option dialog while its show flag is set. False when an
  // option dialog was cancelled or the extension names no format (said so).
  // alwaysAsk shows the option dialog whatever its show flag (the converter).
  bool SaveWorkBitmapAs(const QString& path, bool alwaysAsk = false);
  void SaveDialog2Show(TObject* Sender);
  void SaveDialog2TypeChange(TObject* Sender);
  // The save dialog of the running save-frame command while it is open, and
  // the working copy of its file-name box.
  TOpenDialog* FFrameDialogEdit = nullptr;
  QString FFrameDialogFileName;
  // ---- the create command (output/MainCreateAndSave.cpp, MainBuildGif.cpp, MainWriteAvi.cpp) ----
  void SaveDialog1Show(TObject* Sender);
  void SaveDialog1TypeChange(TObject* Sender);
  // The create dialog while it is open, and the working copy of its file-name box.
  TOpenDialog* FCreateDialogEdit = nullptr;
  QString FCreateDialogFileName;
  // The whole project as an animated GIF in FGifImage (a new image), with the
  // colour method FGifColorMethod or the one given; the progress bar shows
  // for 9 frames or more when allowed. Failures are exceptions.
  bool BuildGifImage(bool optimize, bool crop, bool merge, bool interlaced, bool showProgress);
  bool BuildGifImage(bool optimize, bool crop, bool merge, bool interlaced, bool showProgress, int colorMethod);
  // Frees the built frames: FGifImage becomes a new empty image.
  void EmptyGifImage();
  // The whole project as an AVI file; "Success" or "Error" (each failure
  // already shown to the user).
  QString WriteAviFile(const QString& path);
  // ---- preview, flips and dragging (frames/MainPreview.cpp, MainFlipCommands.cpp) -----
  // Sizes PanelImage to the canvas, centres it in ScrollBox1, sets the ranges.
  void LayoutPreview();
  void FormResize(TObject* Sender);
  void ControlBar1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaintBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaintBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PaintBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ToolButFlipClick(TObject* Sender);
  void ItemHorizontalClick(TObject* Sender);
  void ItemVerticalClick(TObject* Sender);
  void ItemHorizVertClick(TObject* Sender);
  void Effects1Click(TObject* Sender);
  void PopupMenu1Popup(TObject* Sender);
  void ItemInverseClick(TObject* Sender);
  void ItemGrayClick(TObject* Sender);
  void ToolButConvertClick(TObject* Sender);
  // Draws the current frame at its place, or the playback picture (output/MainPreviewPaint.cpp).
  void PaintBox1Paint(TObject* Sender);
  // ---- preview playback (output/MainPlayback.cpp) ---------------------------------------
  // Run as AVI or animated GIF (by the sender), pause and stop; the timer's
  // frame step is PlaybackTimerProc (output/Playback.h).
  void ConnectPlaybackCommands();
  void ToolButRunClick(TObject* Sender);
  void ToolButPauseClick(TObject* Sender);
  void ToolButStopClick(TObject* Sender);

  // ---- Panels view (frames/MainPanelsView.cpp) -----------------------------------------
  // Appends the cell of frame number n (1-based); its thumbnail is the last of FThumbnails.
  void AddFramePanel(int n, int delay);
  void ActionPanelsExecute(TObject* Sender);
  void FramePanelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift);
  void ScrollBox2MouseUp(TObject* Sender, TMouseButton Button);
  void FrameSettingsIconClick(TObject* Sender);
  void FrameOptimizeIconClick(TObject* Sender);
  // Above FMaxPanelFrames frames: says so and switches to the report-style list.
  void CheckPanelsFrameLimit(int count);
  // Checks one of the five view actions and clears the other four.
  void CheckViewAction(TAction* checkedAction);

  // ---- frame properties (frames/MainFrameSettings.cpp) ---------------------------------
  void ActionDelayExecute(TObject* Sender);
  void ActionColorExecute(TObject* Sender);
  void ApplyFrameSettings();

  // ---- list view (frames/MainListView.cpp) ---------------------------------------------
  void ActionIconsExecute(TObject* Sender);
  void ActionSmalliconExecute(TObject* Sender);
  void ActionListExecute(TObject* Sender);
  void ActionReportExecute(TObject* Sender);
  void ListView1Data(TObject* Sender, TListItem* Item);
  void ListView1SelectItem(TObject* Sender, TListItem* Item, bool Selected);
  void Splitter2Moved(TObject* Sender);

  // ---- paint editor (editor/MainEditorCommand.cpp) ----------------------------------
  void ActionEditorExecute(TObject* Sender);

  // ---- delete, move, copy, clone, refresh, information (frames/MainFrameOrder.cpp,
  //      MainCloneFrames.cpp, MainRefreshFrames.cpp, PropertiesForm.cpp) ------------------
  void ActionDeleteExecute(TObject* Sender);
  void ActionUpExecute(TObject* Sender);
  void ActionDownExecute(TObject* Sender);
  void ActionCopyExecute(TObject* Sender);
  void ActionCloneExecute(TObject* Sender);
  void ActionRefreshExecute(TObject* Sender);
  void ActionPropertiesExecute(TObject* Sender);

  // ---- project file, new project, project options (app/MainProject*.cpp, MainNewProject.cpp) ----
  // Writes the project to the file; false (the project stays modified) when
  // a path cannot be stored or the file cannot be written.
  bool SaveProject(const QString& FileName);
  TProjectParameters ProjectParameters() const;
  void ActionSaveProjectExecute(TObject* Sender);
  void ActionSaveAsExecute(TObject* Sender);
  // Replaces the project by the one in the file; what cannot be rebuilt is logged.
  void LoadProject(const QString& FileName);
  void ToolButOpenClick(TObject* Sender);
  void ToolButNewClick(TObject* Sender);
  void ToolButProjectOptionsClick(TObject* Sender);
  void ActionCreateExecute(TObject* Sender);
  void ResetAddTextState(int Width, int Height, const QString& Text);
  // Runs once, when the first project comes into being: tool bars, project
  // commands, FProjectOpen.
  void FirstProjectSetup(bool attachFrameListMenus);
  // The run hint, the create command, the output dialog and the status bar
  // follow FOutputType; with setTicks the run menus tick the project's type
  // (when tickRun) and untick the other.
  void ShowProjectType(bool setTicks, bool tickRun);
  // The filter-category buttons lose their repeat handler; no filter is ticked.
  void ResetFilterCategoryButtons();
  // After the new-project or the wizard's choices: an empty project of the
  // chosen type and size with the shell switched on.
  void StartNewProject();

  // ---- command line and the new-project wizard (app/MainCommandLine.cpp, MainWizard.cpp) ----
  void ProcessCommandLine(TMessage& Message);
  // The folder batch mode's GIF of the files, saved to output; false when no
  // file gave a frame (nothing is written).
  bool BuildGifFromFiles(const QStringList& files, const QString& output, int time, int width, int height,
                         bool optimize);
  void ActionWizardExecute(TObject* Sender);

  // ---- the filter driver (filters/MainApplyFilter.cpp) ---------------------------------
  // One new frame per entry of FEffectParams1, each a filtered copy of the
  // current frame written to a file of its own, inserted after the current
  // frame in the order of the entries (the current frame goes with the
  // replace option). The parameter lists are empty afterwards, however it ends.
  void ApplyFilter(const QString& key);

  // ---- the filter commands (filters/MainFilterCommands.cpp) ------------------------------
  // Each asks for its filter's values (most in a dialog), runs the driver and
  // makes itself the repeat command of its category's button.
  void Action3DGridExecute(TObject* Sender);
  void ActionVideoExecute(TObject* Sender);
  void ActionGlassTileExecute(TObject* Sender);
  void ActionIllusionExecute(TObject* Sender);
  void ActionRainExecute(TObject* Sender);
  void ActionTileExecute(TObject* Sender);
  void ActionOilExecute(TObject* Sender);
  void ActionTileReflectionExecute(TObject* Sender);
  void ActionDetectEdgeExecute(TObject* Sender);
  void ActionPuzzleExecute(TObject* Sender);
  void ActionPixelateExecute(TObject* Sender);
  void ActionPlasmaExecute(TObject* Sender);
  void ActionThresholdExecute(TObject* Sender);
  void ActionTextureExecute(TObject* Sender);
  void ActionFractalExecute(TObject* Sender);
  void ActionSwirlExecute(TObject* Sender);
  void ActionRippleExecute(TObject* Sender);
  void ActionWaterExecute(TObject* Sender);
  void ActionGaussBlurExecute(TObject* Sender);
  void ActionWarpExecute(TObject* Sender);
  void ActionRibbonExecute(TObject* Sender);
  void ActionMoireExecute(TObject* Sender);
  void ActionBlurRadialExecute(TObject* Sender);
  void ActionShakeExecute(TObject* Sender);
  void ActionFisheyeExecute(TObject* Sender);
  void ActionAntiAliasExecute(TObject* Sender);
  void ActionSphereExecute(TObject* Sender);
  void ActionTwistExecute(TObject* Sender);
  void ActionShadowExecute(TObject* Sender);
  void ActionFigureExecute(TObject* Sender);
  void ActionCylinderExecute(TObject* Sender);
  void ActionTailorExecute(TObject* Sender);
  void ActionLensFireExecute(TObject* Sender);
  void ActionWindExecute(TObject* Sender);
  void ActionTraceExecute(TObject* Sender);
  void ActionMarbleExecute(TObject* Sender);
  void ActionWatermarkExecute(TObject* Sender);
  void ActionPosterizedExecute(TObject* Sender);
  void ActionSoftenExecute(TObject* Sender);
  void ActionSharpnessExecute(TObject* Sender);
  void ActionEmbossExecute(TObject* Sender);
  void ActionSolorizedExecute(TObject* Sender);
  void ActionNoiseExecute(TObject* Sender);
  void ActionSplitLightExecute(TObject* Sender);
  void ActionGammaExecute(TObject* Sender);
  void ActionContrastExecute(TObject* Sender);
  void ActionAutoContrastExecute(TObject* Sender);
  void ActionMonochromeExecute(TObject* Sender);
  void ActionAutoColorExecute(TObject* Sender);
  void ActionSaturationExecute(TObject* Sender);
  void ActionInverseExecute(TObject* Sender);
  void ActionGreyScaleExecute(TObject* Sender);
  void ActionHalftoneExecute(TObject* Sender);
  void ActionSepiaExecute(TObject* Sender);
  void ActionColorToneExecute(TObject* Sender);
  void ActionIncreaseExecute(TObject* Sender);
  void ActionLightnessExecute(TObject* Sender);
  void ActionHLSExecute(TObject* Sender);
  void ActionRGBExecute(TObject* Sender);

  // ---- the visible-filter list and the customiser (filters/MainFilterList.cpp) -----------
  // FFilterNames from the filters not hidden, the paint editor's choice back
  // to the first of them, and the category reset.
  void RebuildFilterList();
  // Opens the customiser for one category (0 Artistic, 1 Distort, 2 Mode,
  // 3 Stylize); OK rebuilds the list.
  void ItemCustomizeArtistic2Click(TObject* Sender);
  void ItemCustomizeDistortClick(TObject* Sender);
  void ItemCustomizeModeClick(TObject* Sender);
  void ItemCustomizeStylizeClick(TObject* Sender);

  // The frame GIF options dialog for the selected frames (output/MainSaveFrame.cpp).
  void EditFrameGifOptions();

  // ---- designed components ----------------------------------------------------------
  TImageList* ImageList1 = nullptr;     // tool-button glyphs
  TControlBar* ControlBar1 = nullptr;
  TToolBar* ToolBarWizard = nullptr;
  TToolBar* ToolBarFile = nullptr;
  TToolBar* ToolBarCreate = nullptr;
  TToolBar* ToolBarPlay = nullptr;
  TToolBar* ToolBarFrame = nullptr;
  TToolBar* ToolBarTools = nullptr;
  TToolBar* ToolBarEdit = nullptr;
  TToolBar* ToolBarView = nullptr;
  TToolBar* ToolBarEffect = nullptr;
  TPanel* PanelBanner = nullptr;
  TImage* Image1 = nullptr;             // the banner's picture
  TPanel* PanelClient = nullptr;
  TPanel* PanelLeft = nullptr;
  TListView* ListView1 = nullptr;
  TScrollBox* ScrollBox2 = nullptr;     // the frame cells
  TSplitter* Splitter2 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;     // the preview
  TPanel* PanelImage = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TPanel* PanelBottom = nullptr;        // the log
  TMemo* Memo1 = nullptr;
  TSplitter* Splitter1 = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TPreciseTimer* PlaybackTimer = nullptr;

  // Tool buttons, by tool bar.
  TToolButton* ToolButWizard = nullptr;
  TToolButton* ToolButNew = nullptr;
  TToolButton* ToolButOpen = nullptr;
  TToolButton* ToolButProjectOptions = nullptr;
  TToolButton* ToolButSaveProject = nullptr;
  TToolButton* ToolButSaveAs = nullptr;
  TToolButton* ToolButRizaviRez = nullptr;
  TToolButton* ToolButRun = nullptr;
  TToolButton* ToolButPause = nullptr;
  TToolButton* ToolButStop = nullptr;
  TToolButton* ToolButSave = nullptr;
  TToolButton* ToolButCopy = nullptr;
  TToolButton* ToolButEditor = nullptr;
  TToolButton* ToolButton14 = nullptr;  // screen capture
  TToolButton* ToolButAvi = nullptr;
  TToolButton* ToolButMorphing1 = nullptr;
  TToolButton* ToolButMorphing2 = nullptr;
  TToolButton* ToolButAdd = nullptr;
  TToolButton* ToolButInsert = nullptr;
  TToolButton* ToolButDelete = nullptr;
  TToolButton* ButRefresh = nullptr;
  TToolButton* ToolButUp = nullptr;
  TToolButton* ToolButDown = nullptr;
  TToolButton* ToolButDelay = nullptr;
  TToolButton* ToolButColor = nullptr;
  TToolButton* ToolButSelAll = nullptr;
  TToolButton* ToolButInsertSound = nullptr;
  TToolButton* ToolButProperties = nullptr;
  TToolButton* ToolButView = nullptr;
  TToolButton* ToolButClone = nullptr;
  TToolButton* ToolButEmpty = nullptr;
  TToolButton* ToolButAlpha = nullptr;
  TToolButton* ToolButText = nullptr;
  TToolButton* ToolButArtistic = nullptr;
  TToolButton* ToolButDistort = nullptr;
  TToolButton* ToolButStylize = nullptr;
  TToolButton* ToolButMode = nullptr;
  TToolButton* ToolButFlip = nullptr;

  // The project and frame commands.
  TActionList* ActionList1 = nullptr;
  TAction* ActionWizard = nullptr;
  TAction* ActionSaveProject = nullptr;  // enabled exactly while the project is modified
  TAction* ActionSaveAs = nullptr;
  TAction* ActionSaveFrame = nullptr;
  TAction* ActionCopy = nullptr;
  TAction* ActionCreate = nullptr;
  TAction* ActionAdd = nullptr;
  TAction* ActionAddDir = nullptr;
  TAction* ActionInsert = nullptr;
  TAction* ActionDelete = nullptr;
  TAction* ActionRefresh = nullptr;
  TAction* ActionUp = nullptr;
  TAction* ActionDown = nullptr;
  TAction* ActionDelay = nullptr;
  TAction* ActionColor = nullptr;
  TAction* ActionSelAll = nullptr;
  TAction* ActionInsertWav = nullptr;
  TAction* ActionProperties = nullptr;
  TAction* ActionPanels = nullptr;
  TAction* ActionIcons = nullptr;
  TAction* ActionSmallicon = nullptr;
  TAction* ActionList = nullptr;
  TAction* ActionReport = nullptr;
  TAction* ActionClone = nullptr;
  TAction* ActionEmpty = nullptr;
  TAction* ActionAddText = nullptr;
  TAction* ActionFly = nullptr;
  TAction* ActionTypeText = nullptr;
  TAction* ActionEditor = nullptr;
  TAction* ActionMorphing1 = nullptr;
  TAction* ActionMorphing2 = nullptr;

  // The filter commands, by category (filters/MainFilterActions.cpp).
  TActionList* ActionListProperties = nullptr;
  TAction* Action3DGrid = nullptr;
  TAction* ActionVideo = nullptr;
  TAction* ActionGlassTile = nullptr;
  TAction* ActionIllusion = nullptr;
  TAction* ActionRain = nullptr;
  TAction* ActionTile = nullptr;
  TAction* ActionOil = nullptr;
  TAction* ActionTileReflection = nullptr;
  TAction* ActionDetectEdge = nullptr;
  TAction* ActionPuzzle = nullptr;
  TAction* ActionPixelate = nullptr;
  TAction* ActionPlasma = nullptr;
  TAction* ActionThreshold = nullptr;
  TAction* ActionTexture = nullptr;
  TAction* ActionFractal = nullptr;
  TAction* ActionSwirl = nullptr;
  TAction* ActionRipple = nullptr;
  TAction* ActionWater = nullptr;
  TAction* ActionGaussBlur = nullptr;
  TAction* ActionWarp = nullptr;
  TAction* ActionRibbon = nullptr;
  TAction* ActionMoire = nullptr;
  TAction* ActionBlurRadial = nullptr;
  TAction* ActionShake = nullptr;
  TAction* ActionFisheye = nullptr;
  TAction* ActionAntiAlias = nullptr;
  TAction* ActionSphere = nullptr;
  TAction* ActionTwist = nullptr;
  TAction* ActionShadow = nullptr;
  TAction* ActionFigure = nullptr;
  TAction* ActionCylinder = nullptr;
  TAction* ActionTailor = nullptr;
  TAction* ActionLensFire = nullptr;
  TAction* ActionWind = nullptr;
  TAction* ActionTrace = nullptr;
  TAction* ActionMarble = nullptr;
  TAction* ActionWatermark = nullptr;
  TAction* ActionPosterized = nullptr;
  TAction* ActionSoften = nullptr;
  TAction* ActionSharpness = nullptr;
  TAction* ActionEmboss = nullptr;
  TAction* ActionSolorized = nullptr;
  TAction* ActionNoise = nullptr;
  TAction* ActionSplitLight = nullptr;
  TAction* ActionGamma = nullptr;
  TAction* ActionContrast = nullptr;
  TAction* ActionAutoContrast = nullptr;
  TAction* ActionMonochrome = nullptr;
  TAction* ActionAutoColor = nullptr;
  TAction* ActionSaturation = nullptr;
  TAction* ActionInverse = nullptr;
  TAction* ActionGreyScale = nullptr;
  TAction* ActionHalftone = nullptr;
  TAction* ActionSepia = nullptr;
  TAction* ActionColorTone = nullptr;
  TAction* ActionIncrease = nullptr;
  TAction* ActionLightness = nullptr;
  TAction* ActionHLS = nullptr;
  TAction* ActionRGB = nullptr;

  // The main menu.
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* ItemWizard = nullptr;
  TMenuItem* ItemNew = nullptr;
  TMenuItem* ItemOpen = nullptr;
  TMenuItem* ItemSaveProject = nullptr;
  TMenuItem* ItemSaveAs = nullptr;
  TMenuItem* ItemSaveFrame = nullptr;
  TMenuItem* ItemCopy = nullptr;
  TMenuItem* ItemCreateSave = nullptr;
  TMenuItem* ItemProjectOptions = nullptr;
  TMenuItem* ReopenItem = nullptr;
  TMenuItem* ListItem0 = nullptr;
  TMenuItem* ListItem1 = nullptr;
  TMenuItem* ListItem2 = nullptr;
  TMenuItem* ListItem3 = nullptr;
  TMenuItem* ListItem4 = nullptr;
  TMenuItem* ItemExit = nullptr;
  TMenuItem* Edit1 = nullptr;
  TMenuItem* ItemAdd = nullptr;
  TMenuItem* ItemAddDir = nullptr;
  TMenuItem* ItemInsert = nullptr;
  TMenuItem* ItemDelete = nullptr;
  TMenuItem* ItemOptionsAdd = nullptr;
  TMenuItem* ItemRefresh = nullptr;
  TMenuItem* ItemUp = nullptr;
  TMenuItem* ItemDown = nullptr;
  TMenuItem* ItemDelay = nullptr;
  TMenuItem* ItemColor = nullptr;
  TMenuItem* ItemSelAll = nullptr;
  TMenuItem* ItemInsertSound = nullptr;
  TMenuItem* ItemProperties = nullptr;
  TMenuItem* View1 = nullptr;
  TMenuItem* ItemPanels = nullptr;
  TMenuItem* ItemIcons = nullptr;
  TMenuItem* ItemSmallicon = nullptr;
  TMenuItem* ItemList = nullptr;
  TMenuItem* ItemReport = nullptr;
  TMenuItem* ItemHideBanner = nullptr;
  TMenuItem* Effects1 = nullptr;
  TMenuItem* ItemClone = nullptr;
  TMenuItem* ItemEmpty = nullptr;
  TMenuItem* ItemAlpha = nullptr;
  TMenuItem* ItemAddText = nullptr;
  TMenuItem* ItemFly = nullptr;
  TMenuItem* ItemTypeText = nullptr;
  TMenuItem* ItemArtistic = nullptr;
  TMenuItem* ItemDistort = nullptr;
  TMenuItem* ItemStylize = nullptr;
  TMenuItem* ItemMode = nullptr;
  TMenuItem* ItemCustomize = nullptr;
  TMenuItem* ItemCustomizeDistort = nullptr;
  TMenuItem* ItemCustomizeStylize = nullptr;
  TMenuItem* ItemCustomizeMode = nullptr;
  TMenuItem* ItemFlip = nullptr;
  TMenuItem* ItemNormal = nullptr;
  TMenuItem* ItemHorizontal = nullptr;
  TMenuItem* ItemVertical = nullptr;
  TMenuItem* ItemHorizVert = nullptr;
  TMenuItem* Test1 = nullptr;
  TMenuItem* ItemRunAVI = nullptr;
  TMenuItem* ItemRunGIF = nullptr;
  TMenuItem* ItemPause = nullptr;
  TMenuItem* ItemStop = nullptr;
  TMenuItem* Utilities1 = nullptr;
  TMenuItem* ItemEditor = nullptr;
  TMenuItem* ItemCapture = nullptr;
  TMenuItem* ItemAvi = nullptr;
  TMenuItem* ItemMorphing1 = nullptr;
  TMenuItem* ItemMorphing2 = nullptr;
  TMenuItem* ItemEnvir = nullptr;
  TMenuItem* Help1 = nullptr;
  TMenuItem* ItemContent = nullptr;
  TMenuItem* ItemAbout = nullptr;

  // The pop-up menus and the tool buttons' drop-downs.
  TPopupMenu* PopupMenu5 = nullptr;     // frame list
  TMenuItem* ItemAdd2 = nullptr;
  TMenuItem* ItemInsert2 = nullptr;
  TMenuItem* ItemDelete2 = nullptr;
  TMenuItem* ItemRefresh2 = nullptr;
  TMenuItem* ItemUp2 = nullptr;
  TMenuItem* ItemDown2 = nullptr;
  TMenuItem* ItemDelay2 = nullptr;
  TMenuItem* ItemSelectAll2 = nullptr;  // carries the frame optimisation command
  TMenuItem* ItemSelAll2 = nullptr;
  TMenuItem* ItemProperties2 = nullptr;
  TPopupMenu* PopupMenu4 = nullptr;     // preview
  TMenuItem* ItemSaveFrame2 = nullptr;
  TMenuItem* ItemCopy2 = nullptr;
  TPopupMenu* PopupMenu3 = nullptr;     // run button
  TMenuItem* ItemTestAVI = nullptr;
  TMenuItem* ItemTestGIF = nullptr;
  TPopupMenu* PopupMenuAdd = nullptr;
  TMenuItem* ItemAdd3 = nullptr;
  TMenuItem* ItemAddDir2 = nullptr;
  TMenuItem* ItemOptionsAdd2 = nullptr;
  TPopupMenu* PopupMenuView = nullptr;
  TPopupMenu* PopupMenu7 = nullptr;     // text effects
  TMenuItem* ItemAddText2 = nullptr;
  TMenuItem* ItemFly2 = nullptr;
  TMenuItem* ItemType = nullptr;
  TPopupMenu* PopupMenuArtistic = nullptr;
  TPopupMenu* PopupMenuDistort = nullptr;
  TPopupMenu* PopupMenuStylize = nullptr;
  TPopupMenu* PopupMenuMode = nullptr;
  TMenuItem* ItemCustomizeArtistic2 = nullptr;
  TMenuItem* ItemCustomizeDistort2 = nullptr;
  TMenuItem* ItemCustomizeStylize2 = nullptr;
  TMenuItem* ItemCustomizeMode2 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;     // flip
  TMenuItem* ItemNormal2 = nullptr;
  TMenuItem* ItemHorizontal2 = nullptr;
  TMenuItem* ItemVertical2 = nullptr;
  TMenuItem* ItemHorizVert2 = nullptr;

  // Dialogs.
  std::unique_ptr<TSaveDialog> SaveDialog1;    // create: AVI or animated GIF
  std::unique_ptr<TSaveDialog> SaveDialog2;    // save frame
  std::unique_ptr<TSaveDialog> SaveDialog3;    // project; its file name is the project's file
  std::unique_ptr<TOpenDialog> OpenDialog1;    // open project
  std::unique_ptr<TOpenPictureDialog> OpenPictureDialog1;
  std::unique_ptr<TColorDialog> ColorDialog1;
  std::unique_ptr<TFontDialog> FontDialog1;

private:
  void CreateLayout();
  void CreateToolBars();
  void CreateToolButtons();
  void CreateActions();
  void CreateFilterActions();
  void CreateMainMenu();
  void CreatePopupMenus();
  void FillFilterMenus();
  void CreateDialogs();
  void ConnectSettingsCommands();
  void PostStartupMessages();
  // Delay strips and thumbnail images of every cell from the frames now at their positions.
  void RewriteCells();
  // The frame views' design settings and event handlers (frames/MainFrameViews.cpp).
  void CreateFrameViews();
  // One frame placed at index in every column and, in the Panels view, a cell.
  void PlaceFrame(int index, TFrameRecord frame);
  void ConnectAddCommands();
  void ConnectProjectCommands();
  // Selects, focuses and shows the list view's first row and makes its frame current.
  void SelectFirstListItem();
  // The views after the filter driver inserted frames: current becomes the one selected frame.
  void ShowFilterResults(int current);
};

// The main window, set while it exists.
extern TAVIForm* AVIForm;
