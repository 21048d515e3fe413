#pragma once

#include "platform/ui/Form.h"

// The paint editor's tool window: pen width.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormWidth : public TForm {
  Q_OBJECT
public:
  explicit TFormWidth(QWidget* owner);
  const char* ClassName() const override { return "TFormWidth"; }
};

extern TFormWidth* FormWidth;
