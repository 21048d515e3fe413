// The filter commands: what they check first, the dialog they open, and the
// traces a run leaves on the category's button and check marks.
#include "filters/FilterCommandTable.h"
#include "filters/FormEffect.h"
#include "filters/FormFishEye.h"
#include "filters/FormGroupEffect.h"
#include "filters/FormPlasma.h"
#include "platform/Exceptions.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/common/TestSupport.h"
#include "tests/filters/dialogs/EffectDialogSupport.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace {

// What a command's dialog showed while it was open.
struct DialogSeen {
  // The defaults describe a run that opened no dialog. Run fills the record only from inside the
  // modal callback, so check Shown before trusting the other fields.
  bool Shown = false;
  QString Class;
  int EffectId = -1;
  int GroupEffectId = -1;
  // The default equals what an open dialog is expected to show, so a cursor check means something
  // only once Shown is known to be true.
  TCursor Cursor = crDefault;
  bool PanelRepaints = true;
};

class FilterCommandsTest : public EffectDialogTest {
protected:
  void SetUp() override
  {
    // The counter lives as long as the process, so each test gets its own folder: filtercommands1,
    // filtercommands2 and so on.
    static int run = 0;
    Folder = TestTempDir() + QStringLiteral("/filtercommands%1/").arg(++run);
    // The counter starts at 1 again in the next process, so files of an earlier run may still lie
    // here. They would disturb tests that expect a result to be the first of its name, such as
    // Inverse_1.bmp.
    QDir(Folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Folder + "images"));
  }

  // count frames of width x height, files Folder + f<i>.bmp (or under a
  // folder that does not exist), frame 0 current and selected.
  TAVIForm& MakeProject(int width = 20, int height = 15, int count = 3, Edition edition = Edition::Russian,
                        bool panels = false, const QString& folder = QString())
  {
    TAVIForm& form = Make(edition);
    InitEffectNames();
    form.FPanelsView = false;
    form.FWorkFolder = Folder + "images/";
    for (int i = 0; i < count; ++i) {
      // The folder argument goes between Folder and the file name: "case1/" gives Folder +
      // case1/f0.bmp, while the work folder stays Folder + images/.
      TFrameRecord frame =
          TestFrame((Folder + folder + QStringLiteral("f%1.bmp").arg(i)).toStdString(), 100, width, height);
      form.AppendFrame(std::move(frame));
    }
    // Both branches need the frames to be in place already: the panels view is entered through its
    // own action, the list view has its item count set by hand to match.
    if (panels)
      form.ActionPanelsExecute(nullptr);
    else
      form.ListView1->Items()->SetCount(form.FrameCount());
    // The selection comes before UpdateActions, because the enabled state of actions such as
    // Plasma depends on how many frames are selected.
    form.FSelection = {0};
    form.ShowFrame(0);
    form.UpdateActions(true);
    return form;
  }

  // Runs the action; a dialog it opens is recorded and closed with OK or
  // Cancel.
  static DialogSeen Run(TAVIForm& form, const std::function<void()>& command, bool ok = true)
  {
    // The callback fires inside the dialog's modal loop and writes to this record by reference.
    // Its click ends the loop, so command returns and the filled record can be handed back. If
    // command opens no dialog, the callback does not run and the defaults are returned.
    DialogSeen seen;
    auto watch = WhenFormShownModal([&](TForm* window) {
      seen.Shown = true;
      seen.Class = QString::fromLatin1(window->ClassName());
      seen.EffectId = form.FEffectId;
      seen.GroupEffectId = form.FGroupEffectId;
      seen.Cursor = Screen->Cursor();
      seen.PanelRepaints = form.ScrollBox2->updatesEnabled();
      auto* dialog = dynamic_cast<TEffectDialog*>(window);
      // A failed assertion leaves only this lambda, not the test, and then no button is clicked.
      // Commands whose dialog is not a TEffectDialog need a watcher of their own.
      ASSERT_NE(dialog, nullptr);
      (ok ? dialog->XiButton1 : dialog->XiButton2)->Click();
    });
    command();
    return seen;
  }

  // Starts the command through its action. A test that needs a command whose action is disabled
  // calls the handler itself and uses the overload above.
  static DialogSeen Run(TAVIForm& form, TAction* action, bool ok = true)
  {
    return Run(
        form, [action] { action->Execute(); }, ok);
  }

  // The checked actions of a category, by name.
  static QStringList Checked(TAVIForm& form, TFilterCategory category)
  {
    // Names come in table order. Comparing the result with a one-name list proves two things at
    // once: that action is checked, and no other of its category is.
    QStringList names;
    for (const FilterCommand& command : FilterCommands())
      if (command.Category == category && (form.*command.Action)->Checked())
        names << QString::fromLatin1(command.Name);
    return names;
  }

  // Ends with a slash, so file and folder names are appended to it directly.
  QString Folder;
};

} // namespace

TEST_F(FilterCommandsTest, EveryActionRunsItsOwnCommand)
{
  TAVIForm& form = MakeProject();
  for (const FilterCommand& command : FilterCommands()) {
    TAction* action = form.*command.Action;
    // Compares addresses, not contents: the lookup has to return the table's own entry. Two
    // entries sharing one action would fail here too, since the lookup can return only one of
    // them.
    EXPECT_EQ(FindFilterCommand(form, action), &command) << command.Name;
    EXPECT_TRUE(action->OnExecute) << command.Name;
  }
  EXPECT_EQ(FindFilterCommand(form, form.ActionSaveProject), nullptr);
}

TEST_F(FilterCommandsTest, TwistMarksItselfAndTheButtonRepeatsItWithItsDialog)
{
  TAVIForm& form = MakeProject();
  const int frames = form.FrameCount();
  const DialogSeen first = Run(form, form.ActionTwist);
  ASSERT_TRUE(first.Shown);
  EXPECT_EQ(first.Class, "TFormEffect");
  EXPECT_EQ(first.EffectId, 12);
  // OK adds exactly one frame, the filtered result; the source frames stay.
  EXPECT_EQ(form.FrameCount(), frames + 1);
  EXPECT_EQ(form.ToolButDistort->Hint(), "Применить: Твист");
  EXPECT_EQ(Checked(form, fcDistort), QStringList{"ActionTwist"});

  // A click on the button's face opens the Twist dialog again, its
  // selector set anew.
  form.FEffectId = 0;
  // Cancelled, as only the opening matters here. The 12 seen below must come from the command,
  // because the selector was zeroed just before.
  const DialogSeen again = Run(
      form, [&] { form.ToolButDistort->Click(); }, false);
  ASSERT_TRUE(again.Shown);
  EXPECT_EQ(again.Class, "TFormEffect");
  EXPECT_EQ(again.EffectId, 12);
}

TEST_F(FilterCommandsTest, RippleTakesOverTheDistortCheckAndAStylizeCheckStays)
{
  // Check marks are exclusive within a category but independent between categories. Twist and
  // Ripple share Distort, so Ripple replaces Twist, while Wind in Stylize keeps its mark and its
  // button hint.
  TAVIForm& form = MakeProject();
  Run(form, form.ActionTwist);
  const DialogSeen wind = Run(form, form.ActionWind);
  EXPECT_EQ(wind.EffectId, 10);
  const DialogSeen ripple = Run(form, form.ActionRipple);
  EXPECT_EQ(ripple.Class, "TFormGroupEffect");
  // Ripple uses the group dialog, which has a selector of its own, FGroupEffectId, apart from the
  // FEffectId that Twist and Wind set.
  EXPECT_EQ(ripple.GroupEffectId, 5);
  EXPECT_EQ(Checked(form, fcDistort), QStringList{"ActionRipple"});
  EXPECT_EQ(Checked(form, fcStylize), QStringList{"ActionWind"});
  EXPECT_EQ(form.ToolButDistort->Hint(), "Применить: Волнистость");
  EXPECT_EQ(form.ToolButStylize->Hint(), "Применить: Ветер");
}

TEST_F(FilterCommandsTest, PlasmaWantsTwoSelectedFrames)
{
  TAVIForm& form = MakeProject();
  {
    DialogScript script;
    // The refusal is a message box, so an answer has to be waiting before the command runs.
    script.Queue(DialogAnswer::Button(mrOk));
    // The action stays disabled with one frame selected; the command is
    // still reached through the button that repeats it.
    const DialogSeen seen = Run(form, [&form] { form.ActionPlasmaExecute(nullptr); });
    EXPECT_FALSE(seen.Shown);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text, "Чтобы применить эффект \"Плазма\", выберите два кадра, удерживая кнопку SHIFT.");
  }
  // A refused command must not leave a busy cursor behind.
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // The message asks for two frames, yet three are accepted as well: one frame is refused, but
  // exactly two are not demanded.
  form.FSelection = {0, 1, 2};
  const DialogSeen three = Run(
      form, [&form] { form.ActionPlasmaExecute(nullptr); }, false);
  EXPECT_TRUE(three.Shown);
  EXPECT_EQ(three.Class, "TFormPlasma");
}

TEST_F(FilterCommandsTest, ShadowAndFishEyeRefuseATooSmallFrame)
{
  struct Case {
    int Width, Height;
    TAction* TAVIForm::*Action;
    bool Refused;
  };
  // The limit lies between 5 and 6 pixels and holds for each side alone. 5x100 and 100x5 are both
  // refused, so testing only the width or only the height would fail a case, and 6x6 just passes.
  const Case cases[] = {
      {5, 100, &TAVIForm::ActionShadow, true},  {100, 5, &TAVIForm::ActionShadow, true},
      {100, 5, &TAVIForm::ActionFisheye, true}, {5, 100, &TAVIForm::ActionFisheye, true},
      {6, 6, &TAVIForm::ActionShadow, false},   {6, 6, &TAVIForm::ActionFisheye, false},
  };
  for (const Case& c : cases) {
    TAVIForm& form = MakeProject(c.Width, c.Height, 1);
    DialogScript script;
    // An answer is queued only where a message is due; the accepted cases must leave the log
    // empty.
    if (c.Refused)
      script.Queue(DialogAnswer::Button(mrOk));
    const DialogSeen seen = Run(form, form.*c.Action, false);
    EXPECT_EQ(seen.Shown, !c.Refused) << c.Width << "x" << c.Height;
    if (c.Refused) {
      ASSERT_EQ(script.Log().size(), 1u);
      EXPECT_EQ(script.Log()[0].Text, "Слишком малые размеры изображения, чтобы применить выбранный фильтр.");
    } else {
      EXPECT_TRUE(script.Log().empty());
    }
  }
}

TEST_F(FilterCommandsTest, InverseAddsOneFrameWithoutADialog)
{
  TAVIForm& form = MakeProject();
  const DialogSeen seen = Run(form, form.ActionInverse);
  EXPECT_FALSE(seen.Shown);
  // Three source frames plus the result. The result goes right behind the current frame 0, which
  // is why its name is read at index 1 and not at the end.
  ASSERT_EQ(form.FrameCount(), 4);
  EXPECT_EQ(QFileInfo(QString::fromStdString(form.FFileNames[1])).fileName(), "Inverse_1.bmp");
  // Without a dialog there are no settings to keep, so the parameter lists stay empty.
  EXPECT_TRUE(form.FEffectParams1.empty() && form.FEffectParams2.empty() && form.FEffectParams3.empty() &&
              form.FEffectParams4.empty());
  EXPECT_EQ(form.ToolButMode->Hint(), "Применить: Инверсию");
  EXPECT_EQ(Checked(form, fcMode), QStringList{"ActionInverse"});
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(FilterCommandsTest, HintsAndKeysFollowTheEdition)
{
  struct Case {
    Edition Ed;
    TAction* TAVIForm::*Action;
    TToolButton* TAVIForm::*Button;
    const char* Hint;
    const char* FileName;
  };
  // Hint and file name are separate texts and need not match: Color tone is saved as
  // ColorTone_1.bmp in the Russian edition but as "Color tone_1.bmp" in the English one, and the
  // hint Grayscale goes with GreyScale_1.bmp. Illusion keeps its English hint in both editions.
  const Case cases[] = {
      {Edition::Russian, &TAVIForm::ActionFigure, &TAVIForm::ToolButDistort, "Применить: Фигурную деформацию",
       "Figure_1.bmp"},
      {Edition::Russian, &TAVIForm::ActionIllusion, &TAVIForm::ToolButArtistic, "Apply: Illusion", "Illusion_1.bmp"},
      {Edition::English, &TAVIForm::ActionIllusion, &TAVIForm::ToolButArtistic, "Apply: Illusion", "Illusion_1.bmp"},
      {Edition::Russian, &TAVIForm::ActionColorTone, &TAVIForm::ToolButMode, "Применить: Тональность",
       "ColorTone_1.bmp"},
      {Edition::English, &TAVIForm::ActionColorTone, &TAVIForm::ToolButMode, "Apply: Color tone", "Color tone_1.bmp"},
      {Edition::English, &TAVIForm::ActionGreyScale, &TAVIForm::ToolButMode, "Apply: Grayscale", "GreyScale_1.bmp"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder of its own, so that every result is the first of its name.
    const QString folder = QStringLiteral("case%1/").arg(++n);
    ASSERT_TRUE(QDir().mkpath(Folder + folder));
    TAVIForm& form = MakeProject(20, 15, 1, c.Ed, false, folder);
    Run(form, form.*c.Action);
    EXPECT_EQ((form.*c.Button)->Hint(), QString::fromUtf8(c.Hint)) << c.Hint;
    // Stops the test if no frame was added, since the next line reads index 1.
    ASSERT_EQ(form.FrameCount(), 2) << c.Hint;
    EXPECT_EQ(QFileInfo(QString::fromStdString(form.FFileNames[1])).fileName(), QString::fromUtf8(c.FileName));
  }
}

TEST_F(FilterCommandsTest, CancelLeavesEverythingAsItWas)
{
  TAVIForm& form = MakeProject(20, 15, 3, Edition::Russian, true);
  // One filter is applied first, so that there is a mark and a hint that the cancelled commands
  // could wrongly replace.
  Run(form, form.ActionTwist);
  const int frames = form.FrameCount();
  for (TAction* action : {form.ActionSwirl, form.ActionWater, form.ActionFisheye, form.ActionTailor,
                          form.ActionColorTone, form.ActionMarble, form.ActionWatermark}) {
    const DialogSeen seen = Run(form, action, false);
    ASSERT_TRUE(seen.Shown) << action->Name().toStdString();
    // While the user fills the dialog in: the normal cursor, the panel held.
    EXPECT_EQ(seen.Cursor, crDefault);
    // Repainting is off only while the command runs; the check after the dialog has closed expects
    // it on again.
    EXPECT_FALSE(seen.PanelRepaints);
    EXPECT_EQ(form.FrameCount(), frames);
    EXPECT_EQ(Checked(form, fcDistort), QStringList{"ActionTwist"});
    EXPECT_TRUE(Checked(form, fcMode).isEmpty() && Checked(form, fcStylize).isEmpty());
    EXPECT_EQ(form.ToolButDistort->Hint(), "Применить: Твист");
    // Nothing of this category has been applied, so its button still shows the plain category
    // name.
    EXPECT_EQ(form.ToolButMode->Hint(), "Фон");
    EXPECT_EQ(form.ToolButStylize->Hint(), "Стилизация");
    EXPECT_TRUE(form.FEffectParams1.empty() && form.FEffectParams2.empty());
    EXPECT_TRUE(form.ScrollBox2->updatesEnabled());
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
}

TEST_F(FilterCommandsTest, AFailingFilterReleasesCursorAndPanelAndKeepsTheMarks)
{
  // The English edition reports a file it cannot write instead of writing
  // it elsewhere.
  TAVIForm& form = MakeProject(20, 15, 2, Edition::English, true, QStringLiteral("gone/"));
  // The marks of an earlier run are set by hand, because no command can finish in this project.
  form.ActionAutoColor->SetChecked(true);
  form.ToolButMode->SetHint(QStringLiteral("Apply: Auto color enhance"));
  EXPECT_THROW(form.ActionGreyScale->Execute(), EStreamError);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_TRUE(form.ScrollBox2->updatesEnabled());
  EXPECT_EQ(Checked(form, fcMode), QStringList{"ActionAutoColor"});
  EXPECT_EQ(form.ToolButMode->Hint(), "Apply: Auto color enhance");
  EXPECT_EQ(form.FrameCount(), 2);

  // Greyscale above fails without a dialog; Sepia fails after OK was clicked in one. The exception
  // passes through Run, so there is no record to look at.
  EXPECT_THROW(Run(form, form.ActionSepia), EStreamError);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_TRUE(form.ScrollBox2->updatesEnabled());
  EXPECT_EQ(Checked(form, fcMode), QStringList{"ActionAutoColor"});
}

TEST_F(FilterCommandsTest, OfTheCommandsWithoutADialogOnlyGreyscaleTouchesTheCursor)
{
  // A cursor the five quick commands leave alone; greyscale ends with the
  // normal one after its hourglass.
  struct Case {
    TAction* TAVIForm::*Action;
    TCursor After;
  };
  const Case cases[] = {
      {&TAVIForm::ActionInverse, crDrag},   {&TAVIForm::ActionMonochrome, crDrag},
      {&TAVIForm::ActionAutoColor, crDrag}, {&TAVIForm::ActionAutoContrast, crDrag},
      {&TAVIForm::ActionHalftone, crDrag},  {&TAVIForm::ActionGreyScale, crDefault},
  };
  // One window serves all cases, so frames pile up and each case compares with the count taken
  // just before it.
  TAVIForm& form = MakeProject(20, 15, 1);
  for (const Case& c : cases) {
    // Set anew for each case. A cursor other than the normal one is needed: with crDefault, a
    // command that resets the cursor could not be told from one that leaves it alone.
    Screen->SetCursor(crDrag);
    const int frames = form.FrameCount();
    (form.*c.Action)->Execute();
    EXPECT_EQ(Screen->Cursor(), c.After) << (form.*c.Action)->Name().toStdString();
    EXPECT_EQ(form.FrameCount(), frames + 1);
    // Also shows that the previous case's action has lost its check, since all six share the Mode
    // category.
    EXPECT_EQ(Checked(form, fcMode), QStringList{(form.*c.Action)->Name()});
  }
  // Screen outlives the test, so the cursor must not leak into the next one.
  Screen->SetCursor(crDefault);
}
