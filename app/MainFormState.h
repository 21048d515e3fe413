#pragma once

#include "frames/FrameModel.h"
#include "gif/GIFImage.h"
#include "output/AviCompressOptions.h"
#include "platform/Bitmap.h"
#include "platform/CanvasTools.h"
#include "platform/StringList.h"
#include "platform/Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

class THelpViewerProcess;

// The settings, the open project's parameters and the flags that several
// windows share. The main form holds them as a base so that every window
// reaches them as AVIForm->FName. Initialisers give the constructor's start
// values; members stored in the settings file get their built-in default
// from the settings reader (SetSettingsDefaults, over the key table of
// app/SettingsFile.h) right after the registry is read, so a missing
// settings key keeps that default, not the value here.
struct TMainFormState {
  // ---- project parameters -------------------------------------------------
  int FOutputType = 0;                  // 0 AVI project, 1 animated GIF
  int FFrameWidth = 0;                  // canvas size in pixels
  int FFrameHeight = 0;
  bool FAutoSize = false;               // the first added picture sets the size
  int FAviFrameTime = 0;                // ms
  uint16_t FGifDelay = 0;               // ms
  bool FStretchNewFrames = false;
  bool FReplaceFrame = false;           // a filter replaces its source frame
  bool FPanelsView = true;              // thumbnail cells (true) or the list view
  int FListNameMode = 0;                // 0 full path, 1 short path, 2 name only
  bool FAddSound = false;
  QString FWavFile;
  int FWavDurationMs = 0;
  TColor FAviBackColor = 0;
  bool FGifCrop = false;
  bool FGifMerge = false;
  bool FGifInterlaced = false;
  bool FGifOptimize = false;
  int FGifColorMethod = 0;
  int16_t FGifLoopCount = 0;            // 0 = endless
  QString FVersionText;                 // "454rus" / "454", set by the constructor
  GIFOPTIONS FDefaultGifOptions{0, 7, 8, 0, 0, 0xFFFFFF, 0, false};

  // ---- defaults offered to new projects -----------------------------------
  int FRateAvi = 0;
  uint16_t FRateGif = 0;
  int FDefaultFrameWidth = 0;
  int FDefaultFrameHeight = 0;

  // ---- view and colours -----------------------------------------------------
  TColor FPreviewColor = 0;
  TColor FRightPanelColor = 0;
  TColor FLeftScrollBoxColor = 0;
  TColor FFrameListColor = 0;
  bool FBanner = false;
  int FControlBarHeight = 53;
  int FCellWidth = 0;                   // the next six follow the screen's PixelsPerInch
  int FCellHeight = 0;
  int FCellCaptionHeight = 0;
  int FCellLabelHeight = 0;
  int FThumbWidth = 0;
  int FThumbHeight = 0;
  int FMaxPanelFrames = 150;
  int FLoadThreadCount = 0;             // threads that rebuild an opened project's frames; 0 all cores
  int FPreviewLeft = 0;
  int FPreviewTop = 0;
  bool FPreviewDragging = false;
  int FPreviewDragX = 0;
  int FPreviewDragY = 0;

  // ---- folders, base names, viewer programs ---------------------------------
  QString FProgramFolder;               // with a trailing '/'
  QString FWorkFolder;                  // images folder
  QString FSettingsFolder;              // "Error" when it cannot be made
  QString FImagesFolderName;
  QString FSettingsFolderName;
  QString FCaptureFolder;
  QString FConverterFolder;
  QString FCloneBaseName;
  QString FFilmBaseName;
  QString FEmptyFrameBaseName;
  QString FConverterFrameExt;
  QString FGroupFrameExt;
  QString FGifViewerApp;
  QString FAviPlayerApp;
  QString FHelpCommand;                 // the help file the viewer is given
  std::shared_ptr<THelpViewerProcess> FHelpProcess;  // the help viewer started last
  unsigned FHelpExitCode = 0;
  std::unique_ptr<TStringList> FRecentProjects = std::make_unique<TStringList>();
  std::unique_ptr<TBitmap> FBackBitmap; // the pattern picture, made at start-up

  // ---- add options ------------------------------------------------------------
  bool FAddFromFolder = false;
  bool FAddBmp = true;
  bool FAddJpg = true;
  bool FAddPng = true;
  bool FAddGif = true;
  bool FAddIco = true;
  bool FAddJpeg = true;
  bool FAddEmf = false;
  bool FAddWmf = false;
  int FAddSortOrder = 0;                // 0 as received, 1 ascending, 2 descending

  // ---- screen capture ---------------------------------------------------------
  QString FCaptureBaseName;
  int FCapturePeriod = 0;
  int FCaptureFrameDuration = 0;
  int FCaptureWidth = 0;
  int FCaptureHeight = 0;
  int FCaptureLeft = 0;
  int FCaptureTop = 0;
  bool FCaptureCursor = false;
  bool FCaptureManual = false;
  int FCaptureMaxFrames = 0;
  int FCaptureOutputKind = 0;           // 0 AVI, 1 animated GIF
  int FHotKeyModifiers[3] = {1, 1, 1};  // bit 1 Alt, 2 Ctrl, 4 Shift
  char FHotKeyKeys[3] = {'R', 'P', 'F'};
  int FHotKeyIndex = 0;
  unsigned FCaptureRopFlags = 0;

  // ---- text, fade and empty-frame generators ------------------------------------
  QString FRunningText;
  QString FRunningTextBaseName;
  QString FFlyText;
  QString FFlyTextBaseName;
  int FTextFrameCount = 0;
  QString FTypeTextBaseName;
  std::unique_ptr<TFont> FTextFont = std::make_unique<TFont>();  // freed by the close query
  std::unique_ptr<TFont> FTypeTextFont = std::make_unique<TFont>();
  std::unique_ptr<TStringList> FTypeTextLines = std::make_unique<TStringList>();
  bool FTypeTextOptimizeGif = false;
  int FTextStartX = 0;
  int FTextStartY = 0;
  int FTextLeft = 0;
  int FTextTop = 0;
  int FTextAreaWidth = 0;
  int FTextAreaHeight = 0;
  int FTextDirection = 0;               // 0 left to right, 1 right to left, 2 down, 3 up
  QString FAlphaBaseName;
  int FAlphaFrameCount = 0;
  int FAlphaDirection = 0;              // 0 fade in, 1 fade out
  TColor FAlphaBackColor = 0;
  TColor FEmptyFrameColor = 0;
  TColor FEmptyFrameStartColor = 0;
  TColor FEmptyFrameEndColor = 0;
  int FEmptyFrameFormat = 0;            // 0 BMP, 1 JPG, 2 GIF, 3 PNG
  bool FEmptyFrameAutoName = true;
  bool FEmptyFrameGradient = false;
  int FEmptyFrameGradientKind = 0;
  int FEmptyFrameWidth = 0;
  int FEmptyFrameHeight = 0;

  // ---- output options (held while the program runs) -------------------------------
  bool FShowJpgOptions = true;
  bool FShowPngOptions = true;
  bool FShowBmpOptions = true;
  bool FShowGifOptions = true;
  bool FShowAnimGifOptions = true;
  bool FShowAviOptions = true;
  uint8_t FJpegQuality = 100;
  int FPngCompression = 9;
  bool FPngInterlaced = false;
  TColor FPngTransparentColor = clWhite;
  TPixelFormat FBmpPixelFormat = pf24bit;  // the screen's format, set by the constructor
  TPixelFormat FAviPixelFormat = pf24bit;
  TPixelFormat FScreenPixelFormat = pf24bit;
  int FAviBitsPerPixel = 24;
  AVICOMPRESSOPTIONS FAviCompressOptions;
  QString FAviCodecName = QStringLiteral("without compression");
  QString FAviCodecDriver;
  int FAviOptionsWidth = 0;
  int FAviOptionsHeight = 0;
  int FFrameGifBits = 8;
  uint8_t FFrameGifReduction = 7;
  uint8_t FFrameGifDither = 0;
  uint8_t FFrameGifCompression = 0;
  bool FFrameGifTransparent = false;
  TColor FFrameGifTransparentColor = clWhite;
  int FSaveGifBits = 8;
  uint8_t FSaveGifReduction = 7;
  uint8_t FSaveGifDither = 0;
  uint8_t FSaveGifCompression = 0;
  bool FSaveGifTransparent = false;
  std::string FSaveFrameTitle;

  // ---- paint editor -------------------------------------------------------------
  int FMemoryLimit = 0;                 // percent
  bool FMemoryCheck = false;
  bool FWin9x = false;
  int FPenWidth = 1;
  int FShapeKind = 0;
  TColor FDrawColor = 0;
  TColor FGradientStartColor = 0xFFFFFF;
  TColor FGradientEndColor = 0;
  int FGradientKind = 0;
  bool FEffectsOnFrames = true;         // false while the paint editor is open
  int FFilterIndex = 2;
  QString FFilterName = QStringLiteral("AntiAlias");

  // ---- shared flags, hand-over fields, run-time state ---------------------------
  bool FProjectOpen = false;
  bool FChanged = false;
  // What the frame properties dialog's OK chose and which of it to apply;
  // the chosen values stay from one dialog to the next.
  bool FApplyDelay = false;
  bool FApplyLeft = false;
  bool FApplyTop = false;
  bool FApplyWidth = false;
  bool FApplyHeight = false;
  bool FApplyStretch = false;
  uint16_t FChosenGifDelay = 0;
  int FChosenLeft = 0;
  int FChosenTop = 0;
  int FChosenWidth = 0;
  int FChosenHeight = 0;
  bool FChosenStretch = false;
  bool FClosing = false;
  bool FStartWizard = true;
  bool FBatchMode = false; // the command line runs the folder batch: no wizard
  int FWizardCreate = 0;
  QStringList FWizardFiles;
  bool FNewProjectMode = false;
  bool FPlaying = false;
  bool FPaused = false;
  int FPlayIndex = 0;
  unsigned PlaybackTimerId = 0;         // the running playback timer, 0 when none
  unsigned FTimerResolution = 0;
  bool FAddingEmptyFrame = false;
  QString FOutputFileName;
  QString FEffectGifFile;
  QString FMorphGifFile;
  QString FConverterFrameFile;
  QString FTypeTextGifFile;
  QString FSaveFileName;
  std::unique_ptr<TGIFImage> FGifImage = std::make_unique<TGIFImage>();
  std::unique_ptr<TBitmap> FCurrentBitmap = std::make_unique<TBitmap>();
  std::unique_ptr<TBitmap> FWorkBitmap = std::make_unique<TBitmap>();
  std::unique_ptr<TBitmap> FPlayBitmap;  // made by playback
  std::deque<std::string> FFilterNames;
  int FEditorResult = 0;
  int FSetSizeWidth = 0;
  int FSetSizeHeight = 0;
  int FCustomizeCategory = 0;
  int FEffectId = 0;
  int FTwoTrackEffectId = 0;
  int FGroupEffectId = 0;
  int FRgbEffectMode = 0;
  // Filter parameter values, one entry per frame a filter is to make.
  std::deque<int> FEffectParams1;
  std::deque<int> FEffectParams2;
  std::deque<int> FEffectParams3;
  std::deque<int> FEffectParams4;
};
