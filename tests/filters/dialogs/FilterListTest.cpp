// The list of filters the paint editor offers, the filter customiser and
// the hidden filters kept from one run to the next.
#include "filters/FilterCommandTable.h"
#include "filters/FilterNameTable.h"
#include "filters/FormCustomize.h"
#include "platform/Registry.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/app/StoredSettingsSupport.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Each test starts without the registry key and without a settings file.
class FilterListTest : public EffectDialogTest {
protected:
  void SetUp() override
  {
    QFile::remove(RegistryFileName());
    QFile::remove(SettingsFile());
  }
  void TearDown() override
  {
    // The window goes first and the files after it, so that anything stored while it is taken down
    // cannot reach the next test.
    EffectDialogTest::TearDown();
    QFile::remove(RegistryFileName());
    QFile::remove(SettingsFile());
  }

  static QString SettingsFile()
  {
    return GetDataFolder(QStringLiteral("454rus"), QStringLiteral("Settings")) + SettingsFileName;
  }

  // Changes only the actions. FFilterNames stays as it was until RebuildFilterList is called.
  static void ShowAll(TAVIForm& form, bool visible)
  {
    for (const FilterCommand& command : FilterCommands())
      (form.*command.Action)->SetVisible(visible);
  }

  static bool Has(const TAVIForm& form, const char* name)
  {
    return std::find(form.FFilterNames.begin(), form.FFilterNames.end(), std::string(name)) != form.FFilterNames.end();
  }

  // Opens the customiser with the handler; act works on it while it is
  // open. Answers what the dialog showed.
  struct Seen {
    // Values are copied out while the dialog is open, because FormCustomize is null again once the
    // handler returns. Checks runs parallel to Boxes: Checks[i] is the state of the box captioned
    // Boxes[i].
    bool Shown = false;
    QString Caption;
    int ClientWidth = 0, ClientHeight = 0;
    int ListWidth = 0, ListHeight = 0, ItemHeight = 0;
    QStringList Boxes;
    std::vector<bool> Checks;
  };
  // The handler is one of the form's customise click handlers and decides the category. The act
  // callback has to close the dialog itself, with OK or otherwise, as nothing here does it
  // afterwards.
  static Seen Customize(TAVIForm& form, void (TAVIForm::*handler)(TObject*),
                        const std::function<void(TFormCustomize&)>& act)
  {
    Seen seen;
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TFormCustomize*>(window);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(FormCustomize, dialog);
      seen.Shown = true;
      seen.Caption = dialog->Caption();
      seen.ClientWidth = dialog->ClientWidth();
      seen.ClientHeight = dialog->ClientHeight();
      TCheckListBox* list = dialog->CheckListBox1;
      seen.ListWidth = list->Width();
      seen.ListHeight = list->Height();
      seen.ItemHeight = list->ItemHeight();
      // Read before act runs, so the record holds the state the dialog opened with, not what the
      // test does to it.
      for (int i = 0; i < list->Items()->Count(); ++i) {
        seen.Boxes << list->Items()->Strings(i);
        seen.Checks.push_back(list->Checked(i));
      }
      act(*dialog);
    });
    // The box captions, as the program fills them at start.
    InitEffectNames();
    (form.*handler)(nullptr);
    // The global pointer is set only while the dialog is open; a leftover value would point to a
    // dialog that has ended.
    EXPECT_EQ(FormCustomize, nullptr);
    return seen;
  }

  // An act that accepts the dialog unchanged.
  static void Ok(TFormCustomize& dialog) { dialog.XiButton1->Click(); }
};

// The visible captions of a menu, "-" for a line.
QStringList VisibleItems(const TMenuItem* menu)
{
  // Looks at one level only; the items of a submenu are not visited.
  QStringList items;
  for (int i = 0; i < menu->Count(); ++i)
    if (menu->Items(i)->Visible())
      items << menu->Items(i)->Caption();
  return items;
}

} // namespace

TEST_F(FilterListTest, EveryFilterVisibleGivesTheWholeNameTable)
{
  TAVIForm& form = Make();
  ShowAll(form, true);
  form.RebuildFilterList();
  ASSERT_EQ(form.FFilterNames.size(), 58u);
  EXPECT_EQ(form.FFilterNames.front(), "3D сетка");
  // The positions inside the list pin its order, which a check of the size and both ends would
  // miss.
  EXPECT_EQ(form.FFilterNames[11], "Деформация");
  EXPECT_EQ(form.FFilterNames[15], "Контрастность(авто)");
  EXPECT_EQ(form.FFilterNames.back(), "Tailor");
  // Plasma is the one filter with an action but no entry here, even when that action is visible.
  EXPECT_FALSE(Has(form, "Плазма"));
  // A rebuild selects the first entry, and the name follows the index.
  EXPECT_EQ(form.FFilterIndex, 0);
  EXPECT_EQ(form.FFilterName, "3D сетка");
}

TEST_F(FilterListTest, TheEnglishListIsSortedWithRgbAfterRipple)
{
  TAVIForm& form = Make(Edition::English);
  form.RebuildFilterList();
  ASSERT_EQ(form.FFilterNames.size(), 58u);
  EXPECT_EQ(form.FFilterNames.front(), "3D grid");
  EXPECT_EQ(form.FFilterNames.back(), "Wind");
  // Gives the position of a name; a name that is not listed gives the list's size, 58.
  const auto at = [&form](const char* name) {
    return std::find(form.FFilterNames.begin(), form.FFilterNames.end(), std::string(name)) - form.FFilterNames.begin();
  };
  // Neither a case-sensitive nor a case-blind sort gives this order, since G comes before i either
  // way. Sorting the names again would therefore move RGB and break the list.
  EXPECT_EQ(at("RGB"), at("Ripple") + 1);
  EXPECT_EQ(at("Contrast(auto)"), at("Contrast") + 1);
  // Here the order ignores case: a comes before l. A plain byte comparison would put HLS first,
  // because capital L is below small a.
  EXPECT_LT(at("Halftone"), at("HLS"));
  EXPECT_EQ(form.FFilterName, "3D grid");
}

TEST_F(FilterListTest, EveryFilterHiddenGivesAnEmptyList)
{
  for (Edition edition : {Edition::Russian, Edition::English}) {
    TAVIForm& form = Make(edition);
    ShowAll(form, false);
    // A value other than 0, so that the reset by the rebuild can be seen.
    form.FFilterIndex = 5;
    form.RebuildFilterList();
    EXPECT_TRUE(form.FFilterNames.empty());
    EXPECT_EQ(form.FFilterIndex, 0);
    // With no filter to name, the current name falls back to a general word that depends on the
    // edition.
    EXPECT_EQ(form.FFilterName, edition == Edition::Russian ? "Фильтры" : "Filter");
  }
}

TEST_F(FilterListTest, OnlyVisibleFiltersAreListedAndPlasmaNever)
{
  TAVIForm& form = Make();
  // Relies on a new window showing every filter, which holds because SetUp removed the stored
  // settings. Hiding one then leaves 58 - 1 = 57 names.
  form.ActionFigure->SetVisible(false);
  form.RebuildFilterList();
  EXPECT_TRUE(Has(form, "Фрактал"));
  EXPECT_FALSE(Has(form, "Фигурная деформация"));
  EXPECT_EQ(form.FFilterNames.size(), 57u);

  const auto before = form.FFilterNames;
  // Plasma is not in the list in the first place, so hiding it must change neither the names nor
  // their order.
  form.ActionPlasma->SetVisible(false);
  form.RebuildFilterList();
  EXPECT_EQ(form.FFilterNames, before);

  form.ActionFigure->SetVisible(true);
  form.Action3DGrid->SetVisible(false);
  form.RebuildFilterList();
  // With the grid hidden, the next visible name moves to the front and becomes the current one.
  EXPECT_EQ(form.FFilterName, "Блик");
  const auto figure = std::find(form.FFilterNames.begin(), form.FFilterNames.end(), "Фигурная деформация");
  const auto fractal = std::find(form.FFilterNames.begin(), form.FFilterNames.end(), "Фрактал");
  // A filter shown again returns to its old place before its neighbour instead of being added at
  // the end.
  EXPECT_LT(figure, fractal);
}

TEST_F(FilterListTest, TheCustomiserShowsTheCategoryBoxes)
{
  TAVIForm& form = Make();
  // Hidden before the dialog opens, to show that each box takes its state from the action's
  // visibility.
  form.ActionTileReflection->SetVisible(false);
  const Seen artistic = Customize(form, &TAVIForm::ItemCustomizeArtistic2Click, Ok);
  ASSERT_TRUE(artistic.Shown);
  EXPECT_EQ(artistic.Caption, "Настройка");
  EXPECT_EQ(artistic.ClientWidth, 185);
  EXPECT_EQ(artistic.ClientHeight, 368);
  EXPECT_EQ(artistic.ListWidth, 185);
  EXPECT_EQ(artistic.ListHeight, 277);
  EXPECT_EQ(artistic.ItemHeight, 16);
  // The customiser offers Plasma too, unlike the filter list. The four categories have 15, 12, 17
  // and 15 boxes, 59 in all: the 58 listed filters plus Plasma.
  ASSERT_EQ(artistic.Boxes.size(), 15);
  EXPECT_EQ(artistic.Boxes[11], "Плазма");
  EXPECT_EQ(artistic.Boxes[7], "Отражение в плитке");
  EXPECT_FALSE(artistic.Checks[7]);
  EXPECT_TRUE(artistic.Checks[11]);
  EXPECT_EQ(form.FCustomizeCategory, 0);

  const Seen stylize = Customize(form, &TAVIForm::ItemCustomizeStylizeClick, Ok);
  ASSERT_EQ(stylize.Boxes.size(), 12);
  EXPECT_EQ(stylize.Boxes[5], "Пастерайз");
  EXPECT_EQ(form.FCustomizeCategory, 3);
  EXPECT_EQ(Customize(form, &TAVIForm::ItemCustomizeDistortClick, Ok).Boxes.size(), 17);
  EXPECT_EQ(Customize(form, &TAVIForm::ItemCustomizeModeClick, Ok).Boxes.size(), 15);
  // Left by the Mode call just above; each handler stores its own category number.
  EXPECT_EQ(form.FCustomizeCategory, 2);

  const Seen english = Customize(Make(Edition::English), &TAVIForm::ItemCustomizeArtistic2Click, Ok);
  EXPECT_EQ(english.Caption, "Customize");
  // A box keeps its position in both editions; only the caption changes. Code may therefore
  // address filters by box index.
  EXPECT_EQ(english.Boxes[11], "Plasma");
}

TEST_F(FilterListTest, EachBoxControlsItsOwnFilter)
{
  struct Case {
    void (TAVIForm::*Handler)(TObject*);
    int Box;
    TAction* TAVIForm::*Action;
  };
  // Box is the position within the category's own list, so the same number means different filters
  // in different categories.
  const Case cases[] = {
      {&TAVIForm::ItemCustomizeArtistic2Click, 11, &TAVIForm::ActionPlasma},
      {&TAVIForm::ItemCustomizeArtistic2Click, 7, &TAVIForm::ActionTileReflection},
      {&TAVIForm::ItemCustomizeStylizeClick, 6, &TAVIForm::ActionSoften},
      {&TAVIForm::ItemCustomizeDistortClick, 16, &TAVIForm::ActionTailor},
      {&TAVIForm::ItemCustomizeDistortClick, 8, &TAVIForm::ActionFisheye},
      {&TAVIForm::ItemCustomizeModeClick, 14, &TAVIForm::ActionRGB},
  };
  for (const Case& c : cases) {
    // A new window for each case, so that a filter hidden by the previous case is not counted.
    TAVIForm& form = Make();
    Customize(form, c.Handler, [&c](TFormCustomize& dialog) {
      dialog.CheckListBox1->SetChecked(c.Box, false);
      dialog.XiButton1->Click();
    });
    // Counts over the whole table. One hidden action, and that the expected one, rules out a box
    // that acts on a neighbour or on two filters at once.
    int hidden = 0;
    for (const FilterCommand& command : FilterCommands())
      hidden += (form.*command.Action)->Visible() ? 0 : 1;
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE((form.*c.Action)->Visible()) << c.Box;
  }
}

TEST_F(FilterListTest, TheCloseBoxChangesNothing)
{
  TAVIForm& form = Make();
  form.ActionTwist->SetChecked(true);
  bool clicked = false;
  // OK would detach this handler, so it serves as a probe: if the click at the end still reaches
  // it, the button was left alone.
  form.ToolButDistort->OnClick = [&clicked](TObject*) { clicked = true; };
  form.ToolButDistort->SetHint(QStringLiteral("Применить: Твист"));
  form.FFilterIndex = 3;
  // As with a frame selected.
  form.ToolButDistort->SetEnabled(true);
  Customize(form, &TAVIForm::ItemCustomizeDistortClick, [](TFormCustomize& dialog) {
    // Clears every box, then closes without OK. The cleared boxes must not reach the actions.
    dialog.XiButton3->Click();
    dialog.Close();
  });
  EXPECT_TRUE(form.ActionTwist->Visible());
  EXPECT_TRUE(form.ActionTwist->Checked());
  EXPECT_EQ(form.ToolButDistort->Hint(), "Применить: Твист");
  EXPECT_EQ(form.FFilterIndex, 3);
  form.ToolButDistort->Click();
  EXPECT_TRUE(clicked);
}

TEST_F(FilterListTest, OkWithoutChangesResetsButtonsAndChecks)
{
  TAVIForm& form = Make();
  // One button and one applied filter for each of the four categories.
  const std::pair<TToolButton*, TAction*> applied[] = {{form.ToolButArtistic, form.ActionVideo},
                                                       {form.ToolButDistort, form.ActionTwist},
                                                       {form.ToolButMode, form.ActionInverse},
                                                       {form.ToolButStylize, form.ActionWind}};
  int clicks = 0;
  for (const auto& [button, action] : applied) {
    button->SetEnabled(true);
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    button->SetHint(QStringLiteral("Применить: что-то"));
    action->SetChecked(true);
  }
  form.FFilterIndex = 7;
  // Only the Mode category is opened and nothing is changed in it, yet OK resets the buttons,
  // hints and checks of all four categories.
  const Seen seen = Customize(form, &TAVIForm::ItemCustomizeModeClick, Ok);
  EXPECT_TRUE(std::all_of(seen.Checks.begin(), seen.Checks.end(), [](bool c) { return c; }));
  EXPECT_EQ(form.ToolButArtistic->Hint(), "Арт");
  EXPECT_EQ(form.ToolButDistort->Hint(), "Искажения");
  EXPECT_EQ(form.ToolButMode->Hint(), "Фон");
  EXPECT_EQ(form.ToolButStylize->Hint(), "Стилизация");
  for (const FilterCommand& command : FilterCommands()) {
    EXPECT_FALSE((form.*command.Action)->Checked()) << command.Name;
    EXPECT_TRUE((form.*command.Action)->Visible()) << command.Name;
  }
  // The buttons no longer call the test's handlers, so a click after OK does not repeat the filter
  // applied before.
  for (const auto& [button, action] : applied)
    button->Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(form.FFilterIndex, 0);
  EXPECT_EQ(form.FFilterName, "3D сетка");
}

TEST_F(FilterListTest, HidingEveryDistortFilterLeavesOnlyTheCustomiseItem)
{
  TAVIForm& form = Make();
  Customize(form, &TAVIForm::ItemCustomizeDistortClick, [](TFormCustomize& dialog) {
    dialog.XiButton3->Click();
    dialog.XiButton1->Click();
  });
  // The separator and the customise entry belong to no filter and stay, which keeps a way to bring
  // the filters back.
  const QStringList rest{"-", "Настройка..."};
  EXPECT_EQ(VisibleItems(form.ItemDistort), rest);
  EXPECT_EQ(VisibleItems(form.PopupMenuDistort->Items()), rest);
  // The other categories are untouched: 15 Artistic filters, the separator and the customise entry
  // make 17.
  EXPECT_EQ(VisibleItems(form.ItemArtistic).size(), 17);
  EXPECT_EQ(form.FFilterNames.size(), 58u - 17u);

  // Check all brings them back, on OK only.
  Customize(form, &TAVIForm::ItemCustomizeDistortClick, [](TFormCustomize& dialog) {
    // Checks every box. The actions themselves change only with the OK click that follows.
    dialog.XiButton2->Click();
    EXPECT_TRUE(dialog.CheckListBox1->Checked(0));
    dialog.XiButton1->Click();
  });
  // All 17 filters are back, together with the separator and the customise entry.
  EXPECT_EQ(VisibleItems(form.ItemDistort).size(), 19);
  EXPECT_EQ(form.FFilterNames.size(), 58u);
}

TEST_F(FilterListTest, HiddenFiltersAreKeptForTheNextStart)
{
  // SetUp removed the registry file, so the key is made here first; the check further down opens
  // it without creating it.
  CreateRegistryKey(RegistryKeyPath());
  TAVIForm& first = Make();
  Customize(first, &TAVIForm::ItemCustomizeDistortClick, [](TFormCustomize& dialog) {
    // Box 16 of the Distort category is Tailor.
    dialog.CheckListBox1->SetChecked(16, false);
    dialog.XiButton1->Click();
  });
  bool canClose = false;
  // The close query is what stores the hidden filters. The flag starts as false, so the assertion
  // shows that the handler really allowed closing.
  first.FormCloseQuery(nullptr, canClose);
  ASSERT_TRUE(canClose);
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RegistryKeyPath(), false));
    // One bit for each filter, set when it is shown. Only bit 24 is clear here, the one for
    // Tailor. The top bit is set, so the signed value read is compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(registry.ReadInteger(QStringLiteral("Filters"))), 0xFEFFFFFFu);
    // The second value carries the rest: 27 set bits, which with the 32 of the first make 59, one
    // for each filter including Plasma.
    EXPECT_EQ(registry.ReadInteger(QStringLiteral("Filters2")), 0x07FFFFFF);
  }

  TAVIForm& second = Make();
  EXPECT_FALSE(second.ActionTailor->Visible());
  TMenuItem* items[] = {second.ItemDistort, second.PopupMenuDistort->Items()};
  // The main menu and the button's popup menu hold separate items, so both have to follow the
  // stored state.
  for (TMenuItem* menu : items) {
    for (int i = 0; i < menu->Count(); ++i) {
      if (menu->Items(i)->Caption() == "Tailor...") {
        EXPECT_FALSE(menu->Items(i)->Visible());
      }
    }
    // One less than the full 19: 16 filters, the separator and the customise entry.
    EXPECT_EQ(VisibleItems(menu).size(), 18);
  }
  EXPECT_FALSE(Has(second, "Tailor"));
  EXPECT_EQ(second.FFilterNames.size(), 57u);
}

TEST_F(FilterListTest, WithoutFilters2ItsFiltersAreShown)
{
  CreateRegistryKey(RegistryKeyPath());
  {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(RegistryKeyPath(), false));
    // Bits 0 and 31 are clear and all others set. Filters2 is deliberately not written.
    registry.WriteInteger(QStringLiteral("Filters"), 0x7FFFFFFE); // no anti-alias, no wind
  }
  TAVIForm& form = Make();
  EXPECT_FALSE(form.ActionAntiAlias->Visible());
  EXPECT_FALSE(form.ActionWind->Visible());
  int visible = 0;
  for (const FilterCommand& command : FilterCommands())
    visible += (form.*command.Action)->Visible() ? 1 : 0;
  // The table has 59 commands including Plasma, and only the two cleared in Filters are hidden.
  // The absent value counts as all shown; reading it as 0 would hide 27 more.
  EXPECT_EQ(visible, 57);
  for (TAction* action : {form.ActionSplitLight, form.ActionIncrease, form.ActionFigure, form.Action3DGrid})
    EXPECT_TRUE(action->Visible());
  // The filter list follows the restored visibility without a call to RebuildFilterList here.
  EXPECT_FALSE(Has(form, "Сглаживание"));
  EXPECT_TRUE(Has(form, "Увеличение"));
}
