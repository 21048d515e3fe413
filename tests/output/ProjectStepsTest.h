#pragma once

// The steps of a user's session that the tests comparing created files
// share: adding a picture, the frame properties dialog, the create
// command, the frame GIF options and the project options, each through its
// real dialog.
#include "app/OptionsForm.h"
#include "frames/DelayForm.h"
#include "output/GifOptionForm.h"
#include "output/CreateAndSave.h"
#include "output/FormConfirm.h"
#include "platform/ui/ComCtrlsListView.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/XiControls.h"
#include "tests/output/CreateTestSupport.h"

#include <QFile>

#include <functional>

class ProjectStepsTest : public CreateTest {
public:
  // A picture or GIF file added as the add command adds it: the frames,
  // then the list view's rows.
  static void Add(TAVIForm& form, const QString& path)
  {
    if (path.endsWith(".gif"))
      form.AddGifFrames(path);
    else
      form.AddPictureFrame(path);
    form.ListView1->Items()->SetCount(form.FrameCount());
  }

  // The frame properties command; fill sets the dialog's fields, then OK.
  static void Properties(TAVIForm& form, const std::function<void(TDelayForm&)>& fill)
  {
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TDelayForm*>(window);
      ASSERT_NE(dialog, nullptr) << window->ClassName();
      shown = true;
      fill(*dialog);
      dialog->XiButton1->Click();
    });
    form.ActionDelayExecute(nullptr);
    EXPECT_TRUE(shown);
  }

  // The frame GIF options command, confirmed as the dialog opens.
  static void GifOptionsOk(TAVIForm& form)
  {
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TGifOptionForm*>(window);
      ASSERT_NE(dialog, nullptr) << window->ClassName();
      shown = true;
      dialog->XiButton1->Click();
    });
    form.ActionColorExecute(nullptr);
    EXPECT_TRUE(shown);
  }

  // The project options dialog; fill sets its fields, then OK.
  static void ProjectOptions(TAVIForm& form, const std::function<void(TOptionsForm&)>& fill)
  {
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TOptionsForm*>(window);
      ASSERT_NE(dialog, nullptr) << window->ClassName();
      shown = true;
      fill(*dialog);
      dialog->XiButton1->Click();
    });
    form.ToolButProjectOptionsClick(nullptr);
    EXPECT_TRUE(shown);
  }

  // The create command writing name through the filter (1 AVI, 2 GIF).
  void Create(TAVIForm& form, const QString& name, int filter)
  {
    QFile::remove(Path(name));
    form.SaveDialog1->SetFileName(Path(name));
    DialogScript script;
    script.Queue(DialogAnswer::Files({}, filter));
    auto done = WhenFormShownModal([](TForm* window) {
      auto* confirm = dynamic_cast<TFormConfirm*>(window);
      ASSERT_NE(confirm, nullptr) << window->ClassName();
      confirm->XiButton1->Click();
    });
    CreateAndSave(&form);
    ASSERT_TRUE(QFile::exists(Path(name))) << name.toStdString();
  }
};
