// A dialog after the first Enter in a number field, as a user looks at it:
// the focus went to the default button, and the button shows it. Saved for
// scripts/screenshots before and after the key.
#include "tests/layout/LayoutFixture.h"

#include "app/OptionsForm.h"
#include "app/WizardPages.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XiControls.h"

#include <QImage>

namespace {

// Runs one scenario per edition against the options form and the wizard. The test first builds a
// list of cases, each owning its form and naming the candidate fields and the button, then one
// loop drives them all in turn. For each it activates the window, focuses a field, grabs the
// button's picture, sends Return and compares focus and picture with the state before.
class FirstEnter : public Layout {};

struct EnterCase {
  QString Name;
  // Owns the form; the pointers below are borrowed from it and last only as long as the case.
  std::unique_ptr<TForm> Form;
  std::vector<TCSpinEdit*> Fields; // the first usable one gets the key
  TXiButton* Ok;
};

TEST_P(FirstEnter, TheDefaultButtonShowsThatItHasTheFocus)
{
  TAVIForm& main = MakeMain();
  std::vector<EnterCase> cases;
  {
    auto options = std::make_unique<TOptionsForm>(nullptr, static_cast<TMainFormState&>(main));
    std::vector<TCSpinEdit*> fields{options->CSpinEdit1, options->CSpinEdit2, options->CSpinEdit3, options->CSpinEdit4};
    // Read before the move on the next line empties the pointer; the form itself stays where it
    // is.
    TXiButton* ok = options->XiButton1;
    cases.push_back({QStringLiteral("ProjectOptions"), std::move(options), fields, ok});
  }
  {
    auto wizard = std::make_unique<TFormWizard>(nullptr, &main);
    std::vector<TCSpinEdit*> fields{wizard->FrameSizeOfFrame1->CSpinEdit1};
    TXiButton* ok = wizard->XiButton1;
    cases.push_back({QStringLiteral("Wizard-size"), std::move(wizard), fields, ok});
  }
  for (EnterCase& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    TForm& form = *c.Form;
    form.Show();
    // Has to come before the search below, which takes only a field visible at that moment.
    if (auto* wizard = dynamic_cast<TFormWizard*>(&form))
      wizard->XiButton1Click(nullptr);
    form.activateWindow();
    // A widget reports focus only in the active window, so hasFocus below depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.FrameWindow()));
    TCSpinEdit* field = nullptr;
    // With the first box disabled and the second usable, the second is taken and later ones are
    // passed over.
    for (TCSpinEdit* box : c.Fields)
      if (!field && box->isEnabled() && box->isVisibleTo(&form))
        field = box;
    ASSERT_NE(field, nullptr);
    field->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    Shoot(form.FrameWindow(), c.Name + QStringLiteral("-in-field"));
    const QImage before = c.Ok->grab().toImage();
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(c.Ok->hasFocus());
    EXPECT_NE(c.Ok->grab().toImage(), before) << "the default button looks as before";
    Shoot(form.FrameWindow(), c.Name + QStringLiteral("-after-enter"));
    form.Hide();
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, FirstEnter, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           // Becomes the end of the test's name, as in
                           // TheDefaultButtonShowsThatItHasTheFocus/English.
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
