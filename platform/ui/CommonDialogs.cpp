/*
 * Runs the colour, font and folder dialogs modally and hands back what the user chose. Each first
 * asks DialogScript whether answers are scripted; if so, the answer is taken from there and the Qt
 * dialog is not opened. Otherwise the dialog runs, and the stored colour or font is replaced only
 * when it is accepted.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/FontDialog.h"
#include "platform/Texts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

namespace {

// A dialog opens over the window that asked for it: the dialog the user
// works in (a text generator asking for a font), not the main window that
// owns the dialog object; over the owner's window when none is active.
QWidget* ParentFor(QWidget* owner)
{
  if (QWidget* modal = QApplication::activeModalWidget())
    return modal;
  if (QWidget* active = QApplication::activeWindow())
    return active;
  return owner ? owner->window() : nullptr;
}

std::optional<DialogAnswer> Scripted(DialogKind kind, const QString& caption, DialogAnswer::Kind answerKind)
{
  DialogRecord record;
  record.Kind = kind;
  record.Caption = caption;
  std::optional<DialogAnswer> answer = DialogScript::Take(record, {answerKind, DialogAnswer::Kind::Cancel});
  // No answer and a cancel are one case to the callers, so they need only test whether there is a
  // value.
  if (!answer || answer->AnswerKind() == DialogAnswer::Kind::Cancel)
    return std::nullopt;
  return answer;
}

} // namespace

bool TColorDialog::Execute()
{
  if (DialogScript::Scripted()) {
    const auto answer = Scripted(DialogKind::Color, Txt("DlgColorTitle"), DialogAnswer::Kind::Color);
    // Only the low 24 bits are kept, so 0x02FF8040 becomes 0xFF8040.
    if (answer)
      FColor = answer->ColorValue() & 0xFFFFFF;
    return answer.has_value();
  }
  const QColor initial(GetRValue(FColor), GetGValue(FColor), GetBValue(FColor));
  const QColor chosen = QColorDialog::getColor(initial, ParentFor(FOwner), Txt("DlgColorTitle"));
  // getColor returns an invalid colour when the dialog is cancelled; FColor then stays as it was.
  if (!chosen.isValid())
    return false;
  FColor = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

TFontDialog::TFontDialog(QWidget* owner) : FOwner(owner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
  const bool effects = FOptions.count(fdEffects) > 0;
  if (DialogScript::Scripted()) {
    const auto answer = Scripted(DialogKind::Font, Txt("DlgFontTitle"), DialogAnswer::Kind::Font);
    if (answer) {
      FontFromQt(*FFont, answer->FontValue());
      if (effects)
        FFont->SetColor(answer->ColorValue() & 0xFFFFFF);
    }
    return answer.has_value();
  }
  // The dialog works on copies, so a cancel leaves FFont unchanged. Without fdEffects it gets no
  // colour to edit, and the font's own colour is written back below.
  QFont chosen = FontToQt(*FFont);
  TColor colour = FFont->Color();
  if (!RunFontDialog(ParentFor(FOwner), chosen, effects ? &colour : nullptr, FOptions.count(fdTrueTypeOnly) > 0))
    return false;
  FontFromQt(*FFont, chosen);
  FFont->SetColor(colour);
  return true;
}

QString BrowseForFolder(const QString& title, const QString& startFolder)
{
  // An empty path stands for a cancel, whether the answer is scripted or the user's.
  if (DialogScript::Scripted()) {
    DialogRecord record;
    record.Kind = DialogKind::Folder;
    record.Caption = title;
    record.InitialDir = startFolder;
    const auto answer = DialogScript::Take(record, {DialogAnswer::Kind::Folder, DialogAnswer::Kind::Cancel});
    if (!answer || answer->AnswerKind() == DialogAnswer::Kind::Cancel)
      return QString();
    return answer->Path();
  }
  QFileDialog dialog(QApplication::activeWindow(), title, startFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  FitFileDialogColumns(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return QString();
  // value(0) gives an empty string, not a failure, if nothing is selected.
  return dialog.selectedFiles().value(0);
}
