// The recent-project list of the File menu's "reopen" submenu.
#include "app/AVIForm.h"

#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/Texts.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MessageService.h"

namespace {
// Entries shown and stored; a sixth may stand hidden until the next update.
constexpr int kRecentShown = 5;
} // namespace

// Puts FileName at the front and drops its older entry. With A B C D E stored, adding C gives C A
// B C D E, and removing the second C leaves C A B D E and a blank.
void TAVIForm::UpdateRecentProjects(const QString& FileName)
{
  ListItem0->SetEnabled(true);
  if (FRecentProjects->Count() > kRecentShown)
    FRecentProjects->Delete(kRecentShown);
  FRecentProjects->Insert(0, FileName);
  // One earlier occurrence at most; the list keeps its length.
  for (int i = 1; i < kRecentShown && i < FRecentProjects->Count(); ++i) {
    // The comparison ignores case, so the same path in other capitals counts as a repeat.
    if (AnsiSameText(FRecentProjects->Strings(i), FileName)) {
      FRecentProjects->Delete(i);
      FRecentProjects->Add(QString());
    }
  }
}

void TAVIForm::ReopenItemClick(TObject*)
{
  // Entry i belongs to the item i places after ListItem0, so the five must stay adjacent.
  const int first = ListItem0->MenuIndex();
  for (int i = 0; i < kRecentShown && i < FRecentProjects->Count(); ++i) {
    const QString& name = FRecentProjects->Strings(i);
    if (name.isEmpty())
      break;
    TMenuItem* item = ReopenItem->Items(first + i);
    item->SetVisible(true);
    item->SetCaption(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
  }
}

void TAVIForm::ListItem0Click(TObject* Sender)
{
  const auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item)
    return;
  const int index = item->MenuIndex() - ListItem0->MenuIndex();
  if (index < 0 || index >= FRecentProjects->Count() || FRecentProjects->Strings(index).isEmpty())
    return;
  // A copy, so the name stays valid if the list changes during the calls below.
  const QString name = FRecentProjects->Strings(index);
  // Checked before the save question, so a missing file never prompts the user about the open
  // project.
  if (!FileExists(name)) {
    Application->MessageBox(Txt("RecentFileNotFound").arg(name), Txt("DlgError"), MB_OK | MB_ICONERROR);
    return;
  }
  if (!QuerySaveChanges())
    return;
  LoadProject(name);
}
