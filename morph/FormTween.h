#pragma once

#include "platform/ui/Form.h"

// The blend transition tool.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormTween : public TForm {
  Q_OBJECT
public:
  explicit TFormTween(QWidget* owner);
  const char* ClassName() const override { return "TFormTween"; }
};

extern TFormTween* FormTween;
