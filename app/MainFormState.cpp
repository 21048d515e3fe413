// The built-in values the main window starts with: the panel geometry,
// the folders, the pattern picture, the cursors, the window state and the
// save defaults.
#include "app/AVIForm.h"

#include "app/DataFolders.h"
#include "app/HelpViewer.h"
#include "app/ProgramCursors.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/Paths.h"
#include "platform/ui/Screen.h"

#include <QCoreApplication>

#include <exception>

namespace {
// The pattern picture used when "back.bmp" cannot be had.
void MakeRedPattern(TBitmap& bitmap)
{
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(60, 60);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(Rect(0, 0, 60, 60));
}
} // namespace

void TAVIForm::SetPanelGeometry()
{
  // Cells and thumbnails grow with the screen in whole steps of 96 dpi.
  const int k = PixelsPerInch() / 96;
  FCellWidth = 170 * k;
  FCellHeight = 150 * k;
  FCellCaptionHeight = 20 * k;
  FCellLabelHeight = 20 * k;
  FThumbWidth = 170 * k - 2 * k;
  FThumbHeight = 150 * k - 20 * k - 20 * k - 2 * k;
  ScrollBox2->SetWidth(170 * k + 28 * k);
  ScrollBox2->VertScrollBar()->SetIncrement(FCellHeight + 4);
}

void TAVIForm::SetProgramFolders()
{
  FSettingsFolderName = QStringLiteral("Settings");
  FImagesFolderName = QStringLiteral("Images");
  FProgramFolder = IncludeTrailingPathDelimiter(QCoreApplication::applicationDirPath());
  // The help file is handed to the viewer as one argument, so it needs no
  // separating blank in front.
  FHelpCommand = HelpFilePath(FProgramFolder);
}

void TAVIForm::LoadBackBitmap()
{
  FBackBitmap = std::make_unique<TBitmap>();
  const QString path = FProgramFolder + QStringLiteral("back.bmp");
  bool loaded = false;
  if (FileExists(path)) {
    // Whatever goes wrong with the file, the red pattern stands in, silently.
    try {
      FBackBitmap->LoadFromFile(path);
      FBackBitmap->SetPixelFormat(pf24bit);
      loaded = !FBackBitmap->Empty();
    } catch (const std::exception&) {
      loaded = false;
    }
  }
  if (!loaded) {
    FBackBitmap = std::make_unique<TBitmap>();
    MakeRedPattern(*FBackBitmap);
  }
}

void TAVIForm::LoadProgramCursors()
{
  if (!Screen)
    return;
  for (int id = 1; id <= ProgramCursorCount; ++id)
    Screen->SetCursorImage(id, MakeProgramCursor(id));
}

void TAVIForm::ApplyStartupWindowState()
{
  // A screen without room for the window and a margin gets it maximised.
  const int m = PixelsPerInch() * 40 / 96;
  const int screenWidth = Screen ? Screen->Width() : 0;
  const int screenHeight = Screen ? Screen->Height() : 0;
  if (Width() < screenWidth - m && Height() < screenHeight - m)
    SetWindowState(wsNormal);
  else
    SetWindowState(wsMaximized);
}

void TAVIForm::SetSaveDefaults()
{
  FPngTransparentColor = clWhite;
  FPngInterlaced = false;
  FPngCompression = 9;
  FJpegQuality = 100;
  FFrameGifCompression = 0;  // LZW
  FFrameGifTransparent = false;
  FFrameGifDither = 0;       // nearest colour
  FFrameGifBits = 8;
  FFrameGifReduction = 7;    // quantize
  FFrameGifTransparentColor = clWhite;
  FGifInterlaced = false;
  FGifMerge = false;
  FGifCrop = false;
  FGifOptimize = false;
  FGifLoopCount = 0;
}

QString TAVIForm::HotKeyText(int index) const { return ::HotKeyText(FHotKeyModifiers[index], FHotKeyKeys[index]); }
