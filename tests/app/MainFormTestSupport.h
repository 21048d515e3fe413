#pragma once

#include "app/AVIForm.h"
#include "app/CommandLine.h"
#include "platform/Edition.h"
#include "platform/ui/Menus.h"
#include "tests/app/StartupWizard.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

// A main window of its own for each test, in the edition the test asks
// for; the Russian edition and the real command line come back afterwards.
class MainFormTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    Form.reset();
    ResetCommandLine();
    SetEdition(Edition::Russian);
  }

  TAVIForm& Make(Edition edition = Edition::Russian)
  {
    Form.reset();
    SetEdition(edition);
    Form = std::make_unique<TAVIForm>(nullptr);
    DropStartupWizard(*Form);
    return *Form;
  }

  std::unique_ptr<TAVIForm> Form;
};

// The captions of a menu's items in order, "-" for a line.
inline QStringList Captions(const TMenuItem* menu)
{
  QStringList captions;
  for (int i = 0; i < menu->Count(); ++i)
    captions << menu->Items(i)->Caption();
  return captions;
}
