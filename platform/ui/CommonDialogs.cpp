#include "platform/ui/CommonDialogs.h"

#include "platform/ui/DialogScript.h"
#include "platform/Texts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace {

QWidget* ParentFor(QWidget* owner) { return owner ? owner->window() : QApplication::activeWindow(); }

std::optional<DialogAnswer> Scripted(DialogKind kind, const QString& caption, DialogAnswer::Kind answerKind)
{
  DialogRecord record;
  record.Kind = kind;
  record.Caption = caption;
  std::optional<DialogAnswer> answer = DialogScript::Take(record, {answerKind, DialogAnswer::Kind::Cancel});
  if (!answer || answer->AnswerKind() == DialogAnswer::Kind::Cancel)
    return std::nullopt;
  return answer;
}

} // namespace

bool TColorDialog::Execute()
{
  if (DialogScript::Scripted()) {
    const auto answer = Scripted(DialogKind::Color, Txt("DlgColorTitle"), DialogAnswer::Kind::Color);
    if (answer)
      FColor = answer->ColorValue() & 0xFFFFFF;
    return answer.has_value();
  }
  const QColor initial(GetRValue(FColor), GetGValue(FColor), GetBValue(FColor));
  const QColor chosen = QColorDialog::getColor(initial, ParentFor(FOwner), Txt("DlgColorTitle"));
  if (!chosen.isValid())
    return false;
  FColor = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

bool TFontDialog::Execute()
{
  if (DialogScript::Scripted()) {
    const auto answer = Scripted(DialogKind::Font, Txt("DlgFontTitle"), DialogAnswer::Kind::Font);
    if (answer) {
      FFont = answer->FontValue();
      FColor = answer->ColorValue();
    }
    return answer.has_value();
  }
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, FFont, ParentFor(FOwner), Txt("DlgFontTitle"));
  if (ok)
    FFont = chosen;
  return ok;
}

QString BrowseForFolder(const QString& title, const QString& startFolder)
{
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
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder,
                                           QFileDialog::ShowDirsOnly);
}
