// Enter in a number field of a dialog: the first one only moves the focus to
// the dialog's default button and is used up, so the dialog neither closes
// nor starts its work from inside a field; a second Enter, now on the
// button, accepts. Escape moves the focus to the cancel button. Keys are
// typed on each dialog shown modally, as a user types them.
#include "app/AVIForm.h"
#include "app/FormOptionsAdd.h"
#include "app/OptionsForm.h"
#include "frames/DelayForm.h"
#include "generators/FormAlpha.h"
#include "generators/FormCapture.h"
#include "generators/FormEmptyFrame.h"
#include "generators/FormFly.h"
#include "generators/FormText.h"
#include "output/AniGIFForm.h"
#include "output/AviOptionsForm.h"
#include "output/FormAVIEditor.h"
#include "output/FormConvert.h"
#include "output/FormSetSize.h"
#include "output/PNGForm.h"
#include "platform/Edition.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XiControls.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using TMake = std::function<std::unique_ptr<TForm>(TAVIForm&)>;

// A dialog, its number fields, its default and its cancel button.
struct DialogCase {
  const char* Name;
  TMake Make;
  std::function<std::vector<TCSpinEdit*>(TForm&)> Fields;
  std::function<TXiButton*(TForm&)> Ok;
  std::function<TXiButton*(TForm&)> Cancel;
};

template <class T>
DialogCase Case(const char* name, TMake make, std::vector<TCSpinEdit* T::*> fields, TXiButton* T::*ok,
                TXiButton* T::*cancel)
{
  return {name, std::move(make),
          [fields](TForm& form) {
            std::vector<TCSpinEdit*> boxes;
            for (TCSpinEdit* T::*field : fields)
              boxes.push_back(dynamic_cast<T&>(form).*field);
            return boxes;
          },
          [ok](TForm& form) { return dynamic_cast<T&>(form).*ok; },
          [cancel](TForm& form) { return dynamic_cast<T&>(form).*cancel; }};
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
      Case<TFormConvert>(
          "ExportSettings",
          [](TAVIForm&) {
            FormAVIEditor->FExportMode = 1;
            return std::make_unique<TFormConvert>(nullptr);
          },
          {&TFormConvert::CSpinEdit1, &TFormConvert::CSpinEdit2, &TFormConvert::CSpinEdit3},
          &TFormConvert::XiButton1, &TFormConvert::XiButton2),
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
    // The button's own work (writing a file, keeping settings) is not what
    // is tested here: only that Enter reaches it, once, when it has the focus.
    int clicks = 0;
    ok->OnClick = [&clicks](TObject*) { ++clicks; };
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      ASSERT_EQ(window, &form);
      shown = true;
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      TCSpinEdit* usable = nullptr;
      for (TCSpinEdit* field : c.Fields(form)) {
        if (!field->isEnabled() || !field->isVisibleTo(&form))
          continue;
        if (!usable)
          usable = field;
        SCOPED_TRACE(field->objectName().toStdString());
        field->SetFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(ok->Focused());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(clicks, 0);
        field->SetFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(cancel->Focused());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ModalResult(), mrNone);
      }
      ASSERT_NE(usable, nullptr) << "no number field takes keys";
      // Enter in a field, then Enter on the button it went to.
      usable->SetFocus();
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
