#pragma once

#include "app/OptionsForm.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/XPControls.h"
#include "platform/ui/XiControls.h"
#include "tests/app/StoredSettingsSupport.h"

#include <QDir>
#include <QImage>

#include <functional>

// A main window with a folder of source pictures, and the project commands
// driven as a user drives them.
class ProjectTest : public StoredSettingsTest {
protected:
  void SetUp() override
  {
    StoredSettingsTest::SetUp();
    Dir = TestTempDir() + "/project";
    QDir(Dir).removeRecursively();
    QDir().mkpath(Dir);
  }

  QString Png(const QString& name, int width, int height, QColor color = Qt::white) const
  {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const QString path = Dir + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
  }

  // Runs a command that shows the project options dialog; act fills it in
  // and closes it.
  static bool RunOptions(const std::function<void()>& command, const std::function<void(TOptionsForm&)>& act)
  {
    bool shown = false;
    auto watch = WhenFormShownModal([&](TForm* window) {
      auto* dialog = dynamic_cast<TOptionsForm*>(window);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      act(*dialog);
    });
    command();
    return shown;
  }

  // A new project of the type with a canvas of width x height.
  static void NewProject(TAVIForm& form, int type, int width, int height)
  {
    ASSERT_TRUE(RunOptions([&] { form.ToolButNewClick(nullptr); },
                           [&](TOptionsForm& d) {
                             (type == 0 ? d.XPRadioButton1 : d.XPRadioButton2)->SetChecked(true);
                             d.XPCheckBox8->SetChecked(false);
                             d.CSpinEdit2->SetValue(width);
                             d.CSpinEdit3->SetValue(height);
                             d.XiButton1->Click();
                           }));
  }

  QString Dir;
};
