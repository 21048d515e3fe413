#pragma once

#include "platform/ui/Form.h"

// The paint editor's tool window: filters.
// One of the windows made at start-up, alive until the program ends. Its
// controls and commands come with the work on its subsystem; until then it
// is an empty window of its class.
class TFormFilters : public TForm {
  Q_OBJECT
public:
  explicit TFormFilters(QWidget* owner);
  const char* ClassName() const override { return "TFormFilters"; }
};

extern TFormFilters* FormFilters;
