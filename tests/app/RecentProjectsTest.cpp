/*
 * Checks the list of recently opened projects: how an update reorders it, how the submenu shows
 * it, what a click on an entry does and what a restart brings back. The tests fill FRecentProjects
 * directly or through UpdateRecentProjects and compare it whole through Entries. A click on
 * ReopenItem carries the list into the submenu's items, so it comes before an item is checked or
 * clicked. Message boxes are answered by a DialogScript, queued before the click that raises them.
 */
#include "tests/app/StoredSettingsSupport.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/MessageService.h"
#include "tests/common/TestSupport.h"

namespace {

QStringList Entries(const TAVIForm& form)
{
  QStringList entries;
  for (int i = 0; i < form.FRecentProjects->Count(); ++i)
    entries << form.FRecentProjects->Strings(i);
  return entries;
}

void SetEntries(TAVIForm& form, const QStringList& entries)
{
  form.FRecentProjects->Clear();
  for (const QString& entry : entries)
    form.FRecentProjects->Add(entry);
}

} // namespace

using RecentProjectsTest = StoredSettingsTest;

TEST_F(RecentProjectsTest, AnUpdateMovesTheNameToTheFrontOnce)
{
  struct Case {
    QStringList Before;
    QStringList Names;
    QStringList After;
  };
  const QStringList five = {"A", "B", "C", "D", "E"};
  // An update turns five entries into six: F before A to E gives F, A, B, C, D, E, and G after
  // that pushes E out. Names match without regard to case, Cyrillic letters too, and the newer
  // spelling replaces the older one.
  const Case cases[] = {
      {five, {"C"}, {"C", "A", "B", "D", "E", ""}},
      {five, {"E"}, {"E", "A", "B", "C", "D", "E"}},
      {five, {"F"}, {"F", "A", "B", "C", "D", "E"}},
      {five, {"F", "G"}, {"G", "F", "A", "B", "C", "D"}},
      {{"/p/Proj.mcp", "", "", "", ""}, {"/P/proj.MCP"}, {"/P/proj.MCP", "", "", "", "", ""}},
      {{"", "", "", "", ""}, {"/p/a.mcp", "/p/a.mcp"}, {"/p/a.mcp", "", "", "", "", ""}},
      {{"/p/Ёлка.mcp", "", "", "", ""}, {"/p/ёлка.mcp"}, {"/p/ёлка.mcp", "", "", "", "", ""}},
  };
  TAVIForm& form = Make();
  for (const Case& c : cases) {
    SetEntries(form, c.Before);
    for (const QString& name : c.Names)
      form.UpdateRecentProjects(name);
    EXPECT_EQ(Entries(form), c.After) << c.Names.join(u',').toStdString();
  }
  // No click on ReopenItem came before this; the updates alone must leave the first item enabled.
  EXPECT_TRUE(form.ListItem0->Enabled());
}

TEST_F(RecentProjectsTest, TheSubmenuShowsTheEntriesUpToTheFirstEmptyOne)
{
  TAVIForm& form = Make();
  form.ReopenItem->Click();
  EXPECT_EQ(form.ListItem0->Caption(), "(empty)");
  EXPECT_FALSE(form.ListItem0->Enabled());
  for (TMenuItem* item : {form.ListItem1, form.ListItem2, form.ListItem3, form.ListItem4})
    EXPECT_FALSE(item->Visible());

  // The gap at index 2 ends the submenu, so /p/d.mcp behind it stays hidden.
  SetEntries(form, {"/p/a.mcp", "/p/b.mcp", "", "/p/d.mcp", ""});
  form.ReopenItem->Click();
  EXPECT_EQ(form.ListItem0->Caption(), "&1 /p/a.mcp");
  EXPECT_EQ(form.ListItem1->Caption(), "&2 /p/b.mcp");
  EXPECT_TRUE(form.ListItem1->Visible());
  EXPECT_FALSE(form.ListItem2->Visible());
  EXPECT_FALSE(form.ListItem3->Visible());
}

TEST_F(RecentProjectsTest, AMissingFileIsReportedAndKept)
{
  TAVIForm& form = Make();
  const QString missing = TestTempDir() + QStringLiteral("/gone.mcp");
  SetEntries(form, {"/p/a.mcp", missing, "", "", ""});
  form.ReopenItem->Click();
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  form.ListItem1->Click();
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Не найден файл: " + missing);
  EXPECT_EQ(script.Log()[0].Caption, "Ошибка");
  EXPECT_EQ(script.Log()[0].Icon, static_cast<int>(MB_ICONERROR));
  EXPECT_EQ(Entries(form), QStringList({"/p/a.mcp", missing, "", "", ""}));
}

TEST_F(RecentProjectsTest, ReopeningAsksTheSaveQuestionFirst)
{
  TAVIForm& form = Make();
  const QString project = TestTempDir() + QStringLiteral("/there.mcp");
  // The file has to exist, or the click would end in the missing-file message.
  WriteFileBytes(project, "[Parameters]\r\nNumber_frames=0\r\n");
  SetEntries(form, {"/p/a.mcp", project, "", "", ""});
  form.ReopenItem->Click();
  // The enabled save action marks unsaved changes, which makes the click ask.
  form.ActionSaveProject->SetEnabled(true);
  {
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDCANCEL));
    form.ListItem1->Click();
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text, "Сохранить изменения в проекте?");
    EXPECT_EQ(Entries(form), QStringList({"/p/a.mcp", project, "", "", ""}));
  }
  {
    // No goes on without saving, and the opened project moves from second place to the front.
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDNO));
    form.ListItem1->Click();
    EXPECT_EQ(Entries(form), QStringList({project, "/p/a.mcp", "", "", "", ""}));
  }
}

TEST_F(RecentProjectsTest, TheListSurvivesARestartWithTheKey)
{
  // Without the key the close writes nothing, and the second form would start with empty entries.
  CreateRegistryKey(RegistryKeyPath());
  TAVIForm& first = Make();
  for (const char* name : {"/p/1.mcp", "/p/2.mcp", "/p/3.mcp", "/p/4.mcp", "/p/5.mcp", "/p/6.mcp"})
    first.UpdateRecentProjects(QString::fromLatin1(name));
  bool canClose = false;
  first.FormCloseQuery(nullptr, canClose);
  ASSERT_TRUE(canClose);
  TAVIForm& second = Make();
  // Six names went in and five come back, newest first, so /p/1.mcp is gone.
  EXPECT_EQ(Entries(second), QStringList({"/p/6.mcp", "/p/5.mcp", "/p/4.mcp", "/p/3.mcp", "/p/2.mcp"}));
  EXPECT_TRUE(second.ListItem0->Enabled());
}
