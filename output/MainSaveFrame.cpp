// The save-frame command, the shared save dialog's show and type-change
// handlers, and the frame GIF options command's dialog.
#include "app/AVIForm.h"

#include "output/BMPForm.h"
#include "output/FormAviToGif.h"
#include "output/GifOptionForm.h"
#include "output/JPGForm.h"
#include "output/LargestJpegSide.h"
#include "output/PNGForm.h"
#include "platform/Edition.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

namespace {

// Runs a one-use option dialog; true when it ended with OK.
template <class Dialog> bool RunOptionDialog(TAVIForm& form)
{
  Dialog dialog(nullptr, form);
  return dialog.ShowModal() == mrOk;
}

} // namespace

void TAVIForm::ConnectSaveFrameCommands()
{
  ActionSaveFrame->OnExecute = [this](TObject* Sender) { ActionSaveFrameExecute(Sender); };
  SaveDialog2->OnShow = [this](TObject* Sender) { SaveDialog2Show(Sender); };
  SaveDialog2->OnTypeChange = [this](TObject* Sender) { SaveDialog2TypeChange(Sender); };
}

void TAVIForm::ActionSaveFrameExecute(TObject*)
{
  if (FSelection.empty()) {
    ActionUp->SetEnabled(false);
    ActionDown->SetEnabled(false);
    UpdateActions(false);
    return;
  }
  FSaveFrameTitle = Txt("SaveFrameTitle").toStdString();
  SaveDialog2->SetTitle(QString::fromStdString(FSaveFrameTitle));
  // The size limit acts only here: a typed ".jpg" name is saved as JPEG at any size.
  const int side = std::max(FCurrentBitmap->Width(), FCurrentBitmap->Height());
  SaveDialog2->SetFilter(Txt(side <= kLargestJpegSide ? "SaveFrameFilterJpeg" : "SaveFrameFilterNoJpeg"));
  SaveDialog2->SetDefaultExt(QStringLiteral("bmp"));
  if (!SaveDialog2->Execute())
    return;
  FWorkBitmap->Assign(*FCurrentBitmap);
  SaveWorkBitmapAs(SaveDialog2->FileName());
}

bool TAVIForm::SaveWorkBitmapAs(const QString& path, bool alwaysAsk)
{
  FSaveFileName = ExtractFileName(path);
  const QString ext = ExtractFileExt(path).toLower();
  if (ext == QLatin1String(".png")) {
    if ((alwaysAsk || FShowPngOptions) && !RunOptionDialog<TPNGForm>(*this))
      return false;
    SaveFramePNG(path, FWorkBitmap.get());
  } else if (ext == QLatin1String(".gif")) {
    if ((alwaysAsk || FShowGifOptions) && !RunOptionDialog<TFormAviToGif>(*this))
      return false;
    ExportFrameGIF(path, FWorkBitmap.get());
  } else if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
    if ((alwaysAsk || FShowJpgOptions) && !RunOptionDialog<TJPGForm>(*this))
      return false;
    SaveFrameJPG(path, FWorkBitmap.get());
  } else if (ext == QLatin1String(".bmp")) {
    if ((alwaysAsk || FShowBmpOptions) && !RunOptionDialog<TBMPForm>(*this))
      return false;
    SaveFrameBMP(path, FWorkBitmap.get());
  } else {
    // A name the writers cannot serve is said so rather than dropped.
    QString text = Txt("AddUnsupportedFormat");
    if (text.contains(QLatin1String("%1")))
      text = text.arg(FSaveFileName);
    Application->MessageBox(text, Txt("DlgError"), MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

void TAVIForm::SaveDialog2Show(TObject* Sender)
{
  FFrameDialogFileName.clear();
  // The dialog of the running save-frame command, known by its title.
  auto* dialog = dynamic_cast<TOpenDialog*>(Sender);
  FFrameDialogEdit = dialog && dialog->Title() == QString::fromStdString(FSaveFrameTitle) ? dialog : nullptr;
}

void TAVIForm::SaveDialog2TypeChange(TObject*)
{
  if (!FFrameDialogEdit)
    return;
  FFrameDialogFileName = FFrameDialogEdit->EditText();
  if (FFrameDialogFileName.isEmpty())
    return;
  const QString ext = ExtractFileExt(FFrameDialogFileName);
  if (!ext.isEmpty())
    FFrameDialogFileName.chop(ext.size());
  const bool withJpeg = FFrameDialogEdit->Filter().contains(QLatin1String("*.jpg"));
  const int index = FFrameDialogEdit->FilterIndex();
  static const char* const jpegList[] = {".bmp", ".gif", ".jpg", ".png"};
  static const char* const shortList[] = {".bmp", ".gif", ".png"};
  QString newExt = QStringLiteral(".bmp");
  if (withJpeg && index >= 1 && index <= 4)
    newExt = QLatin1String(jpegList[index - 1]);
  else if (!withJpeg && index >= 1 && index <= 3)
    newExt = QLatin1String(shortList[index - 1]);
  // Under the paint editor's own title the bitmap entry leaves the name
  // bare; the default extension completes it on confirming.
  const bool bareBitmap = index == 1 && !IsEnglishEdition() && FSaveFrameTitle != Txt("SaveFrameTitle").toStdString();
  if (!bareBitmap)
    FFrameDialogFileName += newExt;
  FFrameDialogEdit->SetEditText(FFrameDialogFileName);
}

void TAVIForm::EditFrameGifOptions()
{
  if (FSelection.empty())
    return;
  FChanged = false;
  FWorkBitmap->Assign(*FSourceBitmaps[FSelection.front()]->Picture());
  bool ok = false;
  {
    TGifOptionForm dialog(nullptr, *this);
    ok = dialog.ShowModal() == mrOk;
  }
  if (ok && FChanged)
    ActionSaveProject->SetEnabled(true);
}
