// The create command: the output file dialog (AVI or animated GIF by its
// filter), the options dialog of that format, the file written, the done
// dialog; and the dialog's show and type-change handlers.
#include "app/AVIForm.h"

#include "app/CloseRequest.h"
#include "output/AniGIFForm.h"
#include "output/AviOptionsForm.h"
#include "output/CodecChoice.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "output/OutputBusy.h"
#include "output/SaveGifFile.h"
#include "platform/Exceptions.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FileDialogs.h"


namespace {

constexpr int kAviFilter = 1;

void Refresh(TAVIForm& form)
{
  form.PaintBox1->Refresh();
  form.repaint();
}

// Runs the AVI branch; false when the options dialog was not confirmed (the
// command then ends at once).
bool CreateAvi(TAVIForm& form)
{
  ResetCodecForSize(form, form.FFrameWidth, form.FFrameHeight);
  if (form.FShowAviOptions) {
    form.FChanged = false;
    TAviOptionsForm dialog(nullptr, form, *form.ColorDialog1);
    if (dialog.ShowModal() != mrOk)
      return false;
  }
  form.repaint();
  const QString result = form.WriteAviFile(form.FOutputFileName);
  form.StatusBar1->Refresh();
  if (result == QLatin1String("Success"))
    ShowDoneDialog(form);
  // The AVI options are not part of a GIF project.
  if (form.FOutputType == 1)
    form.FChanged = false;
  return true;
}

// Runs the GIF branch; false when the options dialog was not confirmed.
bool CreateGif(TAVIForm& form)
{
  form.FChanged = false;
  if (form.FShowAnimGifOptions) {
    TAniGIFForm dialog(nullptr, form);
    if (dialog.ShowModal() != mrOk) {
      form.EmptyGifImage();
      return false;
    }
  }
  bool written = false;
  try {
    // Not built (the window is closing): no file, and no done dialog.
    if (form.BuildGifImage(form.FGifOptimize, form.FGifCrop, form.FGifMerge, form.FGifInterlaced, true)) {
      // A large file takes seconds: the window repaints after each frame,
      // and a close meanwhile (it waits for the save) stops the save there,
      // leaving the file that was there as it was.
      TOutputBusy busy(form, 0);
      written =
          SaveGifFile(*form.FGifImage, form.FOutputFileName, [&form] { return CloseRequestedAfterMessages(form); });
    }
  } catch (...) {
    // Shown as any failure is; the command still ends in order below.
    Application->HandleException();
  }
  form.StatusBar1->Refresh();
  form.EmptyGifImage();
  if (written)
    ShowDoneDialog(form);
  // The GIF options are not part of an AVI project.
  if (form.FOutputType == 0)
    form.FChanged = false;
  return true;
}

} // namespace

void TAVIForm::EmptyGifImage()
{
  if (FGifImage)
    FGifImage->Clear();
  FGifImage = std::make_unique<TGIFImage>();
}

void CreateAndSave(TAVIForm* form)
{
  TAVIForm& f = *form;
  f.SaveDialog1->OnShow = [&f](TObject* Sender) { f.SaveDialog1Show(Sender); };
  f.SaveDialog1->OnTypeChange = [&f](TObject* Sender) { f.SaveDialog1TypeChange(Sender); };
  const bool modified = f.ActionSaveProject->Enabled();
  const bool chosen = f.SaveDialog1->Execute();
  f.FCreateDialogEdit = nullptr;
  if (!chosen) {
    Refresh(f);
    return;
  }
  f.FOutputFileName = f.SaveDialog1->FileName();
  f.repaint();
  f.FSaveFileName = ExtractFileName(f.FOutputFileName);
  // The name the user typed says the format before the filter does: "x.gif"
  // is a GIF whatever type the box shows.
  const bool went = OutputIsGif(f.FOutputFileName, f.SaveDialog1->FilterIndex()) ? CreateGif(f) : CreateAvi(f);
  if (!went)
    return;
  f.ActionSaveProject->SetEnabled(modified || f.FChanged);
  f.FChanged = false;
  Refresh(f);
}

void TAVIForm::SaveDialog1Show(TObject* Sender)
{
  FCreateDialogFileName.clear();
  // The create command's dialog, known by its title.
  auto* dialog = dynamic_cast<TOpenDialog*>(Sender);
  FCreateDialogEdit = dialog && dialog->Title() == Txt("MainSaveDialog1Title") ? dialog : nullptr;
}

void TAVIForm::SaveDialog1TypeChange(TObject*)
{
  if (!FCreateDialogEdit)
    return;
  FCreateDialogFileName = FCreateDialogEdit->EditText();
  if (FCreateDialogFileName.isEmpty())
    return;
  FCreateDialogFileName = WithOutputExtension(FCreateDialogFileName, FCreateDialogEdit->FilterIndex());
  FCreateDialogEdit->SetEditText(FCreateDialogFileName);
}

QString WithOutputExtension(const QString& name, int filterIndex)
{
  // The whole extension goes, however long: "x.jpeg" becomes "x.avi".
  QString result = name;
  const QString ext = ExtractFileExt(result);
  if (!ext.isEmpty())
    result.chop(ext.size());
  return result + (filterIndex == kAviFilter ? QStringLiteral(".avi") : QStringLiteral(".gif"));
}

bool OutputIsGif(const QString& path, int filterIndex)
{
  const QString ext = ExtractFileExt(path);
  if (ext.compare(QLatin1String(".gif"), Qt::CaseInsensitive) == 0)
    return true;
  if (ext.compare(QLatin1String(".avi"), Qt::CaseInsensitive) == 0)
    return false;
  return filterIndex != kAviFilter;
}
