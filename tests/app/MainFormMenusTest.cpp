/*
 * Pins down the texts, order, keys and action links of the main window's menus, drop-downs and
 * commands in the Russian and English editions. RussianMenus() pairs menus with their expected
 * captions for one table-driven test, while CollectItems() flattens nested menus so that the
 * English test can search them for Cyrillic. Tests that call Make() without an edition and compare
 * texts expect the Russian ones. The last test differs from the rest: it shows the window and
 * sends key presses, so it needs the window to become active.
 */
#include "tests/app/MainFormTestSupport.h"

#include "app/FormWizard.h"

#include "platform/ui/ActnList.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolBars.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>
#include <vector>

namespace {

// Every menu of the main window in the Russian edition, item by item.
struct MenuCase {
  const char* Name;
  // A function instead of a pointer, because the table is built without a form; the test calls it
  // with the form it has made.
  std::function<TMenuItem*(TAVIForm&)> Menu;
  // Direct children only: a submenu appears here as one caption and has a row of its own.
  // Separators read "-", and hidden items are listed too, which is why the reopen list ends in
  // four empty strings.
  QStringList Expected;
};

// Some rows start from a TMenuItem with a submenu, others from the root Items() of a menu
// component; both give a TMenuItem*, so one test handles them alike. The four filter drop-downs
// have no row here, since DistortDropDownHasTheFishEyeBeforeTheShake compares them with their
// submenus.
std::vector<MenuCase> RussianMenus()
{
  // Captions are compared character by character, so the double space in "Проиграть как  AVI", the
  // four dots in "Настройки...." and the "&" of the access keys are all part of what is expected.
  // Tidying them here makes the test fail.
  return {
      {"main menu bar", [](TAVIForm& f) { return f.MainMenu1->Items(); },
       {"&Файл", "&Редактирование", "Вид", "&Эффекты", "&Тестирование", "&Утилиты", "&Помощь"}},
      {"Файл", [](TAVIForm& f) { return f.File1; },
       {"Мастер...", "Новый проект...", "Открыть проект...", "Сохранить проект...", "Сохранить как...", "-",
        "Сохранить кадр...", "Копировать кадр", "-", "Создать и сохранить...", "-", "Настройки проекта...", "-",
        "Открыть вновь", "-", "Выход"}},
      {"Открыть вновь", [](TAVIForm& f) { return f.ReopenItem; }, {"(empty)", "", "", "", ""}},
      {"Редактирование", [](TAVIForm& f) { return f.Edit1; },
       {"Добавить кадры...", "Добавить все файлы из папки...", "Вставить...", "Удалить", "Настройки добавления...",
        "-", "Обновить", "-", "Вверх", "Вниз", "-", "Настройки кадра...", "Оптимизация кадра...", "-",
        "Выбрать все", "-", "Добавить звук в  AVI...", "-", "Информация"}},
      {"Вид", [](TAVIForm& f) { return f.View1; },
       {"Панели", "-", "Плитка", "Значки", "Список", "Таблица", "-", "Скрыть баннер"}},
      {"Эффекты", [](TAVIForm& f) { return f.Effects1; },
       {"Клонировать кадр", "Пустой кадр...", "Добавить кадры с прозрачностью...", "Бегущая строка...",
        "Текст по траектории...", "Эффект печатной машинки...", "-", "Арт", "Искажения", "Стилизация", "Фон", "-",
        "Отражать кадр"}},
      {"Арт", [](TAVIForm& f) { return f.ItemArtistic; },
       {"3D сетка...", "Видео...", "Зеркальные отражения...", "Иллюзия...", "Капли дождя...", "Каскад...",
        "Мазки краски...", "Отражение в плитке...", "Очертания...", "Пазлы...", "Пикселизация...", "Плазма...",
        "Порог...", "Текстура...", "Фрактал...", "-", "Настройка..."}},
      {"Искажения", [](TAVIForm& f) { return f.ItemDistort; },
       {"Вихрь...", "Волнистость...", "Волны...", "Гауссово размытие...", "Деформация...", "Лента...", "Муар...",
        "Радиальное размытие...", "Рябь...", "Рыбий глаз...", "Сглаживание...", "Сфера...", "Твист...", "Тень...",
        "Фигурная деформация...", "Цилиндр...", "Tailor...", "-", "Настройка..."}},
      {"Стилизация", [](TAVIForm& f) { return f.ItemStylize; },
       {"Блик...", "Ветер...", "Контур...", "Мрамор...", "Наложение фона...", "Пастарайз...", "Размытие...",
        "Резкость...", "Рельеф...", "Солорайз...", "Шум...", "Split light...", "-", "Настройка..."}},
      {"Фон", [](TAVIForm& f) { return f.ItemMode; },
       {"Гамма коррекция...", "Контрастность...", "Контрастность (авто)", "Монохромность",
        "Настройка цвета (авто)", "Насыщенность...", "Негатив", "Оттенки серого", "Полутона", "Сепиа...",
        "Тональность...", "Увеличение...", "Яркость...", "HLS...", "RGB...", "-", "Настройка..."}},
      {"Отражать кадр", [](TAVIForm& f) { return f.ItemFlip; },
       {"Нормально", "-", "Горизонтально", "Вертикально", "Горизонтально+Вертикально"}},
      {"Тестирование", [](TAVIForm& f) { return f.Test1; },
       {"Проиграть как AVI", "Проиграть как анимированный GIF", "Пауза", "Стоп"}},
      {"Утилиты", [](TAVIForm& f) { return f.Utilities1; },
       {"Редактор...", "Захват экрана...", "AVI конвертор...", "Морфинг 1...", "Морфинг 2...", "Настройки...."}},
      {"Помощь", [](TAVIForm& f) { return f.Help1; }, {"Справка", "О программе"}},
      {"frame list pop-up", [](TAVIForm& f) { return f.PopupMenu5->Items(); },
       {"Добавить кадры...", "Вставить...", "Удалить", "-", "Обновить", "-", "Вверх", "Вниз", "-",
        "Настройки кадра...", "Оптимизация кадра...", "-", "Выбрать все", "-", "Информация"}},
      {"preview pop-up", [](TAVIForm& f) { return f.PopupMenu4->Items(); }, {"Сохранить кадр...", "Копировать кадр"}},
      {"run drop-down", [](TAVIForm& f) { return f.PopupMenu3->Items(); },
       {"Проиграть как  AVI", "Проиграть как анимированный GIF"}},
      {"add drop-down", [](TAVIForm& f) { return f.PopupMenuAdd->Items(); },
       {"Добавить кадры...", "Добавить все файлы из папки...", "-", "Настройки добавления..."}},
      {"view drop-down", [](TAVIForm& f) { return f.PopupMenuView->Items(); },
       {"Панели", "Плитка", "Значки", "Список", "Таблица"}},
      {"text drop-down", [](TAVIForm& f) { return f.PopupMenu7->Items(); },
       {"Бегущая строка...", "Текст по траектории...", "Эффект печатной машинки..."}},
      {"flip drop-down", [](TAVIForm& f) { return f.PopupMenu1->Items(); },
       {"Нормально", "Горизонтально", "Вертикально", "Горизонтально+Вертикально"}},
  };
}

// Every item under menu, sub-menus included.
void CollectItems(TMenuItem* menu, std::vector<TMenuItem*>& items)
{
  // Each item is added before its own children, and an item without children ends the recursion.
  // The menu passed in is not added itself. The vector is appended to and not cleared, so a caller
  // can gather several menus into one list; separators and hidden items are included.
  for (int i = 0; i < menu->Count(); ++i) {
    items.push_back(menu->Items(i));
    CollectItems(menu->Items(i), items);
  }
}

} // namespace

TEST_F(MainFormTest, EveryRussianMenuHoldsItsItemsInOrder)
{
  TAVIForm& form = Make(Edition::Russian);
  for (const MenuCase& menu : RussianMenus()) {
    // Adds the row's name to a failure, which would otherwise not tell which menu was wrong.
    // EXPECT_EQ lets the remaining rows run.
    SCOPED_TRACE(menu.Name);
    EXPECT_EQ(Captions(menu.Menu(form)), menu.Expected);
  }
}

TEST_F(MainFormTest, ReopenListStartsWithOneDisabledEntryAndFourHidden)
{
  TAVIForm& form = Make();
  ASSERT_EQ(form.ReopenItem->Count(), 5);
  EXPECT_EQ(form.ReopenItem->Items(0), form.ListItem0);
  EXPECT_FALSE(form.ListItem0->Enabled());
  EXPECT_TRUE(form.ListItem0->Visible());
  // The four spare entries exist from the start and already belong to the submenu; they are only
  // hidden.
  for (TMenuItem* item : {form.ListItem1, form.ListItem2, form.ListItem3, form.ListItem4}) {
    EXPECT_FALSE(item->Visible()) << item->Name().toStdString();
    EXPECT_EQ(item->Parent(), form.ReopenItem);
  }
  // The submenu itself stays enabled although its one visible entry is disabled.
  EXPECT_TRUE(form.ReopenItem->Enabled());
}

TEST_F(MainFormTest, DistortDropDownHasTheFishEyeBeforeTheShake)
{
  TAVIForm& form = Make();
  QStringList menu = Captions(form.ItemDistort);
  const QStringList dropDown = Captions(form.PopupMenuDistort->Items());
  // In the submenu "Рябь..." has index 8 and "Рыбий глаз..." index 9, so this is move(9, 8), which
  // swaps the two neighbours and leaves the rest in place. Both captions must be present, since
  // indexOf() gives -1 for a missing one and move() needs valid indexes.
  menu.move(menu.indexOf("Рыбий глаз..."), menu.indexOf("Рябь..."));
  EXPECT_EQ(dropDown, menu);
  // The other drop-downs repeat their submenus.
  EXPECT_EQ(Captions(form.PopupMenuArtistic->Items()), Captions(form.ItemArtistic));
  EXPECT_EQ(Captions(form.PopupMenuStylize->Items()), Captions(form.ItemStylize));
  EXPECT_EQ(Captions(form.PopupMenuMode->Items()), Captions(form.ItemMode));
}

TEST_F(MainFormTest, FilterItemsShowTheirActions)
{
  TAVIForm& form = Make();
  // The same number as the filters in the four submenus, 15 artistic, 17 distort, 12 stylize and
  // 15 mode, without their separators and closing "Настройка..." entries.
  EXPECT_EQ(form.ActionListProperties->ActionCount(), 59);
  EXPECT_EQ(form.ItemDistort->Items(0)->Action(), form.ActionSwirl);
  // Index 14 is the fifteenth and last filter, "RGB...", just before the separator; a filter added
  // or removed above it shifts this index.
  EXPECT_EQ(form.PopupMenuMode->Items()->Items(14)->Action(), form.ActionRGB);
  for (int i = 0; i < form.ActionListProperties->ActionCount(); ++i) {
    TAction* action = form.ActionListProperties->Actions(i);
    EXPECT_EQ(action->Category(), "Effects");
    EXPECT_TRUE(action->Hint().isEmpty()) << action->Name().toStdString();
    // Zero means no shortcut, so no filter action takes a key from the commands tested below.
    EXPECT_EQ(action->ShortCut(), 0);
  }
}

TEST_F(MainFormTest, ShortCutsOfTheCommands)
{
  TAVIForm& form = Make();
  const struct {
    const char* Name;
    TShortCut Actual;
    const char* Expected;
  } cases[] = {
      {"ActionSaveProject", form.ActionSaveProject->ShortCut(), "Ctrl+S"},
      {"ActionCreate", form.ActionCreate->ShortCut(), "Ctrl+G"},
      {"ActionAdd", form.ActionAdd->ShortCut(), "Ctrl+A"},
      {"ActionAddDir", form.ActionAddDir->ShortCut(), "Ctrl+F"},
      {"ActionInsert", form.ActionInsert->ShortCut(), "Ctrl+I"},
      {"ItemNew", form.ItemNew->ShortCut(), "Ctrl+N"},
      {"ItemOpen", form.ItemOpen->ShortCut(), "Ctrl+O"},
      {"ItemProjectOptions", form.ItemProjectOptions->ShortCut(), "Ctrl+Alt+P"},
      {"ItemRunAVI", form.ItemRunAVI->ShortCut(), "Ctrl+Alt+R"},
      {"ItemRunGIF", form.ItemRunGIF->ShortCut(), "Ctrl+M"},
      {"ItemPause", form.ItemPause->ShortCut(), "Ctrl+W"},
      {"ItemStop", form.ItemStop->ShortCut(), "Ctrl+H"},
      {"ItemTestAVI", form.ItemTestAVI->ShortCut(), "Ctrl+Alt+R"},
      {"ItemTestGIF", form.ItemTestGIF->ShortCut(), "Ctrl+M"},
  };
  // The expected text is turned into a key code before comparing, so the check does not depend on
  // how a shortcut is written. ItemRunAVI and ItemTestAVI share Ctrl+Alt+R, and ItemRunGIF and
  // ItemTestGIF share Ctrl+M; RunShortCutsRunTheTestMenuCommandOnce covers what happens when those
  // keys are pressed.
  for (const auto& c : cases)
    EXPECT_EQ(c.Actual, TextToShortCut(QString::fromLatin1(c.Expected))) << c.Name;
}

TEST_F(MainFormTest, CaptionsAndHintsOfTheCommands)
{
  TAVIForm& form = Make();
  EXPECT_EQ(form.ActionAdd->Hint(), "Добавить кадр...");
  EXPECT_EQ(form.ActionInsert->Hint(), "Вставить кадр...");
  EXPECT_EQ(form.ActionDelete->Hint(), "Удалить кадр");
  EXPECT_EQ(form.ActionInsertWav->Hint(), "Добавить звук в AVI...");
  EXPECT_EQ(form.ActionAddText->Hint(), "Бегущая строка");
  // Differs from the "Текст по траектории..." of the items tied to this action;
  // FlyItemsKeepTheirOwnCaptionWhenTheCommandChanges relies on that difference.
  EXPECT_EQ(form.ActionFly->Caption(), "Летящий текст...");
  EXPECT_EQ(form.ToolButRun->Hint(), "Проиграть");
  EXPECT_EQ(form.ToolButText->Hint(), "Эффекты с текстом");
  EXPECT_EQ(form.ToolButFlip->Hint(), "Отражать кадр (Нормально)");
  EXPECT_EQ(form.ToolButArtistic->Hint(), "Арт");
  EXPECT_EQ(form.ToolButDistort->Hint(), "Искажения");
  EXPECT_EQ(form.ToolButStylize->Hint(), "Стилизация");
  EXPECT_EQ(form.ToolButMode->Hint(), "Фон");
  EXPECT_EQ(form.ToolButton14->Hint(), "Захват экрана...");
  EXPECT_EQ(form.ToolButAdd->Action(), form.ActionAdd);
  EXPECT_EQ(form.ToolButAdd->DropdownMenu(), form.PopupMenuAdd);
  EXPECT_EQ(form.ToolButRun->DropdownMenu(), form.PopupMenu3);
  // The link is compared by pointer: this item runs ActionColor, which the action's name does not
  // suggest.
  EXPECT_EQ(form.ItemSelectAll2->Action(), form.ActionColor);
}

TEST_F(MainFormTest, AddAndInsertCommandsAreGroupedUnderEdit)
{
  TAVIForm& form = Make();
  for (TAction* action : {form.ActionAdd, form.ActionAddDir, form.ActionInsert})
    EXPECT_EQ(action->Category(), "Edit") << action->Name().toStdString();
}

TEST_F(MainFormTest, FlyItemsKeepTheirOwnCaptionWhenTheCommandChanges)
{
  TAVIForm& form = Make();
  // Changing the action makes it update its linked items. The enabled state must reach them, but
  // the action's own caption, "Летящий текст...", must not replace theirs.
  form.ActionFly->SetEnabled(true);
  EXPECT_EQ(form.ItemFly->Caption(), "Текст по траектории...");
  EXPECT_EQ(form.ItemFly2->Caption(), "Текст по траектории...");
  EXPECT_TRUE(form.ItemFly->Enabled());
  // Items that show the action's caption follow it.
  form.ActionCreate->SetCaption("Создать AVI...");
  EXPECT_EQ(form.ItemCreateSave->Caption(), "Создать AVI...");
}

TEST_F(MainFormTest, EnglishEditionShowsEnglishTexts)
{
  TAVIForm& form = Make(Edition::English);
  EXPECT_EQ(Captions(form.MainMenu1->Items()),
            QStringList({"&File", "&Edit", "View", "&Effects", "&Test", "&Utilities", "&Help"}));
  EXPECT_EQ(Captions(form.File1),
            QStringList({"Wizard...", "New project...", "Open project...", "Save project...", "Save as...", "-",
                         "Save frame...", "Copy frame", "-", "Create and save...", "-", "Project options...", "-",
                         "Reopen", "-", "Exit"}));
  // The colour-mode filters come before the stylize ones; no banner command.
  EXPECT_EQ(Captions(form.Effects1).mid(7, 4),
            QStringList({"Artistic filters", "Distort filters", "Mode", "Stylize"}));
  EXPECT_FALSE(form.ItemHideBanner->Visible());
  EXPECT_EQ(form.Caption(), "Velto");

  // No Cyrillic anywhere the user can see.
  static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  std::vector<TMenuItem*> items;
  for (TMenuItem* menu : {form.MainMenu1->Items(), form.PopupMenu1->Items(), form.PopupMenu3->Items(),
                          form.PopupMenu4->Items(), form.PopupMenu5->Items(), form.PopupMenu7->Items(),
                          form.PopupMenuAdd->Items(), form.PopupMenuView->Items(), form.PopupMenuArtistic->Items(),
                          form.PopupMenuDistort->Items(), form.PopupMenuStylize->Items(), form.PopupMenuMode->Items()})
    CollectItems(menu, items);
  for (TMenuItem* item : items) {
    // Hidden items are passed over because their texts cannot be seen; ItemHideBanner is one of
    // them in this edition.
    if (item->Visible()) {
      EXPECT_FALSE(item->Caption().contains(cyrillic)) << item->Name().toStdString();
    }
  }
  for (TActionList* list : {form.ActionList1, form.ActionListProperties}) {
    for (int i = 0; i < list->ActionCount(); ++i) {
      // Actions are checked whether or not a visible item uses them, since a caption or hint may
      // also reach the user through a button.
      EXPECT_FALSE(list->Actions(i)->Caption().contains(cyrillic)) << list->Actions(i)->Name().toStdString();
      EXPECT_FALSE(list->Actions(i)->Hint().contains(cyrillic)) << list->Actions(i)->Name().toStdString();
    }
  }
  for (TToolButton* b : {form.ToolButNew, form.ToolButOpen, form.ToolButRun, form.ToolButText, form.ToolButAlpha,
                         form.ToolButton14, form.ToolButArtistic, form.ToolButMode, form.ToolButFlip})
    EXPECT_FALSE(b->Hint().contains(cyrillic)) << b->Hint().toStdString();
  EXPECT_EQ(form.ToolButAlpha->Hint(), "Adding frames with Alpha blending");
  EXPECT_EQ(form.ItemAlpha->Caption(), "Alpha blending...");
  EXPECT_EQ(form.ActionAddText->Caption(), "Creeping line...");
  // The wizard is given no edition of its own, so its English caption shows that the choice made
  // through Make() reaches other forms too.
  TFormWizard wizard(nullptr);
  EXPECT_EQ(wizard.Caption(), "Animated file creation wizard");
}

// The play bar's drop-down repeats the Test menu's run commands with their
// keys; the keys run the Test menu's command once, and Qt finds no two
// actions fighting over them.
TEST_F(MainFormTest, RunShortCutsRunTheTestMenuCommandOnce)
{
  // Static because a Qt message handler is a plain function pointer: the lambda may capture
  // nothing and can reach only static or global data. The list outlives the test, hence the
  // clear() for a repeated run.
  static QStringList messages;
  messages.clear();
  // Installed before the form is made, so that messages logged while its actions are built are
  // caught as well.
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    messages << m;
  });
  TAVIForm& form = Make();
  // This bar starts hidden. Showing it puts both holders of the same keys in the window, the case
  // in which they could clash.
  form.ToolBarPlay->Show();
  std::map<std::string, int> runs;
  for (TMenuItem* item : {form.ItemRunAVI, form.ItemRunGIF, form.ItemTestAVI, form.ItemTestGIF}) {
    // The run items start disabled, and a disabled command would not answer its key.
    item->SetEnabled(true);
    // Replaces the real command with a counter, so nothing is played. The item is captured by
    // value because the loop variable changes; the map is shared by reference.
    item->OnClick = [&runs, item](TObject*) { ++runs[item->Name().toStdString()]; };
  }
  form.Show();
  QWidget* window = form.FrameWindow();
  window->activateWindow();
  // Shortcuts work only in an active window, so keys sent earlier could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
  qInstallMessageHandler(previous);
  // An entry appears in the map only when its item is clicked, so comparing the whole map also
  // proves that ItemTestAVI and ItemTestGIF did not run.
  EXPECT_EQ(runs, (std::map<std::string, int>{{"ItemRunAVI", 1}, {"ItemRunGIF", 1}}));
  // Qt logs an "Ambiguous shortcut overload" warning when two enabled actions claim one key, and
  // then triggers neither.
  EXPECT_FALSE(messages.join(u'\n').contains(QStringLiteral("Ambiguous"))) << messages.join(u'\n').toStdString();
}
