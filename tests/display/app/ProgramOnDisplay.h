#pragma once

// The program's main window on the real X server under a window manager,
// made as the program makes it at start-up (the start-up wizard left out),
// for the display tests that drive it as a user does.
#include "app/AVIForm.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "generators/FormHandleCapture.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/FormAVIEditor.h"
#include "tests/app/StartupWizard.h"
#include "tests/display/XTestClient.h"
#include "tests/display/app/WindowManager.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

template <class Param>
class ProgramOnDisplayTest : public ::testing::TestWithParam<Param> {
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "needs an X server";
    manager = std::make_unique<WindowManager>();
    if (!manager->Running())
      GTEST_SKIP() << "needs openbox";
    BeforeStart();
    main = std::make_unique<TAVIForm>(nullptr);
    DropStartupWizard(*main);
    AVIForm = main.get();
    if (WithToolWindows())
      MakeToolWindows();
    main->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main->FrameWindow()));
    AfterStart();
    QTest::qWait(300);
  }
  void TearDown() override
  {
    for (auto& form : startup)
      if (form->Visible())
        form->Hide();
    FormAVIEditor = nullptr;
    FormEditor = nullptr;
    FormFilters = nullptr;
    FormPalet = nullptr;
    FormWidth = nullptr;
    FormSelectFill = nullptr;
    FormShape = nullptr;
    FormTween = nullptr;
    FormHandleCapture = nullptr;
    FormMorfing2 = nullptr;
    startup.clear();
    AVIForm = nullptr;
    main.reset();
    manager.reset();
  }

  // What comes before the main window is made (the edition chosen).
  virtual void BeforeStart() {}
  // Whether the tool windows the program makes at start-up are made too.
  virtual bool WithToolWindows() const { return false; }
  // What comes once the main window shows (a project opened).
  virtual void AfterStart() {}

  // A left click at the widget's centre, as the user's.
  void ClickOn(QWidget* widget, int settle = 30)
  {
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    user.MovePointer(centre.x(), centre.y());
    QTest::qWait(settle);
    user.Click();
  }

  std::unique_ptr<WindowManager> manager;
  std::unique_ptr<TAVIForm> main;
  std::vector<std::unique_ptr<TForm>> startup;
  OtherClient user;

private:
  // The windows the program makes at start-up, reachable through their
  // globals as in the program.
  void MakeToolWindows()
  {
    auto keep = [this](auto*& global, auto form) {
      global = form.get();
      startup.push_back(std::unique_ptr<TForm>(form.release()));
    };
    keep(FormAVIEditor, std::make_unique<TFormAVIEditor>(nullptr));
    keep(FormEditor, std::make_unique<TFormEditor>(nullptr));
    keep(FormFilters, std::make_unique<TFormFilters>(nullptr));
    keep(FormPalet, std::make_unique<TFormPalet>(nullptr));
    keep(FormWidth, std::make_unique<TFormWidth>(nullptr));
    keep(FormSelectFill, std::make_unique<TFormSelectFill>(nullptr));
    keep(FormShape, std::make_unique<TFormShape>(nullptr));
    keep(FormTween, std::make_unique<TFormTween>(nullptr));
    keep(FormHandleCapture, std::make_unique<TFormHandleCapture>(nullptr));
    keep(FormMorfing2, std::make_unique<TFormMorfing2>(nullptr));
  }
};
