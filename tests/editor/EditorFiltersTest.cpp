/*
 * Runs the editor's filter button and filter window and compares the picture with the same filter
 * routine called directly. A caption chosen in the window is stored in the main window as the
 * current filter; a release in the middle of the button applies it to the picture or to the
 * selection, and the options button opens the filter's dialog on a copy. Tests that skip the
 * window write the caption into the main window themselves. Most checks come in pairs: the pixels,
 * and the number of undo snapshots, which tells whether something was applied and in how many
 * steps.
 */
#include "editor/EditorFilterTable.h"
#include "filters/EffectDialog.h"
#include "filters/FilterNameTable.h"
#include "filters/FormEffect.h"
#include "filters/pixels/DistortFilters.h"
#include "filters/pixels/RuntimeRandom.h"
#include "filters/pixels/ToneFilters.h"
#include "platform/Blt.h"
#include "platform/Texts.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/WindowTopmost.h"
#include "platform/ui/XiControls.h"
#include "tests/editor/EditorFilterCases.h"
#include "tests/editor/FloatingTestSupport.h"

#include <array>
#include <utility>

// Fixture for filters applied by the button or through the options dialog. Choose and Options work
// through the filter window, whose list has to be filled first, by FillList or by opening the
// editor in full. Apply needs just the caption in Main->FFilterName.
class EditorFiltersTest : public FloatingTest {
protected:
  void SetUp() override
  {
    // The base comes first, since Main is used on the next lines.
    FloatingTest::SetUp();
    // The dialogs work on the editor's picture while it is open.
    Main->FEffectsOnFrames = false;
  }

  // A release in the middle of the filter button.
  void Apply() { Editor->ButFilterMouseUp(Editor->ButFilter, mbLeft, {}, 10, 10); }

  // A failed ASSERT leaves this helper but not the test that called it, so the caption is added to
  // the message to show which choice went wrong.
  void Choose(const QString& caption)
  {
    TComboBox* list = Filters->ComboBox1;
    const int index = list->Items()->IndexOf(caption);
    ASSERT_GE(index, 0) << caption.toStdString();
    list->SetItemIndex(index);
    // The change handler is called here explicitly, because it is what stores the choice, sets the
    // hint and switches the options button.
    Filters->ComboBox1Change(list);
  }

  // Sets the fields alone, in picture pixels. The outline on the screen is not moved, as these
  // tests call the filters without clicking on it.
  void Select(int left, int top, int width, int height)
  {
    Editor->FSelLeft = left;
    Editor->FSelTop = top;
    Editor->FSelWidth = width;
    Editor->FSelHeight = height;
  }

  // The combo filled as the editor fills it when shown.
  void FillList()
  {
    for (const std::string& name : Main->FFilterNames)
      Filters->ComboBox1->Items()->Add(QString::fromStdString(name));
  }

  // The "Options..." button pressed; the dialog that opens is handed to
  // act, which closes it.
  void Options(const std::function<void(TEffectDialog&)>& act)
  {
    // The watch has to be set before the click, because the click does not return until the dialog
    // is closed. The callback runs in between, and act must close the dialog for the test to go
    // on.
    auto watch = WhenFormShownModal([&](TForm* form) {
      auto* dialog = dynamic_cast<TEffectDialog*>(form);
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
    Filters->XiButton1Click(Filters->XiButton1);
  }
};

TEST_F(EditorFiltersTest, ChoosingAFilterWithoutValuesDisablesItsOptions)
{
  Open(16, 16);
  FillList();
  Choose(QStringLiteral("Негатив"));
  EXPECT_FALSE(Filters->XiButton1->Enabled());
  EXPECT_EQ(Editor->ButFilter->Hint(), QStringLiteral("Негатив"));
  EXPECT_EQ(Main->FFilterName, QStringLiteral("Негатив"));
  // The index is stored next to the name, so that the list can show the same entry at the next
  // opening.
  EXPECT_EQ(Main->FFilterIndex, Filters->ComboBox1->ItemIndex());
  Choose(QStringLiteral("Муар"));
  EXPECT_TRUE(Filters->XiButton1->Enabled());
  EXPECT_EQ(Editor->ButFilter->Hint(), QStringLiteral("Муар"));
  EXPECT_EQ(Main->FFilterName, QStringLiteral("Муар"));
}

TEST_F(EditorFiltersTest, TheSixFiltersWithoutValuesAloneDisableTheOptions)
{
  Open(16, 16);
  FillList();
  // These six take no values, which is also why the table of dialogs further down has
  // EditorFilterCount - 6 rows.
  const QStringList plain = {
      QStringLiteral("Негатив"),       QStringLiteral("Оттенки серого"), QStringLiteral("Контрастность(авто)"),
      QStringLiteral("Монохромность"), QStringLiteral("Полутона"),       QStringLiteral("Настройка цвета (авто)")};
  for (const std::string& name : Main->FFilterNames) {
    const QString caption = QString::fromStdString(name);
    Choose(caption);
    // Choosing every name in turn also shows that the button is enabled again after a filter
    // without values.
    EXPECT_EQ(Filters->XiButton1->Enabled(), !plain.contains(caption)) << name;
  }
}

TEST_F(EditorFiltersTest, TheChoiceLivesOnToTheNextOpening)
{
  // The selection is emptied before the frames are added and then set to the one new frame, which
  // the editor opens on.
  Main->FSelection.clear();
  AddFrames(1);
  Main->FSelection = {0};
  WhileOpen([&] { Choose(QStringLiteral("Сепиа")); });
  // Read after the first closing, so it is what the main window kept and not what the list showed.
  const int index = Main->FFilterIndex;
  EXPECT_EQ(Main->FFilterName, QStringLiteral("Сепиа"));
  WhileOpen([&] {
    EXPECT_EQ(Filters->ComboBox1->ItemIndex(), index);
    EXPECT_EQ(Filters->ComboBox1->Text(), QStringLiteral("Сепиа"));
    EXPECT_EQ(Editor->ButFilter->Hint(), QStringLiteral("Сепиа"));
  });
}

TEST_F(EditorFiltersTest, AReleaseInTheMiddleAppliesTheFilterOnceAsOneUndoStep)
{
  TFormEditor& editor = Open(16, 12);
  Main->FFilterName = QStringLiteral("Негатив");
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  Apply();
  auto expected = Copied(*before);
  // The expected picture comes from the routine itself, run on a copy of the picture from before
  // the click.
  FilterInverse(*expected);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
  EXPECT_EQ(Snapshots(), snapshots + 1);
  EXPECT_TRUE(editor.ButUndo->Enabled());
  EXPECT_TRUE(editor.ButClear->Enabled());
  EXPECT_FALSE(editor.ButRedo->Enabled());

  // One undo has to bring back every pixel, which proves that the filter was recorded as a single
  // step.
  editor.ButUndoClick(nullptr);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_TRUE(editor.ButRedo->Enabled());
  editor.ButRedoClick(nullptr);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
  EXPECT_FALSE(editor.ButRedo->Enabled()) << "redo is possible once";
}

TEST_F(EditorFiltersTest, AReleaseAwayFromTheMiddleOpensTheWindowAtItsPlaceAndAppliesNothing)
{
  TFormEditor& editor = Open(16, 12);
  Main->FFilterName = QStringLiteral("Негатив");
  // The window's place is kept in the editor. Unusual numbers are set, so that a default position
  // would not pass.
  editor.FFiltersLeft = 210;
  editor.FFiltersTop = 170;
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  // The button reacts by position: (10, 10) applies the filter, while (25, 25) opens the window.
  editor.ButFilterMouseUp(editor.ButFilter, mbLeft, {}, 25, 25);
  EXPECT_TRUE(Filters->Visible());
  EXPECT_TRUE(WindowTopmost(*Filters));
  EXPECT_EQ(Filters->Left(), 210);
  EXPECT_EQ(Filters->Top(), 170);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), snapshots);

  // The edges of the button's own area count as away, too.
  for (const auto& [x, y] : {std::pair{0, 10}, {23, 10}, {10, 0}, {10, 23}})
    editor.ButFilterMouseUp(editor.ButFilter, mbLeft, {}, x, y);
  // The four releases had 0 or 23 in one coordinate and 10 in the other, so the area that applies
  // the filter reaches at most from 1 to 22 each way.
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), snapshots);

  // Closed elsewhere, it opens there the next time.
  Filters->SetLeft(260);
  Filters->SetTop(90);
  // Closing writes the window's current place back to the editor, which the next opening reads.
  Filters->Close();
  EXPECT_EQ(editor.FFiltersLeft, 260);
  EXPECT_EQ(editor.FFiltersTop, 90);
  editor.ButFilterMouseUp(editor.ButFilter, mbLeft, {}, 30, 2);
  EXPECT_EQ(Filters->Left(), 260);
  EXPECT_EQ(Filters->Top(), 90);
  Filters->Close();
}

TEST_F(EditorFiltersTest, ASelectionOnePixelThinFiltersTheWholePicture)
{
  // One side of 1 is enough for the selection to be ignored, whatever the other side is.
  for (const auto& [width, height] : {std::pair{1, 9}, {9, 1}, {1, 1}}) {
    TFormEditor& editor = Open(16, 12);
    Main->FFilterName = QStringLiteral("Негатив");
    Select(3, 2, width, height);
    auto expected = Copied(*editor.FImage);
    FilterInverse(*expected);
    Apply();
    EXPECT_TRUE(SamePixels(*editor.FImage, *expected)) << width << "x" << height;
    // The copy starts at the picture's corner and not at (3, 2), so the filter really worked on
    // the whole picture.
    EXPECT_EQ(editor.FSelectionCopyLeft, 0);
    EXPECT_EQ(editor.FSelectionCopyTop, 0);
  }
}

TEST_F(EditorFiltersTest, ASelectionIsFilteredAloneEveryPixelOutsideStaysAsItWas)
{
  TFormEditor& editor = Open(40, 36);
  Main->FFilterName = QStringLiteral("Негатив");
  Select(5, 5, 20, 20);
  auto before = Copied(*editor.FImage);
  Apply();
  // The corner of the copy is where the filtered part is put back, so it has to equal the
  // selection's corner.
  EXPECT_EQ(editor.FSelectionCopyLeft, 5);
  EXPECT_EQ(editor.FSelectionCopyTop, 5);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 40; ++x) {
      // The far edge is exclusive: 5 + 20 = 25, so columns and rows 5 to 24 are inverted and 25 is
      // untouched.
      const bool inside = x >= 5 && x < 25 && y >= 5 && y < 25;
      const TColor was = PixelAt(*before, x, y);
      // The complement also sets the top byte, which the mask clears again. A pixel 0x203040 has
      // to become 0xDFCFBF.
      EXPECT_EQ(PixelAt(*editor.FImage, x, y), inside ? (~was & 0xFFFFFF) : was) << x << "," << y;
    }
}

TEST_F(EditorFiltersTest, EveryCaptionRunsItsRoutineWithTheLastValuesInBothEditions)
{
  // Set once for all rounds, so each filter is run with the same values in both editions.
  SetDistinctFilterValues(*Main);
  // Without this a filter missing from the table would go untested and unnoticed.
  ASSERT_EQ(EditorFilterCases().size(), static_cast<size_t>(EditorFilterCount));
  for (Edition edition : {Edition::Russian, Edition::English}) {
    SetEdition(edition);
    for (const EditorFilterCase& c : EditorFilterCases()) {
      const QString caption = QString::fromUtf8(edition == Edition::English ? c.English : c.Russian);
      TFormEditor& editor = Open(16, 16);
      Main->FFilterName = caption;
      auto expected = Copied(*editor.FImage);
      const size_t snapshots = Snapshots();
      // Some routines draw random numbers. The same seed before the direct call and again before
      // the editor's call gives both the same sequence; without it their pixels would differ.
      SeedRandom(5);
      c.Direct(*expected, *Main);
      SeedRandom(5);
      Apply();
      EXPECT_TRUE(SamePixels(*editor.FImage, *expected)) << caption.toStdString();
      EXPECT_EQ(Snapshots(), snapshots + 1) << caption.toStdString();
    }
  }
}

TEST_F(EditorFiltersTest, TheTableKnowsEveryOfferedNameUnderItsOwnCommand)
{
  for (Edition edition : {Edition::Russian, Edition::English}) {
    SetEdition(edition);
    const std::vector<FilterListName> names = FilterListNames();
    ASSERT_EQ(names.size(), static_cast<size_t>(EditorFilterCount));
    for (const FilterListName& name : names) {
      const EditorFilter* filter = FindEditorFilter(name.Name);
      ASSERT_NE(filter, nullptr) << name.Name.toStdString();
      // Comparing the action catches two captions that were swapped in the table, which finding a
      // filter alone would not.
      EXPECT_EQ(filter->Action, name.Action) << name.Name.toStdString();
    }
  }
  // Exactly: another case or spacing is no caption.
  SetEdition(Edition::English);
  EXPECT_EQ(FindEditorFilter(QStringLiteral("inverse")), nullptr);
  EXPECT_EQ(FindEditorFilter(QStringLiteral("Fish eye ")), nullptr);
  EXPECT_EQ(FindEditorFilter(QStringLiteral("Негатив")), nullptr) << "the other edition's caption";
}

TEST_F(EditorFiltersTest, ACaptionOfNoneOfThemDoesNothing)
{
  TFormEditor& editor = Open(16, 16);
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  // A name the editor does not offer, in both languages, an empty one, and a known caption in the
  // wrong case. None may change the picture or record a step.
  for (const char* caption : {"Плазма", "Plasma", "", "негатив"}) {
    Main->FFilterName = QString::fromUtf8(caption);
    Apply();
  }
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), snapshots);
}

TEST_F(EditorFiltersTest, ATypeOutsideAFamilyChangesNothingYetRecordsASnapshot)
{
  struct TypeCase {
    const char* Caption;
    // Points to the field that holds the type, so one loop can set a different field for each
    // caption.
    int TFilterParamSlots::*Type;
    int Value;
  };
  // Each value lies outside the types its filter has, above the range or, in the last row, below
  // it.
  const TypeCase cases[] = {{"Мрамор", &TFilterParamSlots::FMarbleType, 6},
                            {"Волнистость", &TFilterParamSlots::FRippleType, 4},
                            {"Тень", &TFilterParamSlots::FShadowDirection, 4},
                            {"Тень", &TFilterParamSlots::FShadowDirection, -1}};
  for (const TypeCase& c : cases) {
    TFormEditor& editor = Open(16, 16);
    static_cast<TFilterParamSlots&>(*Main).*c.Type = c.Value;
    Main->FFilterName = QString::fromUtf8(c.Caption);
    auto before = Copied(*editor.FImage);
    const size_t snapshots = Snapshots();
    Apply();
    EXPECT_TRUE(SamePixels(*editor.FImage, *before)) << c.Caption;
    // The snapshot is recorded although no routine ran, so an undo step exists that changes
    // nothing visible.
    EXPECT_EQ(Snapshots(), snapshots + 1) << c.Caption;
  }
}

TEST_F(EditorFiltersTest, ShadowAndFishEyeRefuseACopyUnderSixPixelsOnBothWays)
{
  // Read while the Russian edition is active and compared at the end, when the loop below has
  // switched to English.
  const QString message = Txt("FilterTooSmall");
  // "Рыбий глаз" through its options on a 5 x 40 selection.
  {
    TFormEditor& editor = Open(40, 50);
    FillList();
    Choose(QStringLiteral("Рыбий глаз"));
    // The picture is large enough, but the copy is 5 pixels wide, so it is the size of the copy
    // that counts.
    Select(2, 3, 5, 40);
    auto before = Copied(*editor.FImage);
    const size_t snapshots = Snapshots();
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    bool opened = false;
    // Should a dialog open after all, this closes it, so that the test fails at the check below
    // and does not hang.
    auto watch = WhenFormShownModal([&](TForm* form) {
      opened = true;
      form->Close();
    });
    Filters->XiButton1Click(Filters->XiButton1);
    EXPECT_FALSE(opened) << "no dialog after the message";
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text, message);
    EXPECT_TRUE(SamePixels(*editor.FImage, *before));
    EXPECT_EQ(Snapshots(), snapshots);
  }
  // "Тень" and "Рыбий глаз" by the button, in both editions, on a picture
  // or a selection with one side under 6.
  for (Edition edition : {Edition::Russian, Edition::English}) {
    SetEdition(edition);
    for (const char* caption : {"Тень", "Рыбий глаз", "Shadow", "Fish eye"}) {
      // Keeps the captions that belong to the edition. The English ones begin with S or F, while
      // the Russian ones begin with a UTF-8 byte outside ASCII.
      if ((edition == Edition::English) != (caption[0] == 'S' || caption[0] == 'F'))
        continue;
      // The values are picture width and height, then selection width and height. The first two
      // have no selection and a picture with a side of 4 or 5; in the third the picture is large
      // enough but the selection is 5 high.
      for (const auto& [w, h, sw, sh] : {std::array{4, 4, 0, 0}, {5, 30, 0, 0}, {30, 20, 12, 5}}) {
        TFormEditor& editor = Open(w, h);
        Select(1, 1, sw, sh);
        Main->FFilterName = QString::fromUtf8(caption);
        auto before = Copied(*editor.FImage);
        const size_t snapshots = Snapshots();
        DialogScript script;
        script.Queue(DialogAnswer::Button(IDOK));
        Apply();
        ASSERT_EQ(script.Log().size(), 1u) << caption;
        EXPECT_EQ(script.Log()[0].Text, Txt("FilterTooSmall"));
        EXPECT_TRUE(SamePixels(*editor.FImage, *before)) << caption;
        EXPECT_EQ(Snapshots(), snapshots) << caption;
      }
    }
  }
  EXPECT_EQ(message, QStringLiteral("Слишком малые размеры изображения, чтобы применить выбранный фильтр."));
  // The second text is English, because the edition set last by the loop is still active.
  EXPECT_EQ(Txt("FilterTooSmall"), QStringLiteral("Too small picture for using this effect."));
}

TEST_F(EditorFiltersTest, SixPixelsEachWayAreEnoughForShadowAndFishEye)
{
  for (const char* caption : {"Тень", "Рыбий глаз"}) {
    // Six is the smallest side accepted. The test above shows that 5 is refused, so the two
    // together fix the limit.
    Open(6, 6);
    Main->FFilterName = QString::fromUtf8(caption);
    const size_t snapshots = Snapshots();
    Apply();
    EXPECT_EQ(Snapshots(), snapshots + 1) << caption;
  }
}

TEST_F(EditorFiltersTest, OptionsOpenTheFiltersOwnDialogWithItsSelector)
{
  struct DialogCase {
    const char* Caption;
    const char* Dialog;
    // One dialog class serves several filters and tells them apart by a number in the main window.
    // This points to the field holding it, and is null for a dialog with a single filter.
    int TMainFormState::*Selector;
    int Value;
  };
  const auto effect = &TMainFormState::FEffectId;
  const auto two = &TMainFormState::FTwoTrackEffectId;
  const auto group = &TMainFormState::FGroupEffectId;
  const auto rgb = &TMainFormState::FRgbEffectMode;
  const DialogCase cases[] = {
      {"RGB", "TFormRGB", rgb, 0},
      {"HLS", "TFormRGB", rgb, 1},
      {"Тональность", "TFormRGB", rgb, 2},
      {"Отражение в плитке", "TFormRGB", rgb, 3},
      {"Tailor", "TFormTwoTrack", two, 0},
      {"Сфера", "TFormTwoTrack", two, 1},
      {"Пазлы", "TFormTwoTrack", two, 2},
      {"Мазки краски", "TFormTwoTrack", two, 3},
      {"Капли дождя", "TFormTwoTrack", two, 4},
      {"Лента", "TFormTwoTrack", two, 5},
      {"3D сетка", "TFormTwoTrack", two, 6},
      {"Зеркальные отражения", "TFormTwoTrack", two, 7},
      {"Блик", "TFormTwoTrack", two, 8},
      {"Текстура", "TFormGroupEffect", group, 0},
      {"Размытие", "TFormGroupEffect", group, 1},
      {"Шум", "TFormGroupEffect", group, 2},
      {"Рябь", "TFormGroupEffect", group, 3},
      {"Тень", "TFormGroupEffect", group, 4},
      {"Волнистость", "TFormGroupEffect", group, 5},
      {"Видео", "TFormGroupEffect", group, 7},
      {"Фигурная деформация", "TFormGroupEffect", group, 8},
      {"Резкость", "TFormGroupEffect", group, 9},
      {"Рельеф", "TFormGroupEffect", group, 10},
      {"Очертания", "TFormGroupEffect", group, 11},
      {"Увеличение", "TFormGroupEffect", group, 12},
      {"Контур", "TFormEffect", effect, 0},
      {"Каскад", "TFormEffect", effect, 1},
      {"Солорайз", "TFormEffect", effect, 2},
      {"Пастарайз", "TFormEffect", effect, 3},
      {"Гамма коррекция", "TFormEffect", effect, 4},
      {"Муар", "TFormEffect", effect, 5},
      {"Пикселизация", "TFormEffect", effect, 6},
      {"Вихрь", "TFormEffect", effect, 7},
      {"Деформация", "TFormEffect", effect, 8},
      {"Сглаживание", "TFormEffect", effect, 9},
      {"Ветер", "TFormEffect", effect, 10},
      {"Гауссово размытие", "TFormEffect", effect, 11},
      {"Твист", "TFormEffect", effect, 12},
      {"Цилиндр", "TFormEffect", effect, 13},
      {"Иллюзия", "TFormEffect", effect, 14},
      {"Порог", "TFormEffect", effect, 15},
      {"Сепиа", "TFormEffect", effect, 16},
      {"Контрастность", "TFormEffect", effect, 17},
      {"Яркость", "TFormEffect", effect, 18},
      {"Насыщенность", "TFormEffect", effect, 19},
      {"Split light", "TFormEffect", effect, 20},
      {"Фрактал", "TFormEffect", effect, 21},
      {"Радиальное размытие", "TFormEffect", effect, 22},
      {"Мрамор", "TFormMarble", nullptr, 0},
      {"Волны", "TFormWater", nullptr, 0},
      {"Рыбий глаз", "TFormFishEye", nullptr, 0},
      {"Наложение фона", "TFormPattern", nullptr, 0},
  };
  // Every filter except the six without values needs a row, so a new one cannot be left out here.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(EditorFilterCount - 6));
  Open(16, 16);
  FillList();
  for (const DialogCase& c : cases) {
    Choose(QString::fromUtf8(c.Caption));
    QString shown;
    // Both start with values that fail the checks, so a dialog that did not open is noticed.
    int selector = -1;
    bool onFrames = true;
    Options([&](TEffectDialog& dialog) {
      shown = QString::fromLatin1(dialog.ClassName());
      // The selector has to be read while the dialog is open, as that is when it says which filter
      // the dialog is working for.
      if (c.Selector)
        selector = static_cast<TMainFormState&>(*Main).*c.Selector;
      onFrames = dialog.OnFrames();
      dialog.XiButton2->Click();
    });
    EXPECT_EQ(shown, QString::fromLatin1(c.Dialog)) << c.Caption;
    if (c.Selector) {
      EXPECT_EQ(selector, c.Value) << c.Caption;
    }
    EXPECT_FALSE(onFrames) << c.Caption << ": the dialog previews the editor's copy";
  }
  // The one entry is the picture as it was opened. None of the cancelled dialogs may add another.
  EXPECT_EQ(Snapshots(), 1u) << "Cancel applies nothing";
}

TEST_F(EditorFiltersTest, ADialogClosedWithOkAppliesTheValuesItStored)
{
  TFormEditor& editor = Open(24, 20);
  FillList();
  Choose(QStringLiteral("Муар"));
  Select(2, 3, 14, 12);
  auto before = Copied(*editor.FImage);
  const size_t snapshots = Snapshots();
  // Moved away from the current value, so that storing nothing would be noticed.
  const int stored = Main->FMoireValue + 17;
  Options([&](TEffectDialog& dialog) {
    auto& effect = dynamic_cast<TFormEffect&>(dialog);
    EXPECT_FALSE(dialog.OnFrames());
    // While the dialog is open the editor holds a separate copy of the selection, 14 x 12 here,
    // and the dialog previews on that.
    ASSERT_NE(editor.FSelectionCopy, nullptr);
    EXPECT_EQ(editor.FSelectionCopy->Width(), 14);
    EXPECT_EQ(editor.FSelectionCopy->Height(), 12);
    effect.TrackBar1->SetPosition(stored);
    dialog.XiButton1->Click();
  });
  EXPECT_EQ(Main->FMoireValue, stored);
  auto expected = Copied(*before);
  TBitmap part;
  // The expected result takes the editor's route by hand: cut out the selection, filter the piece
  // and put it back at (2, 3). Filtering the whole picture would not do, since the routine's
  // result can depend on the size and edges of the bitmap it gets.
  part.SetPixelFormat(pf24bit);
  part.SetSize(14, 12);
  BitBlt(part.Canvas(), 0, 0, 14, 12, before->Canvas(), 2, 3, SRCCOPY);
  FilterMoire(part, stored);
  BitBlt(expected->Canvas(), 2, 3, 14, 12, part.Canvas(), 0, 0, SRCCOPY);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
  EXPECT_EQ(Snapshots(), snapshots + 1);
  EXPECT_EQ(editor.ButFilter->Hint(), QStringLiteral("Муар"));
}

TEST_F(EditorFiltersTest, ADialogClosedWithCancelAppliesNothing)
{
  TFormEditor& editor = Open(24, 20);
  FillList();
  Choose(QStringLiteral("Муар"));
  auto before = Copied(*editor.FImage);
  const int value = Main->FMoireValue;
  Options([&](TEffectDialog& dialog) {
    // The value is really moved before cancelling, so the check below shows that Cancel discards
    // it.
    dynamic_cast<TFormEffect&>(dialog).TrackBar1->SetPosition(value + 9);
    dialog.XiButton2->Click();
  });
  EXPECT_EQ(Main->FMoireValue, value);
  EXPECT_TRUE(SamePixels(*editor.FImage, *before));
  EXPECT_EQ(Snapshots(), 1u);
}

TEST_F(EditorFiltersTest, ATextBeingTypedIsFixedFirstAndTheSelectToolFollows)
{
  TFormEditor& editor = Open(60, 40);
  Main->FFilterName = QStringLiteral("Негатив");
  auto before = Copied(*editor.FImage);
  editor.ButTextMouseUp(nullptr, mbLeft, {}, 10, 10);
  Press(u'H');
  Press(u'i');
  // Counted while the text is still being typed, so the step that fixes it falls within the
  // difference measured below.
  const size_t snapshots = Snapshots();
  Apply();

  auto expected = Copied(*before);
  TCanvas* canvas = expected->Canvas();
  // A clear brush keeps the picture visible behind the letters. Text drawn with a filled
  // background would not match the editor's.
  canvas->Brush()->SetStyle(bsClear);
  canvas->SetFont(editor.FTextToolFont.get());
  canvas->TextOut(0, 0, QStringLiteral("Hi"));
  // The inversion comes after the text, so the letters have to be inverted together with the
  // picture.
  FilterInverse(*expected);
  EXPECT_TRUE(SamePixels(*editor.FImage, *expected));
  EXPECT_EQ(Snapshots(), snapshots + 2) << "the text, then the filter";
  EXPECT_FALSE(editor.FTextTool);
  EXPECT_FALSE(editor.ButText->Down());
  // Fixing the text ends the text tool, and the editor falls back to the selection tool.
  EXPECT_TRUE(editor.FSelectTool);
  EXPECT_TRUE(editor.ButSelect->Down());
  EXPECT_FALSE(editor.Image1->Visible());
}

TEST_F(EditorFiltersTest, AFloatingPictureIsFixedFirst)
{
  TFormEditor& editor = Open(12, 10);
  Main->FFilterName = QStringLiteral("Негатив");
  auto pasted = Plain(3, 2, clBlue);
  Paste(*pasted);
  ASSERT_TRUE(editor.Image1->Visible());
  Apply();
  EXPECT_FALSE(editor.Image1->Visible());
  // The pasted picture covers columns 0 to 2 and rows 0 to 1. Both ends of it must show inverted
  // blue, 0x00FFFF, so it was merged before the filter ran.
  EXPECT_EQ(PixelAt(*editor.FImage, 0, 0), TColor(~clBlue & 0xFFFFFF));
  EXPECT_EQ(PixelAt(*editor.FImage, 2, 1), TColor(~clBlue & 0xFFFFFF));
}

TEST_F(EditorFiltersTest, EveryFilterOnTinyPicturesAndACornerSelectionRunsClean)
{
  struct Shape {
    int Width, Height, SelLeft, SelTop, SelWidth, SelHeight;
  };
  // The first three have no selection. Then come a selection in the last corner, one in the first,
  // and one from (15, 15) whose 2 x 2 area reaches a pixel past the picture.
  const Shape shapes[] = {{1, 1, 0, 0, 0, 0},     {1, 7, 0, 0, 0, 0},   {7, 1, 0, 0, 0, 0},
                          {16, 16, 14, 14, 2, 2}, {16, 16, 0, 0, 2, 2}, {16, 16, 15, 15, 2, 2}};
  SetDistinctFilterValues(*Main);
  for (const Shape& s : shapes)
    for (const EditorFilterCase& c : EditorFilterCases()) {
      TFormEditor& editor = Open(s.Width, s.Height);
      Select(s.SelLeft, s.SelTop, s.SelWidth, s.SelHeight);
      Main->FFilterName = QString::fromUtf8(c.Russian);
      // Each of these shapes gives a copy with a side under 6, so these two filters answer with
      // the message in every round.
      const bool refused =
          (Main->FFilterName == QStringLiteral("Тень") || Main->FFilterName == QStringLiteral("Рыбий глаз"));
      DialogScript script;
      // The answer is queued just for the filters that ask, and the log check below then demands
      // one message from them and none from the others.
      if (refused)
        script.Queue(DialogAnswer::Button(IDOK));
      Apply();
      EXPECT_EQ(editor.FImage->Width(), s.Width) << c.Russian;
      EXPECT_EQ(editor.FImage->Height(), s.Height) << c.Russian;
      EXPECT_EQ(script.Log().size(), refused ? 1u : 0u) << c.Russian;
    }
}

TEST_F(EditorFiltersTest, TheWindowSpeaksTheEditionsLanguage)
{
  EXPECT_EQ(Filters->Caption(), QStringLiteral("Фильтры"));
  EXPECT_EQ(Filters->XiButton1->Caption(), QStringLiteral("Настройка..."));
  // The button starts enabled and is first switched when a filter is chosen.
  EXPECT_TRUE(Filters->XiButton1->Enabled()) << "enabled before the first choice";
  // The captions are checked on windows made anew for the English edition.
  Make(Edition::English);
  EXPECT_EQ(Filters->Caption(), QStringLiteral("Filters"));
  EXPECT_EQ(Filters->XiButton1->Caption(), QStringLiteral("Options..."));
}
