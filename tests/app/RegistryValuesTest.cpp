/*
 * Checks how the main window's settings reach the registry store and come back: defaults, a full
 * round trip, repair of the window placement, and refused or damaged values. RegistryValues() is
 * the table behind it, whose rows carry a name, a getter and a default; tests walk it or pick a
 * row by name. The form reads the store while it is made, so a test writes the store first, calls
 * Make and then looks at the form's members.
 */
#include "tests/app/StoredSettingsSupport.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ToolBars.h"
#include "tests/common/TestSupport.h"

#include <QDir>

#include <climits>
#include <vector>

namespace {

// An unknown name throws, so a misspelt one fails the test instead of comparing the wrong row. The
// reference points into what RegistryValues() hands out, so that must be a lasting table and not a
// temporary.
const RegistryValue& Row(const QString& name)
{
  for (const RegistryValue& value : RegistryValues())
    if (value.Name == name)
      return value;
  throw std::logic_error("no such value");
}

// What the reader made of a value. The writer stores the control bar's
// height, which before a project is open shows one row; the reader sets
// the member the layout uses.
QVariant Taken(const RegistryValue& row, TAVIForm& form)
{
  return row.Name == "ControlHeight" ? QVariant(form.FControlBarHeight) : row.Get(form);
}

// These five are repaired against the screen when read, so a round trip cannot expect them back
// unchanged.
bool IsPlacement(const RegistryValue& value)
{
  return QStringList({"Left", "Right", "Top", "Bottom", "WindowState"}).contains(value.Name);
}

// The key with the given value lines, as the store keeps them.
void StoreKey(const QByteArray& lines)
{
  // QFile does not create missing folders. Opening with WriteOnly then empties an existing store,
  // so each call replaces the lines of the one before.
  QDir().mkpath(QFileInfo(RegistryFileName()).path());
  QFile file(RegistryFileName());
  // A failed ASSERT_TRUE leaves this helper only; the calling test runs on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[" + RegistryKeyPath().toUtf8() + "]\r\n" + lines);
}

} // namespace

using RegistryValuesTest = StoredSettingsTest;

TEST_F(RegistryValuesTest, WithoutTheKeyDefaultsHoldAndNothingIsWrittenAtClose)
{
  TAVIForm& form = Make();
  for (int i = 0; i < form.ActionListProperties->ActionCount(); ++i)
    EXPECT_TRUE(form.ActionListProperties->Actions(i)->Visible());
  ASSERT_EQ(form.FRecentProjects->Count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(form.FRecentProjects->Strings(i).isEmpty());
  // Gives the close a value that differs from its default, so the absent file below is due to the
  // absent key and not to unchanged settings.
  form.UpdateRecentProjects(QStringLiteral("/somewhere/a.mcp"));
  bool canClose = false;
  form.FormCloseQuery(nullptr, canClose);
  EXPECT_TRUE(canClose);
  EXPECT_FALSE(QFile::exists(RegistryFileName()));
}

TEST_F(RegistryValuesTest, EveryValueRoundTripsThroughTheKey)
{
  // The key has to be there first, because saving without it writes nothing.
  CreateRegistryKey(RegistryKeyPath());
  TAVIForm& first = Make();
  // With a project open every bar shows and the control bar has both rows.
  for (TToolBar* bar : {first.ToolBarCreate, first.ToolBarPlay, first.ToolBarFrame, first.ToolBarTools,
                        first.ToolBarEdit, first.ToolBarView, first.ToolBarEffect})
    bar->Show();
  // From here on the members get values other than the defaults, so that a value the reader skips
  // shows up as a difference.
  first.FStartWizard = false;
  first.PanelLeft->SetWidth(250);
  // Column c takes widths[c - 1], so column 2 becomes 200; column 0 is left as it is.
  const int widths[] = {50, 200, 60, 100};
  for (int c = 1; c <= 4; ++c)
    first.ListView1->Columns()->Items(c)->SetWidth(widths[c - 1]);
  first.ToolBarPlay->SetLeft(500);
  first.ToolBarTools->SetTop(28);
  first.ToolBarTools->SetLeft(600);
  first.PanelBanner->SetLeft(700);
  const int modifiers[] = {6, 3, 5};
  const char keys[] = {'Q', 'W', '9'};
  for (int n = 0; n < 3; ++n) {
    first.FHotKeyModifiers[n] = modifiers[n];
    first.FHotKeyKeys[n] = keys[n];
  }
  first.ActionSwirl->SetVisible(false);
  first.ActionWind->SetVisible(false);
  first.ActionIncrease->SetVisible(false);
  for (const char* name : {"/p/a.mcp", "/p/b.mcp", "/p/c.mcp"})
    first.UpdateRecentProjects(QString::fromLatin1(name));
  // The folders must exist on disk, since the reader replaces a folder that is gone with the
  // default one.
  for (const char* sub : {"/images", "/settings"})
    QDir().mkpath(TestTempDir() + QString::fromLatin1(sub));
  first.FWorkFolder = TestTempDir() + QStringLiteral("/images/");
  first.FSettingsFolder = TestTempDir() + QStringLiteral("/settings/");
  first.SaveRegistrySettings();
  // Taken from the first form in table order, so that position alone pairs a saved value with its
  // row later.
  std::vector<QVariant> saved;
  for (const RegistryValue& value : RegistryValues())
    saved.push_back(value.Get(first));

  TAVIForm& second = Make();
  size_t index = 0;
  for (const RegistryValue& value : RegistryValues()) {
    if (!IsPlacement(value)) {
      EXPECT_EQ(Taken(value, second), saved[index]) << value.Name.toStdString();
    }
    // Counts the skipped placement rows too; otherwise the later rows would be compared with their
    // neighbours' values.
    ++index;
  }
  EXPECT_FALSE(second.FStartWizard);
  EXPECT_FALSE(second.ActionSwirl->Visible());
  EXPECT_TRUE(second.ActionSphere->Visible());
  EXPECT_EQ(second.FRecentProjects->Strings(0), "/p/c.mcp");
  EXPECT_EQ(second.HotKeyText(0), "Ctrl+Shift+Q");
  // Only FWorkFolder was set on the first form; the reader also hands the stored images folder to
  // the capture folder.
  EXPECT_EQ(second.FCaptureFolder, TestTempDir() + QStringLiteral("/images/"));
}

TEST_F(RegistryValuesTest, PlacementRepairRules)
{
  // The numbers are left, right, top, bottom and state. A window from 5000 to 5800 keeps its width
  // of 800 and moves to 0 to 800, while one from -600 to 50 is only 650 wide and comes back as 0
  // to 780. An empty or screen-wide span falls back to 100 to 900. The INT_MIN and INT_MAX rows
  // demand that the width and height are worked out without overflow.
  struct Case {
    WindowPlacementValues Stored;
    WindowPlacementValues Result;
  };
  // A 1024 x 768 screen.
  const Case cases[] = {
      {{0, 750, 100, 700, 1}, {0, 750, 100, 700, 1}},     // the defaults stand
      {{200, 1000, 50, 650, 0}, {200, 1000, 50, 650, 0}}, // on the screen
      {{5000, 5800, 100, 700, 0}, {0, 800, 100, 700, 0}}, // off the right edge
      {{-600, 50, 100, 700, 0}, {0, 780, 100, 700, 0}},   // off the left edge, widened
      {{500, 400, 100, 700, 0}, {100, 900, 100, 700, 0}}, // empty
      {{0, 1024, 100, 700, 0}, {100, 900, 100, 700, 0}},  // as wide as the screen
      {{0, 750, 0, 728, 0}, {0, 750, 100, 700, 0}},       // too tall
      {{0, 750, -50, 500, 0}, {0, 750, 0, 700, 0}},       // above the top
      {{0, 750, 2000, 2500, 0}, {0, 750, 0, 700, 0}},     // below the bottom
      {{0, 750, 100, 700, 5}, {0, 750, 100, 700, 0}},     // no such state
      {{INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN}, {100, 900, 100, 700, 0}},
      {{INT_MAX - 10, INT_MAX, INT_MAX - 10, INT_MAX, 1}, {0, 780, 0, 700, 1}},
  };
  for (const Case& c : cases) {
    // The repair changes its argument in place; the copy keeps the stored numbers for the failure
    // message.
    WindowPlacementValues p = c.Stored;
    RepairPlacement(p, 1024, 768);
    EXPECT_EQ(p, c.Result) << c.Stored.Left << "," << c.Stored.Right << "," << c.Stored.Top << "," << c.Stored.Bottom;
  }
}

TEST_F(RegistryValuesTest, AStoredPlacementIsRepairedAndApplied)
{
  // Far off the right edge of the test screen: moved to the left edge, as
  // wide as the window may be.
  StoreKey("Left=dword:00001388\r\nRight=dword:0000166c\r\nTop=dword:00000064\r\nBottom=dword:000001f4\r\n"
           "WindowState=dword:00000000\r\n");
  // Hex 1388 is 5000 and 166c is 5740, a window 740 wide. Hex 64 and 1f4 are 100 and 500, which
  // fit the screen and are kept.
  TAVIForm& form = Make();
  EXPECT_EQ(Row("Left").Get(form), 0);
  EXPECT_EQ(Row("Top").Get(form), 100);
  // Left is 0 by now, so the right edge equals the width, which was raised to the minimum.
  EXPECT_EQ(Row("Right").Get(form), form.Constraints()->MinWidth());
  EXPECT_EQ(Row("Bottom").Get(form), 500);
}

TEST_F(RegistryValuesTest, RefusedValuesGiveTheDefault)
{
  struct Case {
    const char* Name;
    const char* Line;
  };
  // Dwords count as signed: fffffffb is -5 and fffffff6 is -10, while 000186a0 is 100000. A
  // virtual code has to be one character, and a lower-case r is refused; hex 52 is the code of R,
  // but as a dword it has the wrong type.
  const Case cases[] = {
      {"PanelFrames", "PanelFrames=dword:fffffffb"}, // negative
      {"PanelFrames", "PanelFrames=dword:000186a0"}, // wider than the window
      {"ColWidth1", "ColWidth1=dword:ffffffff"},
      {"ColWidth1", "ColWidth1=dword:00000064"}, // 100 is one too many
      {"ColWidth2", "ColWidth2=dword:00000190"},
      {"Left1", "Left1=dword:fffffff6"},
      {"Left1", "Left1=dword:0001869f"},
      {"Top1", "Top1=dword:ffffffff"},
      {"Top1", "Top1=dword:00000035"}, // the control bar's height
      {"Left1", "Left1=sz:12"},        // another type
      {"Service keys1", "Service keys1=dword:00000000"},
      {"Service keys1", "Service keys1=dword:00000008"},
      {"Virtual code1", "Virtual code1=sz:"},
      {"Virtual code1", "Virtual code1=sz:ab"},
      {"Virtual code1", "Virtual code1=sz:r"},
      {"Virtual code1", "Virtual code1=dword:00000052"},
      {"File1", "File1=dword:00000001"},
      {"Path for images", "Path for images=sz:relative/images"},
      {"Path for images", "Path for images=sz:C:\\Images\\"},
      {"ControlHeight", "ControlHeight=dword:fffffff0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // The line stands alone under the key, so nothing else in the store can influence the result.
    StoreKey(QByteArray(c.Line) + "\r\n");
    TAVIForm& form = Make();
    const RegistryValue& row = Row(QString::fromLatin1(c.Name));
    // The writer stores the control bar's height; the reader sets the member.
    EXPECT_EQ(Taken(row, form), row.Default(form));
    // Stops at the first bad case; this also catches a store that could not be written, which
    // StoreKey reports without ending the test.
    if (::testing::Test::HasFailure())
      break;
  }
}

TEST_F(RegistryValuesTest, FoldersGetTheirTrailingDelimiter)
{
  const QString images = TestTempDir() + QStringLiteral("/stored-images");
  const QString settings = TestTempDir() + QStringLiteral("/stored-settings");
  QDir().mkpath(images);
  QDir().mkpath(settings);
  // Both paths are stored without a trailing slash, which the reader has to add.
  StoreKey("Path for images=sz:" + images.toUtf8() + "\r\nPath for settings=sz:" + settings.toUtf8() + "\r\n");
  TAVIForm& form = Make();
  EXPECT_EQ(form.FWorkFolder, images + "/");
  // The one stored images path fills the work, capture and converter folders alike.
  EXPECT_EQ(form.FCaptureFolder, images + "/");
  EXPECT_EQ(form.FConverterFolder, images + "/");
  EXPECT_EQ(form.FSettingsFolder, settings + "/");
  // A folder that is gone is replaced by the default one.
  QDir(images).removeRecursively();
  // The store is unchanged and still names the removed folder; a new form is needed to read it
  // again.
  TAVIForm& again = Make();
  EXPECT_EQ(again.FWorkFolder, GetDataFolder("454rus", "Images"));
}

TEST_F(RegistryValuesTest, ADamagedStoreGivesWhatItCanAndStaysAsItWas)
{
  QByteArray garbage;
  // A fixed formula keeps the noise the same on each run. It yields a zero byte at i = 53, a line
  // feed at 87 and a carriage return at 174, so the noise also breaks into lines of its own.
  for (int i = 0; i < 200; ++i)
    garbage.append(static_cast<char>((i * 53 + 7) & 0xFF));
  StoreKey("PanelFrames=dword:000000fa\r\n" + garbage +
           "\r\nColWidth2=dword:zz\r\nService keys1=sz:6\r\n"
           "File1=sz:/p/x.mcp\r\nFile2=sz:/p/y.m"); // cut in the middle
  const QByteArray before = ReadFileBytes(RegistryFileName());
  TAVIForm& form = Make();
  // Hex fa is 250. This line stands before the noise and File1 after it, so both sides must still
  // be read.
  EXPECT_EQ(form.PanelLeft->Width(), 250);
  // The digits zz are no hex number, so the column falls back to its default width.
  EXPECT_EQ(form.ListView1->Columns()->Items(2)->Width(), 120);
  // The 6 is stored as a string where a number belongs, so the default modifier holds.
  EXPECT_EQ(form.FHotKeyModifiers[0], 1);
  EXPECT_EQ(form.FRecentProjects->Strings(0), "/p/x.mcp");
  // The last line has no line end and is taken as far as it goes.
  EXPECT_EQ(form.FRecentProjects->Strings(1), "/p/y.m");
  EXPECT_EQ(form.FRecentProjects->Count(), 5);
  EXPECT_EQ(ReadFileBytes(RegistryFileName()), before);
}

TEST_F(RegistryValuesTest, HiddenFiltersFollowTheirBits)
{
  StoreKey("Filters=dword:00000000\r\nFilters2=dword:00000000\r\n");
  TAVIForm& form = Make();
  for (int i = 0; i < form.ActionListProperties->ActionCount(); ++i)
    EXPECT_FALSE(form.ActionListProperties->Actions(i)->Visible());
  // One bit is set in each value, bit 0 in Filters and bit 26 in Filters2, and the two actions
  // they stand for come back while the others checked stay hidden.
  StoreKey("Filters=dword:00000001\r\nFilters2=dword:04000000\r\n");
  TAVIForm& again = Make();
  EXPECT_TRUE(again.ActionAntiAlias->Visible());
  EXPECT_TRUE(again.ActionIncrease->Visible());
  EXPECT_FALSE(again.ActionFisheye->Visible());
  EXPECT_FALSE(again.ActionEmboss->Visible());
}
