// The empty-frame dialog's OK: the settings written back, then the frame
// written under a generated or a chosen name.
#include "generators/FormEmptyFrame.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "generators/EmptyFrameFile.h"
#include "generators/GeneratedFiles.h"
#include "output/LargestJpegSide.h"
#include "platform/Edition.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"

#include <algorithm>

void TFormEmptyFrame::XiButton1Click(TObject*)
{
  TAVIForm& main = *AVIForm;
  main.FEmptyFrameStartColor = Panel2->Color();
  main.FEmptyFrameEndColor = Panel5->Color();
  main.FEmptyFrameGradientKind = ComboBox2->ItemIndex();
  // The size of the frame that is written: the boxes' values, unless a size
  // could not be had and the preview kept the last one.
  main.FEmptyFrameWidth = FEmptyBitmap->Width();
  main.FEmptyFrameHeight = FEmptyBitmap->Height();
  main.FEmptyFrameColor = Panel4->Color();
  main.FEmptyFrameAutoName = XPCheckBox1->Checked();
  main.FEmptyFrameGradient = XPCheckBox2->Checked();
  main.FEmptyFrameFormat = ComboBox1->ItemIndex();
  main.FWorkBitmap->Assign(*FEmptyBitmap);
  if (XPCheckBox1->Checked())
    WriteGeneratedName();
  else
    WriteChosenName();
}

void TFormEmptyFrame::WriteGeneratedName()
{
  TAVIForm& main = *AVIForm;
  // The command adds FSaveFileName whenever the dialog ends with OK: a
  // cancelled folder choice keeps the dialog open instead.
  if (!CheckWorkFolder(main, this)) {
    SetModalResult(mrNone);
    return;
  }
  const int largerSide = std::max(FEmptyBitmap->Width(), FEmptyBitmap->Height());
  // The English edition writes large frames as PNG, which has no side limit.
  if (IsEnglishEdition() && main.FEmptyFrameFormat == efJpg && largerSide > kLargestJpegSide)
    main.FEmptyFrameFormat = efPng;
  const QString path =
      FirstFreeFileName(main.FWorkFolder, main.FEmptyFrameBaseName, EmptyFrameExtension(main.FEmptyFrameFormat));
  try {
    WriteEmptyFrameFile(main, main.FEmptyFrameFormat, path);
  } catch (...) {
    ShowMessage(Txt("EmptyWriteFailed"));
    SetModalResult(mrCancel);
    return;
  }
  main.FSaveFileName = path;
}

void TFormEmptyFrame::WriteChosenName()
{
  TAVIForm& main = *AVIForm;
  TSaveDialog& dialog = *main.SaveDialog2;
  main.FSaveFrameTitle = Txt("EmptySaveTitle").toStdString();
  dialog.SetTitle(QString::fromStdString(main.FSaveFrameTitle));
  const int largerSide = std::max(FEmptyBitmap->Width(), FEmptyBitmap->Height());
  dialog.SetFilter(largerSide <= kLargestJpegSide ? QStringLiteral("Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|"
                                                                  "JPEG Image(*.jpg)|*.jpg|"
                                                                  "Portable Network Graphics(*.png)|*.png")
                                                 : QStringLiteral("Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|"
                                                                  "Portable Network Graphics(*.png)|*.png"));
  dialog.SetDefaultExt(QStringLiteral("bmp"));
  if (!dialog.Execute()) {
    SetModalResult(mrNone);
    return;
  }
  const QString path = dialog.FileName();
  const int format = EmptyFrameFormatOfExtension(ExtractFileExt(path));
  // A name no writer takes would add a file that was never written.
  if (format < 0) {
    Application->MessageBox(Txt("EmptyUnsupportedFormat"), Txt("DlgError"), MB_OK | MB_ICONERROR);
    SetModalResult(mrNone);
    return;
  }
  try {
    WriteEmptyFrameFile(main, format, path);
  } catch (const EFCreateError&) {
    ShowMessage(Txt("EmptyCreateFailed"));
    SetModalResult(mrNone);
    return;
  } catch (...) {
    // Any other failure keeps the dialog open as well, after the error box.
    SetModalResult(mrNone);
    Application->HandleException(this);
    return;
  }
  main.FSaveFileName = path;
}
