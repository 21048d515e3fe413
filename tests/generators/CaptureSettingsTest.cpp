// The capture settings dialog, the hot-key dialog and the capture command,
// over stand-ins for the screen and the system's hot keys.
#include "generators/CaptureHotKeys.h"
#include "generators/FormCapture.h"
#include "generators/FormHandleCapture.h"
#include "generators/FormHotKey.h"
#include "generators/MainCaptureCommand.h"
#include "platform/Texts.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/common/FakeCaptureServices.h"
#include "tests/generators/CaptureTestSupport.h"
#include "tests/generators/GeneratorTestSupport.h"

#include <QDir>

#include <functional>
#include <memory>

namespace {

// Opens the capture dialogs modally, acts on them from a callback that runs once they are up, and
// checks what reached the main form's capture fields. Settings must come first: it makes the form,
// points the global AVIForm at it and loads the defaults, and the dialogs are built without being
// handed a form. A callback has to close its dialog, or ShowModal would not return. The closing
// tests go through the menu handler instead and follow which window is visible.
const QColor kScreenColour(10, 200, 30);

class CaptureSettingsTest : public GeneratorTest {
protected:
  TAVIForm& Settings(Edition edition = Edition::Russian)
  {
    TAVIForm& form = Make(edition);
    // RunHotKey writes through this pointer, so it has to name the form under test before a dialog
    // is built. Loops over editions call Settings again on each pass and so start from default
    // settings.
    AVIForm = &form;
    DefaultCaptureSettings(form, dir);
    return form;
  }

  // Shows the settings dialog; fill acts on it once it is up and must close it.
  static TModalResult RunCapture(const std::function<void(TFormCapture&)>& fill)
  {
    const auto dialog = std::make_unique<TFormCapture>(nullptr);
    // The watch is set up before ShowModal, which blocks until the dialog closes. It is held in a
    // local so that it lasts through that call, and it is destroyed before the dialog its callback
    // refers to.
    TModalWatch watch = WhenFormShownModal([&](TForm*) { fill(*dialog); });
    return dialog->ShowModal();
  }

  static TModalResult RunHotKey(int slot, const std::function<void(TFormHotKey&)>& fill)
  {
    // The dialog learns its slot from this field, so it is set before the dialog is made. Slots
    // run from 0 to 2 and index the form's modifier and key arrays.
    AVIForm->FHotKeyIndex = slot;
    const auto dialog = std::make_unique<TFormHotKey>(nullptr);
    TModalWatch watch = WhenFormShownModal([&](TForm*) { fill(*dialog); });
    return dialog->ShowModal();
  }

  // Width and height differ, so a limit or size taken from the wrong axis would show. The single
  // colour lets one pixel of the snapshot stand for the rest.
  FakeScreenScope screen{QSize(1280, 800), kScreenColour};
  FakeHotKeyScope keys;
};

} // namespace

TEST_F(CaptureSettingsTest, DefaultsShowTheAreaManualModeAndFreeHotKeys)
{
  Settings();
  RunCapture([](TFormCapture& dialog) {
    EXPECT_EQ(dialog.Caption(), "Настройки захвата");
    EXPECT_EQ(dialog.Shape1->BoundsRect(), TRect(0, 0, 100, 100));
    EXPECT_FALSE(dialog.XPCheckBox1->Checked());
    EXPECT_TRUE(dialog.XPCheckBox2->Checked());
    // Period and frame count belong to automatic mode. XPCheckBox1 switches that mode on, so both
    // edits are disabled while it is clear.
    EXPECT_FALSE(dialog.CSpinEditTime->Enabled());
    EXPECT_FALSE(dialog.CSpinEditMaxFrames->Enabled());
    EXPECT_TRUE(dialog.XPRButton1->Checked());
    TPanel* const panels[3] = {dialog.Panel4, dialog.Panel5, dialog.Panel6};
    const char* const texts[3] = {"Alt+R", "Alt+P", "Alt+F"};
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(panels[slot]->Caption(), texts[slot]);
      // White means that the combination could be registered; one held by another program turns
      // the panel yellow.
      EXPECT_EQ(panels[slot]->Color(), clWhite) << slot;
    }
    // The maxima are the screen's size.
    EXPECT_EQ(dialog.CSpinEditLeft->MaxValue(), 1280);
    EXPECT_EQ(dialog.CSpinEditWidth->MaxValue(), 1280);
    EXPECT_EQ(dialog.CSpinEditTop->MaxValue(), 800);
    EXPECT_EQ(dialog.CSpinEditHeight->MaxValue(), 800);
    // The snapshot is the whole screen in the screen's own format.
    ASSERT_TRUE(dialog.FDesktopBitmap);
    EXPECT_EQ(dialog.FDesktopBitmap->Width(), 1280);
    EXPECT_EQ(dialog.FDesktopBitmap->Height(), 800);
    EXPECT_EQ(dialog.FDesktopBitmap->PixelFormat(), pf32bit);
    EXPECT_EQ(dialog.FDesktopBitmap->PixelColor(640, 400), RGB(10, 200, 30));
    dialog.XiButton2->Click();
  });
  // The test registrations were let go again.
  EXPECT_TRUE(keys->Grabbed().empty());
}

TEST_F(CaptureSettingsTest, ACombinationHeldElsewhereTurnsItsPanelYellow)
{
  Settings();
  // The combination is taken before the dialog opens, because the panels are already coloured by
  // the time the callback runs.
  keys->TakeElsewhere(HotKeyAlt, 'P');
  RunCapture([](TFormCapture& dialog) {
    EXPECT_EQ(dialog.Panel4->Color(), clWhite);
    // TColor keeps red in the lowest byte and blue in the third, so 0x00FFFF is full red and green
    // with no blue, which is yellow.
    EXPECT_EQ(dialog.Panel5->Color(), TColor(0x00FFFF));
    EXPECT_EQ(dialog.Panel6->Color(), clWhite);
    dialog.XiButton2->Click();
  });
}

TEST_F(CaptureSettingsTest, TheWholeScreenButtonTakesTheScreensSize)
{
  TAVIForm& form = Settings();
  EXPECT_EQ(RunCapture([](TFormCapture& dialog) {
              dialog.SpeedButton1->Click();
              EXPECT_EQ(dialog.CSpinEditLeft->Value(), 0);
              EXPECT_EQ(dialog.CSpinEditTop->Value(), 0);
              EXPECT_EQ(dialog.CSpinEditWidth->Value(), 1280);
              EXPECT_EQ(dialog.CSpinEditHeight->Value(), 800);
              // The button has to move the frame as well as fill in the spin edits, so both are
              // checked before OK.
              EXPECT_EQ(dialog.Shape1->BoundsRect(), TRect(0, 0, 1280, 800));
              dialog.XiButton1->Click();
            }),
            mrOk);
  EXPECT_EQ(form.FCaptureWidth, 1280);
  EXPECT_EQ(form.FCaptureHeight, 800);
}

TEST_F(CaptureSettingsTest, SpinValuesMoveAndSizeTheFrame)
{
  Settings();
  RunCapture([](TFormCapture& dialog) {
    dialog.CSpinEditLeft->SetValue(30);
    dialog.CSpinEditTop->SetValue(40);
    dialog.CSpinEditWidth->SetValue(50);
    dialog.CSpinEditHeight->SetValue(60);
    // TRect takes edges, not sizes: left 30 plus width 50 gives right 80, and top 40 plus height
    // 60 gives bottom 100.
    EXPECT_EQ(dialog.Shape1->BoundsRect(), TRect(30, 40, 80, 100));
    dialog.XiButton2->Click();
  });
}

TEST_F(CaptureSettingsTest, ADragStepOffTheSnapshotIsNotMadeOnThatAxisOnly)
{
  TAVIForm& form = Settings();
  // The position is set before the dialog opens, so the frame starts at (1100, 50). With its
  // default size of 100 x 100 it has 80 columns left before the snapshot's right edge at 1280.
  form.FCaptureLeft = 1100;
  form.FCaptureTop = 50;
  RunCapture([](TFormCapture& dialog) {
    // Mouse positions are relative to the frame. The grab point (10, 10) stays the reference, so a
    // step is the new position minus 10 on each axis.
    dialog.Shape1MouseDown(dialog.Shape1, mbLeft, TShiftState(), 10, 10);
    // Right side past the snapshot's right edge: only the vertical step.
    dialog.Shape1MouseMove(dialog.Shape1, TShiftState(), 10 + 90, 10 + 20);
    // A step of 90 would put the right side at 1100 + 90 + 100 = 1290, past 1280, so left stays.
    // Down 20 gives a top of 70.
    EXPECT_EQ(dialog.Shape1->Left(), 1100);
    EXPECT_EQ(dialog.Shape1->Top(), 70);
    // Left of the visible origin: again only the vertical step.
    dialog.Shape1MouseMove(dialog.Shape1, TShiftState(), 10 - 1200, 10 + 5);
    // 1100 - 1200 is below 0, so left stays again, while the top goes from 70 to 75.
    EXPECT_EQ(dialog.Shape1->Left(), 1100);
    EXPECT_EQ(dialog.Shape1->Top(), 75);
    // Below the bottom: only the horizontal step.
    dialog.Shape1MouseMove(dialog.Shape1, TShiftState(), 10 - 100, 10 + 700);
    // Left 100 is allowed and gives 1000. Down 700 would put the bottom at 75 + 700 + 100 = 875,
    // past 800, so the top stays at 75.
    EXPECT_EQ(dialog.Shape1->Left(), 1000);
    EXPECT_EQ(dialog.Shape1->Top(), 75);
    dialog.Shape1MouseUp(dialog.Shape1, mbLeft, TShiftState(), 0, 0);
    EXPECT_FALSE(dialog.FDragging);
    // After the release the spin edits must agree with where the drag left the frame.
    EXPECT_EQ(dialog.CSpinEditLeft->Value(), 1000);
    EXPECT_EQ(dialog.CSpinEditTop->Value(), 75);
    // No longer dragging: moves do nothing.
    dialog.Shape1MouseMove(dialog.Shape1, TShiftState(), 50, 50);
    EXPECT_EQ(dialog.Shape1->Left(), 1000);
    dialog.XiButton1->Click();
  });
  EXPECT_EQ(form.FCaptureLeft, 1000);
  EXPECT_EQ(form.FCaptureTop, 75);
}

TEST_F(CaptureSettingsTest, OkInManualModeKeepsPeriodAndFrameCountAndStoresTheRest)
{
  TAVIForm& form = Settings();
  EXPECT_EQ(RunCapture([](TFormCapture& dialog) {
              // Setting a value from code works although the edit is disabled, so the test can
              // show that OK passes these two over in manual mode.
              dialog.CSpinEditTime->SetValue(2000);
              dialog.CSpinEditMaxFrames->SetValue(20);
              dialog.CSpinEditDuration->SetValue(500);
              dialog.CSpinEditWidth->SetValue(64);
              dialog.XPCheckBox2->SetChecked(false);
              dialog.XPRButton2->SetChecked(true);
              dialog.XiButton1->Click();
            }),
            mrOk);
  // 1000 and 10 are the values from before the dialog; the 2000 and 20 set in it are dropped.
  EXPECT_EQ(form.FCapturePeriod, 1000);
  EXPECT_EQ(form.FCaptureMaxFrames, 10);
  EXPECT_EQ(form.FCaptureFrameDuration, 500);
  EXPECT_EQ(form.FCaptureWidth, 64);
  EXPECT_TRUE(form.FCaptureManual);
  EXPECT_FALSE(form.FCaptureCursor);
  // The output kind is stored as a number: choosing the second radio button gives 1.
  EXPECT_EQ(form.FCaptureOutputKind, 1);
  EXPECT_EQ(form.FCaptureFolder, dir);
}

TEST_F(CaptureSettingsTest, OkInAutomaticModeStoresPeriodAndFrameCount)
{
  TAVIForm& form = Settings();
  RunCapture([](TFormCapture& dialog) {
    dialog.XPCheckBox1->SetChecked(true);
    EXPECT_TRUE(dialog.CSpinEditTime->Enabled());
    EXPECT_TRUE(dialog.CSpinEditMaxFrames->Enabled());
    dialog.CSpinEditTime->SetValue(2000);
    dialog.CSpinEditMaxFrames->SetValue(20);
    dialog.XiButton1->Click();
  });
  // XPCheckBox1 and FCaptureManual are opposites: ticking the box stores false.
  EXPECT_FALSE(form.FCaptureManual);
  EXPECT_EQ(form.FCapturePeriod, 2000);
  EXPECT_EQ(form.FCaptureMaxFrames, 20);
}

TEST_F(CaptureSettingsTest, AFolderThatCannotBeMadeKeepsTheDialogOpenAndStoresNothing)
{
  TAVIForm& form = Settings();
  // Neither the folder nor its parent exists, and the dialog does not make both. The next test
  // makes the parent first and succeeds.
  const QString folder = dir + "missing/deeper";
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_EQ(RunCapture([&](TFormCapture& dialog) {
              dialog.XPEdit2->SetText(folder);
              dialog.CSpinEditWidth->SetValue(64);
              dialog.XiButton1->Click();
              // A result of mrNone means that OK left the dialog open, so the callback still has
              // to cancel to let ShowModal return.
              EXPECT_EQ(dialog.ModalResult(), mrNone);
              dialog.XiButton2->Click();
            }),
            mrCancel);
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Text, "Не удаётся создать папку: " + folder);
  EXPECT_EQ(form.FCaptureFolder, dir);
  // The width of 64 was not stored either, so a refused folder stops OK before it changes the
  // other settings.
  EXPECT_EQ(form.FCaptureWidth, 100);
}

TEST_F(CaptureSettingsTest, AMissingFolderIsMadeAndStoredWithATrailingSlash)
{
  TAVIForm& form = Settings();
  QDir().mkpath(dir + "D");
  RunCapture([this](TFormCapture& dialog) {
    dialog.XPEdit2->SetText(dir + "D/cap");
    dialog.XiButton1->Click();
  });
  // The typed path has no slash at its end; the stored one gains it, matching the form of the
  // default folder.
  EXPECT_EQ(form.FCaptureFolder, dir + "D/cap/");
  EXPECT_TRUE(QDir(dir + "D/cap").exists());
}

TEST_F(CaptureSettingsTest, AFolderWithAForbiddenCharacterIsIgnoredAndTheRestStored)
{
  TAVIForm& form = Settings();
  // A forbidden character is handled more mildly than a folder that cannot be made: no message is
  // expected, the dialog closes, and only the folder keeps its old value.
  for (const QString& bad : {QStringLiteral("a?b"), QStringLiteral("a;b"), QStringLiteral("a|b")}) {
    RunCapture([&](TFormCapture& dialog) {
      dialog.XPEdit2->SetText(dir + bad);
      dialog.CSpinEditHeight->SetValue(77);
      dialog.XiButton1->Click();
    });
    EXPECT_EQ(form.FCaptureFolder, dir) << bad.toStdString();
    EXPECT_EQ(form.FCaptureHeight, 77);
    // Some file systems accept these characters, so this checks that no attempt was made to create
    // the folder.
    EXPECT_FALSE(QFileInfo::exists(dir + bad));
  }
}

TEST_F(CaptureSettingsTest, TheBaseNameIsTakenTrimmedOnlyWhenItCanBeAFileName)
{
  // Each pair holds what is typed and what is stored. Separators, dots leading upwards, a colon,
  // an asterisk or nothing but blanks leave the default name Capture. Outer blanks are cut off,
  // while the one inside Run 2 stays.
  const std::pair<QString, QString> cases[] = {
      {"../x", "Capture"}, {"a/b", "Capture"}, {"", "Capture"},      {"   ", "Capture"},
      {"a:b", "Capture"},  {"a*b", "Capture"}, {"  Clip  ", "Clip"}, {"Run 2", "Run 2"},
  };
  for (Edition edition : {Edition::Russian, Edition::English})
    for (const auto& [typed, stored] : cases) {
      // A new form for each case puts the base name back to its default, so no result depends on
      // the case before.
      TAVIForm& form = Settings(edition);
      RunCapture([&](TFormCapture& dialog) {
        dialog.XPEdit1->SetText(typed);
        dialog.XiButton1->Click();
      });
      EXPECT_EQ(form.FCaptureBaseName, stored) << typed.toStdString();
    }
}

TEST_F(CaptureSettingsTest, TheEnglishEditionHasItsOwnCaptionAndLimits)
{
  Settings(Edition::English);
  RunCapture([](TFormCapture& dialog) {
    EXPECT_EQ(dialog.Caption(), "Settings for capture");
    EXPECT_EQ(dialog.CSpinEditMaxFrames->MaxValue(), 1000);
    EXPECT_EQ(dialog.CSpinEditTime->MaxValue(), 100000);
    EXPECT_EQ(dialog.CSpinEditTime->Increment(), 500);
    EXPECT_EQ(dialog.CSpinEditDuration->MinValue(), 20);
    ASSERT_NE(dialog.LabelHotKeys, nullptr);
    EXPECT_EQ(dialog.LabelHotKeys->Caption(), "HotKeys:");
    dialog.XiButton2->Click();
  });
}

TEST_F(CaptureSettingsTest, TheHotKeyRowIsLabelledInBothEditionsAndTheLabelFitsBeforeTheBar)
{
  for (Edition edition : {Edition::Russian, Edition::English}) {
    Settings(edition);
    RunCapture([&](TFormCapture& dialog) {
      ASSERT_NE(dialog.LabelHotKeys, nullptr);
      EXPECT_EQ(dialog.LabelHotKeys->Caption(), edition == Edition::Russian ? QStringLiteral("Горячие клавиши:")
                                                                              : QStringLiteral("HotKeys:"));
      EXPECT_TRUE(dialog.LabelHotKeys->isVisible());
      // The text is measured in the label's own font, because its width differs with the language
      // and the fonts installed. A narrower label would cut the caption off.
      EXPECT_GE(dialog.LabelHotKeys->Width(),
                dialog.LabelHotKeys->fontMetrics().horizontalAdvance(dialog.LabelHotKeys->Caption()));
      // Taken together, these two checks give the order label, tool bar, OK button from left to
      // right, with no overlap.
      EXPECT_LE(dialog.LabelHotKeys->Left() + dialog.LabelHotKeys->Width(), dialog.ToolBar1->Left());
      EXPECT_LE(dialog.ToolBar1->Left() + dialog.ToolBar1->Width(), dialog.XiButton1->Left());
      dialog.XiButton2->Click();
    });
  }
}

TEST_F(CaptureSettingsTest, AHotKeyChosenInItsDialogShowsOnItsPanel)
{
  TAVIForm& form = Settings();
  keys->TakeElsewhere(HotKeyAlt, 'P');
  RunCapture([&](TFormCapture& dialog) {
    ASSERT_EQ(dialog.Panel5->Color(), TColor(0x00FFFF));
    // This second watch is set while the settings dialog is already up, so it catches the next
    // modal form, the hot-key dialog that the tool button opens. It receives a plain TForm, hence
    // the cast.
    TModalWatch watch = WhenFormShownModal([](TForm* window) {
      auto* hotKey = dynamic_cast<TFormHotKey*>(window);
      ASSERT_NE(hotKey, nullptr);
      // The second tool button stands for slot 1, as slots count from 0.
      EXPECT_EQ(hotKey->FKeyIndex, 1);
      hotKey->XPCheckBox2->SetChecked(true);
      hotKey->ComboBox1->SetItemIndex(hotKey->ComboBox1->Items()->IndexOf("Z"));
      hotKey->XiButton1->Click();
    });
    // The click returns only after the inner dialog has closed, so the panel can be checked right
    // away. Alt was ticked from the stored Alt+P, and the callback added Ctrl and Z.
    dialog.ToolButton2->Click();
    EXPECT_EQ(dialog.Panel5->Caption(), "Alt+Ctrl+Z");
    EXPECT_EQ(dialog.Panel5->Color(), clWhite);
    dialog.XiButton2->Click();
  });
  // The settings dialog was cancelled, yet the new combination stays: the hot-key dialog's own OK
  // had already stored it on the form.
  EXPECT_EQ(form.FHotKeyModifiers[1], MOD_ALT | MOD_CONTROL);
  EXPECT_EQ(form.FHotKeyKeys[1], 'Z');
}

TEST_F(CaptureSettingsTest, TheHotKeyDialogOffersEveryLetterButXAndShowsTheSlot)
{
  for (Edition edition : {Edition::Russian, Edition::English}) {
    TAVIForm& form = Settings(edition);
    // Only the modifiers change; the key keeps its default, which is why the list shows F below.
    form.FHotKeyModifiers[2] = MOD_CONTROL | MOD_SHIFT;
    RunHotKey(2, [&](TFormHotKey& dialog) {
      EXPECT_EQ(dialog.Caption(),
                edition == Edition::Russian ? "Горячие клавиши для кнопки Стоп" : "HotKeys for Finish button");
      EXPECT_EQ(dialog.ComboBox1->Items()->Count(), 25);
      EXPECT_EQ(dialog.ComboBox1->Items()->IndexOf("X"), -1);
      // Y is the 25th letter and would have index 24; with X left out before it, it moves to 23.
      EXPECT_EQ(dialog.ComboBox1->Items()->IndexOf("Y"), 23);
      EXPECT_EQ(dialog.ComboBox1->Text(), "F");
      EXPECT_FALSE(dialog.XPCheckBox1->Checked());
      EXPECT_TRUE(dialog.XPCheckBox2->Checked());
      EXPECT_TRUE(dialog.XPCheckBox3->Checked());
      dialog.XiButton2->Click();
    });
  }
  Settings();
  RunHotKey(0, [](TFormHotKey& dialog) {
    EXPECT_EQ(dialog.Caption(), "Горячие клавиши для кнопки Старт");
    dialog.XiButton2->Click();
  });
}

TEST_F(CaptureSettingsTest, AStoredLetterNotOfferedSelectsNoneAndOkWaitsForALetter)
{
  TAVIForm& form = Settings();
  // X is not among the letters offered, so no list entry matches it and the index is -1.
  form.FHotKeyKeys[0] = 'X';
  EXPECT_EQ(RunHotKey(0,
                      [](TFormHotKey& dialog) {
                        EXPECT_EQ(dialog.ComboBox1->ItemIndex(), -1);
                        dialog.XiButton1->Click();
                        // With no letter chosen OK does nothing, and the dialog stays up until
                        // index 0, the letter A, is selected.
                        EXPECT_EQ(dialog.ModalResult(), mrNone);
                        dialog.ComboBox1->SetItemIndex(0);
                        dialog.XiButton1->Click();
                      }),
            mrOk);
  EXPECT_EQ(form.FHotKeyKeys[0], 'A');
}

TEST_F(CaptureSettingsTest, ATakenCombinationIsRefusedWithIgnoreAndTheSlotUnchanged)
{
  for (Edition edition : {Edition::Russian, Edition::English}) {
    TAVIForm& form = Settings(edition);
    keys->TakeElsewhere(HotKeyAlt, 'Q');
    // The script is made anew on each pass, so its log holds one entry for the edition being
    // tested.
    DialogScript script;
    script.Queue(DialogAnswer::Button(IDOK));
    EXPECT_EQ(RunHotKey(0,
                        [](TFormHotKey& dialog) {
                          dialog.ComboBox1->SetItemIndex(dialog.ComboBox1->Items()->IndexOf("Q"));
                          dialog.XiButton1->Click();
                        }),
              mrIgnore);
    ASSERT_EQ(script.Log().size(), 1u);
    EXPECT_EQ(script.Log()[0].Text,
              edition == Edition::Russian
                  ? "Эта комбинация клавиш уже была зарегистрирована. Выберите другую."
                  : "This hotkey was already registered by another program, try another combination of keys.");
    EXPECT_EQ(form.FHotKeyModifiers[0], MOD_ALT);
    EXPECT_EQ(form.FHotKeyKeys[0], 'R');
  }
}

TEST_F(CaptureSettingsTest, ALetterWithNoModifierIsStoredWithMaskZero)
{
  TAVIForm& form = Settings();
  EXPECT_EQ(RunHotKey(1,
                      [](TFormHotKey& dialog) {
                        dialog.XPCheckBox1->SetChecked(false);
                        dialog.ComboBox1->SetItemIndex(dialog.ComboBox1->Items()->IndexOf("K"));
                        dialog.XiButton1->Click();
                      }),
            mrOk);
  // With the three modifier boxes clear the mask is 0, and the dialog takes that as a valid
  // choice.
  EXPECT_EQ(form.FHotKeyModifiers[1], 0);
  EXPECT_EQ(form.FHotKeyKeys[1], 'K');
  // Any trial registration has been released again, so none is left once the dialog is closed.
  EXPECT_TRUE(keys->Grabbed().empty());
}

TEST_F(CaptureSettingsTest, TheCommandCancelledShowsTheMainWindowAgain)
{
  TAVIForm& form = Settings();
  form.Show();
  ASSERT_TRUE(RunDialogCommand<TFormCapture>([&form] { ItemCaptureClick(form, nullptr); },
                                             [&form](TFormCapture& dialog) {
                                               // The main window is already hidden while the
                                               // settings dialog is up, so a cancel has to show it
                                               // again.
                                               EXPECT_FALSE(form.Visible());
                                               dialog.XiButton2->Click();
                                             }));
  EXPECT_TRUE(form.Visible());
}

TEST_F(CaptureSettingsTest, TheCommandConfirmedShowsOnlyTheCaptureToolWindow)
{
  TAVIForm& form = Settings();
  TFormHandleCapture tool(nullptr);
  // The command reaches the tool window through this global, so it is set before the command runs.
  FormHandleCapture = &tool;
  form.Show();
  ASSERT_TRUE(RunDialogCommand<TFormCapture>([&form] { ItemCaptureClick(form, nullptr); },
                                             [](TFormCapture& dialog) { dialog.XiButton1->Click(); }));
  EXPECT_FALSE(form.Visible());
  // The tool window is still up after the command has returned, so it is not run as a modal
  // dialog.
  EXPECT_TRUE(tool.Visible());
  // Closing the tool window brings the main window back.
  tool.Close();
  EXPECT_TRUE(form.Visible());
  // The tool window is a local of this test, so the global is cleared before it would point to a
  // destroyed form.
  FormHandleCapture = nullptr;
}
