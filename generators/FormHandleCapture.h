#pragma once

#include "platform/ui/Form.h"

// The screen-capture tool window.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormHandleCapture : public TForm {
  Q_OBJECT
public:
  explicit TFormHandleCapture(QWidget* owner);
  const char* ClassName() const override { return "TFormHandleCapture"; }
};

extern TFormHandleCapture* FormHandleCapture;
