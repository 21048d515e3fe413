#include "editor/FormFilters.h"

TFormFilters* FormFilters = nullptr;

TFormFilters::TFormFilters(QWidget* owner) : TForm(owner) {}
