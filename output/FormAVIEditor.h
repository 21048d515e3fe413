#pragma once

#include "platform/ui/Form.h"

// The AVI converter window.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormAVIEditor : public TForm {
  Q_OBJECT
public:
  explicit TFormAVIEditor(QWidget* owner);
  const char* ClassName() const override { return "TFormAVIEditor"; }
};

extern TFormAVIEditor* FormAVIEditor;
