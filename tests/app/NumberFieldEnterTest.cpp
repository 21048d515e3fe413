// Enter in a number field of a dialog: the first one only moves the focus to
// the dialog's default button and is used up, so the dialog neither closes
// nor starts its work from inside a field; the button then shows that it has
// the focus, and a second Enter, now on the button, accepts. Escape moves the
// focus to the cancel button. Keys are typed on each dialog shown modally,
// as a user types them.
#include "app/AVIForm.h"
#include "app/FormEnviron.h"
#include "app/FormOptionsAdd.h"
#include "app/FormWizard.h"
#include "app/OptionsForm.h"
#include "app/WizardPages.h"
#include "frames/DelayForm.h"
#include "generators/FormAlpha.h"
#include "generators/FormCapture.h"
#include "generators/FormEmptyFrame.h"
#include "generators/FormFly.h"
#include "generators/FormText.h"
#include "generators/FormTypeText.h"
#include "output/AniGIFForm.h"
#include "output/AviOptionsForm.h"
#include "output/CodecChoose.h"
#include "output/FormAVIEditor.h"
#include "output/FormCodecList.h"
#include "output/FormConvert.h"
#include "output/FormSetSize.h"
#include "output/PNGForm.h"
#include "platform/Edition.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using TMake = std::function<std::unique_ptr<TForm>(TAVIForm&)>;

// A dialog, its number fields, its default and its cancel button; what makes
// the default button usable once the dialog shows (Prepare), and what brings
// a field into sight (Reveal: its page or tab).
struct DialogCase {
  const char* Name;
  TMake Make;
  std::function<std::vector<QWidget*>(TForm&)> Fields;
  std::function<TXiButton*(TForm&)> Ok;
  std::function<TXiButton*(TForm&)> Cancel;
  std::function<void(TForm&)> Prepare;
  std::function<void(TForm&, QWidget*)> Reveal;
};

template <class T>
DialogCase Case(const char* name, TMake make, std::vector<TCSpinEdit* T::*> fields, TXiButton* T::*ok,
                TXiButton* T::*cancel)
{
  return {name, std::move(make),
          [fields](TForm& form) {
            std::vector<QWidget*> boxes;
            for (TCSpinEdit* T::*field : fields)
              boxes.push_back(dynamic_cast<T&>(form).*field);
            return boxes;
          },
          [ok](TForm& form) { return dynamic_cast<T&>(form).*ok; },
          [cancel](TForm& form) { return dynamic_cast<T&>(form).*cancel; },
          {},
          {}};
}

// The wizard's number fields sit on its size and time pages; "next" is its
// default button.
DialogCase WizardCase()
{
  return {"Wizard",
          [](TAVIForm& main) { return std::make_unique<TFormWizard>(nullptr, &main); },
          [](TForm& form) -> std::vector<QWidget*> {
            auto& w = dynamic_cast<TFormWizard&>(form);
            return {w.FrameSizeOfFrame1->CSpinEdit1, w.FrameSizeOfFrame1->CSpinEdit2, w.FrameTime1->CSpinEdit1};
          },
          [](TForm& form) { return dynamic_cast<TFormWizard&>(form).XiButton1; },
          [](TForm& form) { return dynamic_cast<TFormWizard&>(form).XiButton2; },
          {},
          [](TForm& form, QWidget* field) {
            auto& w = dynamic_cast<TFormWizard&>(form);
            const int page = w.FrameSizeOfFrame1->isAncestorOf(field) ? 1 : 2;
            while (w.Page() < page)
              w.XiButton1Click(nullptr);
            while (w.Page() > page)
              w.XiButton3Click(nullptr);
          }};
}

// The settings' number fields, each on its tab.
DialogCase SettingsCase()
{
  return {"ProgramSettings",
          [](TAVIForm& main) { return std::make_unique<TFormEnviron>(nullptr, static_cast<TMainFormState&>(main)); },
          [](TForm& form) {
            std::vector<QWidget*> fields;
            for (TCSpinEdit* box : dynamic_cast<TFormEnviron&>(form).NumberFields())
              fields.push_back(box);
            return fields;
          },
          [](TForm& form) { return dynamic_cast<TFormEnviron&>(form).XiButton1; },
          [](TForm& form) { return dynamic_cast<TFormEnviron&>(form).XiButton2; },
          {},
          [](TForm& form, QWidget* field) {
            for (QWidget* w = field; w; w = w->parentWidget())
              if (auto* sheet = dynamic_cast<TTabSheet*>(w))
                dynamic_cast<TFormEnviron&>(form).PageControl1->SetActivePage(sheet);
          }};
}

// The typewriter adds only once it has a text.
DialogCase TypewriterCase()
{
  return {"Typewriter",
          [](TAVIForm&) { return std::make_unique<TFormTypeText>(nullptr); },
          [](TForm& form) -> std::vector<QWidget*> { return {dynamic_cast<TFormTypeText&>(form).CSpinEdit1}; },
          [](TForm& form) { return dynamic_cast<TFormTypeText&>(form).XiButton2; },
          [](TForm& form) { return dynamic_cast<TFormTypeText&>(form).XiButton3; },
          [](TForm& form) { dynamic_cast<TFormTypeText&>(form).Memo1->SetText(QStringLiteral("Velto")); },
          {}};
}

// The codec settings with one encoder that takes a key-frame interval and a
// data rate.
DialogCase CodecSettingsCase()
{
  return {"CodecSettings",
          [](TAVIForm&) {
            std::vector<AviEncoderInfo> encoders{{kUncompressedHandler, QStringLiteral("Full frames"), QString()}};
            return std::make_unique<TFormCodecList>(nullptr, QStringLiteral("Codec"), std::move(encoders),
                                                    ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE);
          },
          [](TForm& form) -> std::vector<QWidget*> {
            auto& list = dynamic_cast<TFormCodecList&>(form);
            return {list.SpinKeyFrames, list.SpinDataRate};
          },
          [](TForm& form) { return dynamic_cast<TFormCodecList&>(form).XiButton1; },
          [](TForm& form) { return dynamic_cast<TFormCodecList&>(form).XiButton2; },
          {},
          {}};
}

// The export settings: three spin edits and the two digits-only fields of
// the frame range, which take keys once "from:" is chosen.
DialogCase ExportSettingsCase()
{
  return {"ExportSettings",
          [](TAVIForm&) {
            FormAVIEditor->FExportMode = 1;
            return std::make_unique<TFormConvert>(nullptr);
          },
          [](TForm& form) -> std::vector<QWidget*> {
            auto& c = dynamic_cast<TFormConvert&>(form);
            return {c.CSpinEdit1, c.CSpinEdit2, c.CSpinEdit3, c.XPEdit1, c.XPEdit2};
          },
          [](TForm& form) { return dynamic_cast<TFormConvert&>(form).XiButton1; },
          [](TForm& form) { return dynamic_cast<TFormConvert&>(form).XiButton2; },
          [](TForm& form) { QTest::mouseClick(dynamic_cast<TFormConvert&>(form).XPRadioButton7, Qt::LeftButton); },
          {}};
}

template <class T> TMake Plain()
{
  return [](TAVIForm&) { return std::make_unique<T>(nullptr); };
}

template <class T> TMake OnMain()
{
  return [](TAVIForm& main) { return std::make_unique<T>(nullptr, main); };
}

template <class T> TMake OnSettings()
{
  return [](TAVIForm& main) { return std::make_unique<T>(nullptr, static_cast<TMainFormState&>(main)); };
}

std::vector<DialogCase> Dialogs()
{
  static TColorDialog colors;
  return {
      Case<TFormOptionsAdd>("AddOptions", OnSettings<TFormOptionsAdd>(), {&TFormOptionsAdd::CSpinEdit1},
                            &TFormOptionsAdd::XiButton1, &TFormOptionsAdd::XiButton2),
      Case<TOptionsForm>("ProjectOptions", OnSettings<TOptionsForm>(),
                         {&TOptionsForm::CSpinEdit1, &TOptionsForm::CSpinEdit2, &TOptionsForm::CSpinEdit3,
                          &TOptionsForm::CSpinEdit4},
                         &TOptionsForm::XiButton1, &TOptionsForm::XiButton2),
      Case<TDelayForm>("FrameProperties", OnMain<TDelayForm>(),
                       {&TDelayForm::CSpinEdit1, &TDelayForm::CSpinEditLeft, &TDelayForm::CSpinEditTop,
                        &TDelayForm::CSpinEditWidth, &TDelayForm::CSpinEditHeight},
                       &TDelayForm::XiButton1, &TDelayForm::XiButton2),
      ExportSettingsCase(),
      Case<TAviOptionsForm>(
          "AviOptions", [](TAVIForm& main) { return std::make_unique<TAviOptionsForm>(nullptr, main, colors); },
          {&TAviOptionsForm::CSpinEdit1}, &TAviOptionsForm::XiButton1, &TAviOptionsForm::XiButton2),
      Case<TPNGForm>("PngOptions", OnMain<TPNGForm>(), {&TPNGForm::CSpinEdit1}, &TPNGForm::XiButton3,
                     &TPNGForm::XiButton2),
      Case<TAniGIFForm>("AnimatedGifOptions",
                        [](TAVIForm& main) {
                          // The loop count takes keys only while the loop is not endless.
                          main.FGifLoopCount = 3;
                          return std::make_unique<TAniGIFForm>(nullptr, main);
                        },
                        {&TAniGIFForm::CSpinEdit1}, &TAniGIFForm::XiButton1, &TAniGIFForm::XiButton2),
      Case<TFormSetSize>("FrameSize", OnSettings<TFormSetSize>(),
                         {&TFormSetSize::CSpinEdit1, &TFormSetSize::CSpinEdit2}, &TFormSetSize::XiButton1,
                         &TFormSetSize::XiButton2),
      Case<TFormText>("RunningText", Plain<TFormText>(),
                      {&TFormText::CSpinEditLeft, &TFormText::CSpinEditTop, &TFormText::CSpinEditFrameLeft,
                       &TFormText::CSpinEditFrameTop, &TFormText::CSpinEditWidth, &TFormText::CSpinEditHeight,
                       &TFormText::CSpinEditNumber, &TFormText::CSpinEditDuration},
                      &TFormText::XiButton2, &TFormText::XiButton3),
      Case<TFormAlpha>("Fade", Plain<TFormAlpha>(), {&TFormAlpha::CSpinEditNumber, &TFormAlpha::CSpinEditTime},
                       &TFormAlpha::XiButton1, &TFormAlpha::XiButton2),
      Case<TFormFly>("TextAlongAPath", Plain<TFormFly>(),
                     {&TFormFly::CSpinEditLeft, &TFormFly::CSpinEditTop, &TFormFly::CSpinEditRight,
                      &TFormFly::CSpinEditBottom, &TFormFly::CSpinEditTime},
                     &TFormFly::XiButton1, &TFormFly::XiButton2),
      Case<TFormCapture>("CaptureSettings", Plain<TFormCapture>(),
                         {&TFormCapture::CSpinEditLeft, &TFormCapture::CSpinEditTop, &TFormCapture::CSpinEditWidth,
                          &TFormCapture::CSpinEditHeight, &TFormCapture::CSpinEditMaxFrames,
                          &TFormCapture::CSpinEditTime, &TFormCapture::CSpinEditDuration},
                         &TFormCapture::XiButton1, &TFormCapture::XiButton2),
      Case<TFormEmptyFrame>("EmptyFrame", Plain<TFormEmptyFrame>(),
                            {&TFormEmptyFrame::CSpinEdit1, &TFormEmptyFrame::CSpinEdit2}, &TFormEmptyFrame::XiButton1,
                            &TFormEmptyFrame::XiButton2),
      WizardCase(),
      SettingsCase(),
      TypewriterCase(),
      CodecSettingsCase(),
  };
}

class NumberFieldEnter : public MainFormTest, public ::testing::WithParamInterface<Edition> {
protected:
  void TearDown() override
  {
    FormAVIEditor = nullptr;
    Converter.reset();
    AVIForm = nullptr;
    MainFormTest::TearDown();
  }

  // A main window with a project of two frames, the first one current; the
  // dialogs reach it and the AVI converter through their globals.
  TAVIForm& MakeMain()
  {
    TAVIForm& main = Make(GetParam());
    main.FFrameWidth = 160;
    main.FFrameHeight = 120;
    for (const char* name : {"a.bmp", "b.bmp"}) {
      TFrameRecord frame = TestFrame(name, 100, 160, 120);
      main.AppendFrame(std::move(frame));
    }
    main.FSelection = {0};
    main.FSaveFileName = QStringLiteral("/tmp/result.gif");
    AVIForm = &main;
    Converter = std::make_unique<TFormAVIEditor>(nullptr);
    FormAVIEditor = Converter.get();
    return main;
  }

  std::unique_ptr<TFormAVIEditor> Converter;
};

TEST_P(NumberFieldEnter, MovesTheFocusToTheDefaultButtonAndASecondEnterAccepts)
{
  TAVIForm& main = MakeMain();
  for (const DialogCase& c : Dialogs()) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TForm> dialog = c.Make(main);
    TForm& form = *dialog;
    TXiButton* ok = c.Ok(form);
    TXiButton* cancel = c.Cancel(form);
    // The button's own work (writing a file, keeping settings, the next
    // page) is not what is tested here: only that Enter reaches it, once,
    // when it has the focus; a button that does not close the dialog by
    // itself ("next") closes it here.
    int clicks = 0;
    ok->OnClick = [&clicks, &form, ok](TObject*) {
      ++clicks;
      if (ok->ModalResult() == mrNone)
        form.SetModalResult(mrOk);
    };
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      ASSERT_EQ(window, &form);
      shown = true;
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      if (c.Prepare)
        c.Prepare(form);
      ASSERT_TRUE(ok->isEnabled());
      QWidget* usable = nullptr;
      for (QWidget* field : c.Fields(form)) {
        if (c.Reveal)
          c.Reveal(form, field);
        if (!field->isEnabled() || !field->isVisibleTo(&form))
          continue;
        if (!usable)
          usable = field;
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(field->hasFocus());
        const QImage before = ok->grab().toImage();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(ok->Focused());
        // The button shows the focus it now has, or the Enter looks ignored.
        EXPECT_NE(ok->grab().toImage(), before) << "the default button looks as before";
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(clicks, 0);
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(cancel->Focused());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ModalResult(), mrNone);
      }
      ASSERT_NE(usable, nullptr) << "no number field takes keys";
      // Enter in a field, then Enter on the button it went to.
      if (c.Reveal)
        c.Reveal(form, usable);
      usable->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(usable, Qt::Key_Return);
      ASSERT_TRUE(ok->Focused());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      if (form.ModalResult() == mrNone) {
        ADD_FAILURE() << "the second Enter did not accept";
        form.SetModalResult(mrCancel);
      }
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_TRUE(shown);
    EXPECT_EQ(clicks, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, NumberFieldEnter, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
