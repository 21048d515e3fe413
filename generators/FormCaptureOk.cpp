// OK of the capture settings: the folder first (made when missing), then
// the other values into the main form's capture fields.
#include "generators/FormCapture.h"

#include "app/AVIForm.h"
#include "app/DataFolders.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"

namespace {

// Characters no folder name may hold here ('/' separates the levels).
bool HasForbiddenFolderCharacter(const QString& text)
{
  for (const QChar c : text)
    if (QStringView(u";*?\"<>|").contains(c))
      return true;
  return false;
}

} // namespace

bool TFormCapture::TakeFolder()
{
  const QString text = XPEdit2->Text();
  // A text no folder can have is passed over; the folder stays as it was.
  if (HasForbiddenFolderCharacter(text))
    return true;
  if (!DirectoryExists(text) && !CreateDir(text)) {
    // Nothing is stored and the dialog stays open, so the user can mend
    // the folder instead of losing every other setting.
    ShowMessage(Txt("CaptureFolderFailed").arg(text));
    SetModalResult(mrNone);
    return false;
  }
  // Output names are joined to the folder directly.
  AVIForm->FCaptureFolder = IncludeTrailingPathDelimiter(text);
  return true;
}

void TFormCapture::XiButton1Click(TObject*)
{
  if (!TakeFolder())
    return;
  TAVIForm& main = *AVIForm;
  main.FCaptureLeft = CSpinEditLeft->Value();
  main.FCaptureTop = CSpinEditTop->Value();
  main.FCaptureWidth = CSpinEditWidth->Value();
  main.FCaptureHeight = CSpinEditHeight->Value();
  main.FCaptureManual = !XPCheckBox1->Checked();
  // A name that cannot be part of a file name keeps the previous one.
  const QString name = XPEdit1->Text().trimmed();
  if (IsValidBaseName(name))
    main.FCaptureBaseName = name;
  main.FCaptureCursor = XPCheckBox2->Checked();
  main.FCaptureOutputKind = XPRButton1->Checked() ? 0 : 1;
  main.FCaptureFrameDuration = CSpinEditDuration->Value();
  // A manual capture has no period or frame count to change.
  if (XPCheckBox1->Checked()) {
    main.FCaptureMaxFrames = CSpinEditMaxFrames->Value();
    main.FCapturePeriod = CSpinEditTime->Value();
  }
}
