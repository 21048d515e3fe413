// The converter's commands on the frame on view: save it as a picture file,
// copy it, or hand it to the main window as a new project frame.
#include "output/FormAVIEditor.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "app/PrivateMessages.h"
#include "output/LargestJpegSide.h"
#include "platform/Bitmap.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Messages.h"

#include <QFile>

#include <algorithm>

namespace {

int LargerSide(const TBitmap& bitmap) { return std::max(bitmap.Width(), bitmap.Height()); }

} // namespace

void TFormAVIEditor::ActionSaveExecute(TObject*)
{
  // While a frame waits the picture on view is another frame's.
  if (!AVIForm || !PictureOnView())
    return;
  // The frame on view when the command came is the one saved, whatever
  // the view shows once the dialogs are answered.
  TBitmap picture;
  picture.Assign(*FFrameBitmap);
  TAVIForm& main = *AVIForm;
  main.FSaveFrameTitle = Txt("SaveFrameTitle").toStdString();
  main.SaveDialog2->SetTitle(QString::fromStdString(main.FSaveFrameTitle));
  main.SaveDialog2->SetFilter(
      Txt(LargerSide(picture) <= kLargestJpegSide ? "SaveFrameFilterJpeg" : "SaveFrameFilterNoJpeg"));
  main.SaveDialog2->SetDefaultExt(QStringLiteral("bmp"));
  if (!main.SaveDialog2->Execute())
    return;
  main.FWorkBitmap->Assign(picture);
  // The converter always asks for the format's options.
  main.SaveWorkBitmapAs(main.SaveDialog2->FileName(), true);
}

void TFormAVIEditor::ActionCopyExecute(TObject*)
{
  if (PictureOnView())
    Clipboard()->Assign(*FFrameBitmap);
}

void TFormAVIEditor::ActionAddToProjectExecute(TObject*)
{
  if (!AVIForm || !PictureOnView())
    return;
  TBitmap picture;
  picture.Assign(*FFrameBitmap);
  TAVIForm& main = *AVIForm;
  if (!CheckWorkFolder(main, this))
    return;
  if (main.FConverterFrameExt.compare(QLatin1String(".jpg"), Qt::CaseInsensitive) == 0 &&
      LargerSide(picture) > kLargestJpegSide)
    main.FConverterFrameExt = QStringLiteral(".png");
  const QString ext = main.FConverterFrameExt;
  QString base = main.FFilmBaseName;
  for (int k = 1; FileExists(main.FWorkFolder + base + ext); ++k)
    base = main.FFilmBaseName + QStringLiteral("_") + QString::number(k);
  main.FConverterFrameFile = main.FWorkFolder + base + ext;
  main.FWorkBitmap->Assign(picture);

  const QString kind = ext.toLower();
  if (kind == QLatin1String(".png")) {
    main.FPngInterlaced = false;
    main.FPngCompression = 9;
    main.FPngTransparentColor = clWhite;
    main.SaveFramePNG(main.FConverterFrameFile, main.FWorkBitmap.get());
  } else if (kind == QLatin1String(".gif")) {
    main.FSaveGifCompression = 0;
    main.FSaveGifTransparent = false;
    main.FSaveGifDither = 0;
    main.FSaveGifBits = 8;
    main.FSaveGifReduction = 7;
    main.ExportFrameGIF(main.FConverterFrameFile, main.FWorkBitmap.get());
  } else if (kind == QLatin1String(".jpg")) {
    main.FJpegQuality = 100;
    main.SaveFrameJPG(main.FConverterFrameFile, main.FWorkBitmap.get());
  } else {
    main.FBmpPixelFormat = pf24bit;
    main.SaveFrameBMP(main.FConverterFrameFile, main.FWorkBitmap.get());
  }
  repaint();
  // The answer says whether the project took the frame: a closing one
  // takes none, and then no file of it is left in the images folder.
  if (SendMessage(main.Handle(), WM_ADDFROMAVIEDITOR, 0, 0) == 0)
    QFile::remove(main.FConverterFrameFile);
}
