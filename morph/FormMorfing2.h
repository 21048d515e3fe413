#pragma once

#include "platform/ui/Form.h"

// The wipe transition tool.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormMorfing2 : public TForm {
  Q_OBJECT
public:
  explicit TFormMorfing2(QWidget* owner);
  const char* ClassName() const override { return "TFormMorfing2"; }
};

extern TFormMorfing2* FormMorfing2;
