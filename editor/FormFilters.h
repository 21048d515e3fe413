#pragma once

#include "platform/ui/Form.h"

class TComboBox;

// The paint editor's tool window: filters.
// One of the windows made at start-up, alive until the program ends. The
// editor fills its list of filters each time it is shown; the rest of its
// controls and commands come with the editor's filters.
class TFormFilters : public TForm {
  Q_OBJECT
public:
  explicit TFormFilters(QWidget* owner);
  const char* ClassName() const override { return "TFormFilters"; }

  // The visible filters, by name.
  TComboBox* ComboBox1 = nullptr;
};

extern TFormFilters* FormFilters;
