#pragma once

#include "platform/ui/Form.h"

// The new-project wizard (the instance made at start-up is never shown; the wizard command makes its own).
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormWizard : public TForm {
  Q_OBJECT
public:
  explicit TFormWizard(QWidget* owner);
  const char* ClassName() const override { return "TFormWizard"; }
};

extern TFormWizard* FormWizard;
