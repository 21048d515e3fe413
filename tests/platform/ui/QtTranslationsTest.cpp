// Qt's own texts follow the edition: Russian in the Russian edition,
// Qt's English in the English one.
#include "platform/Edition.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/QtTranslations.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Carries texts out of a dialog that is gone by the time they are checked. A text whose widget was
// not found stays empty, which fails the checks.
struct DialogTexts {
  QStringList Buttons;
  QString LookIn;
};

// The texts of the real open dialog, read while it is up.
DialogTexts OpenDialogTexts()
{
  DialogTexts texts;
  TOpenDialog dialog;
  dialog.SetFilter(QStringLiteral("Pictures|*.bmp"));
  dialog.SetInitialDir(TestTempDir());
  DialogScript::AllowHeadlessWindows(true);
  // Execute blocks until the dialog closes, so the texts have to be read from this callback, which
  // also closes the dialog. It fills texts by reference before Execute returns.
  auto watch = WhenModalShown([&](QWidget* window) {
    // Both widgets are looked up by the object names Qt gives them in its own file dialog, so this
    // works only with that dialog and not with a native one.
    if (auto* box = window->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
      for (QAbstractButton* button : box->buttons())
        texts.Buttons << button->text();
    if (auto* label = window->findChild<QLabel*>(QStringLiteral("lookInLabel")))
      texts.LookIn = label->text();
    // The window is known here only as a QWidget, so reject is called by name.
    QMetaObject::invokeMethod(window, "reject");
  });
  dialog.Execute();
  DialogScript::AllowHeadlessWindows(false);
  return texts;
}

// The buttons of a real yes-no-cancel box.
QStringList MessageBoxButtons()
{
  QStringList texts;
  DialogScript::AllowHeadlessWindows(true);
  auto watch = WhenModalShown([&](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    if (!box) {
      ADD_FAILURE() << "not a message box";
      return;
    }
    for (QAbstractButton* button : box->buttons())
      texts << button->text();
    box->reject();
  });
  MessageBoxService(QStringLiteral("Save?"), QStringLiteral("Velto"), MB_YESNOCANCEL);
  DialogScript::AllowHeadlessWindows(false);
  return texts;
}

// Button texts may carry an & that marks the shortcut letter, even in the middle of a word. It is
// removed before the search, so "&Cancel" matches "Cancel".
bool AnyContains(const QStringList& texts, const QString& part)
{
  for (const QString& text : texts)
    if (QString(text).remove(u'&').contains(part))
      return true;
  return false;
}

} // namespace

TEST(QtTranslations, TheRussianEditionShowsQtsOwnTextsInRussian)
{
  SetEdition(Edition::Russian);
  // Held until the end of the test, because a QTranslator that is destroyed is also removed from
  // the application and the texts would turn English again.
  const std::unique_ptr<QTranslator> translations = InstallQtTranslations();
  ASSERT_NE(translations, nullptr) << "Qt's Russian translations are not installed";
  const DialogTexts dialog = OpenDialogTexts();
  EXPECT_TRUE(AnyContains(dialog.Buttons, QString::fromUtf8("Открыть"))) << dialog.Buttons.join(u'|').toStdString();
  EXPECT_TRUE(AnyContains(dialog.Buttons, QString::fromUtf8("Отмена"))) << dialog.Buttons.join(u'|').toStdString();
  EXPECT_FALSE(dialog.LookIn.isEmpty());
  EXPECT_NE(dialog.LookIn, QStringLiteral("Look in:"));
  // A button box made outside any dialog must take its text from the same translations.
  EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text().remove(u'&'),
            QString::fromUtf8("Отмена"));
  const QStringList box = MessageBoxButtons();
  // Compared as a whole list, so the order of the buttons counts too.
  EXPECT_EQ(box, (QStringList{QString::fromUtf8("Да"), QString::fromUtf8("Нет"), QString::fromUtf8("Отмена")}));
}

TEST(QtTranslations, TheEnglishEditionKeepsQtsEnglish)
{
  SetEdition(Edition::English);
  const std::unique_ptr<QTranslator> translations = InstallQtTranslations();
  // English is what Qt shows without a translator, so null is the expected result here and not a
  // failure.
  EXPECT_EQ(translations, nullptr);
  const DialogTexts dialog = OpenDialogTexts();
  EXPECT_TRUE(AnyContains(dialog.Buttons, QStringLiteral("Cancel"))) << dialog.Buttons.join(u'|').toStdString();
  EXPECT_EQ(dialog.LookIn, QStringLiteral("Look in:"));
  EXPECT_EQ(MessageBoxButtons(), (QStringList{"Yes", "No", "Cancel"}));
  // The edition stays set after the test ends, so it is put back to Russian for whatever runs
  // next.
  SetEdition(Edition::Russian);
}
