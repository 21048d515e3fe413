#pragma once

#include "platform/ui/Form.h"

// The paint editor's tool window: fill.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormSelectFill : public TForm {
  Q_OBJECT
public:
  explicit TFormSelectFill(QWidget* owner);
  const char* ClassName() const override { return "TFormSelectFill"; }
};

extern TFormSelectFill* FormSelectFill;
