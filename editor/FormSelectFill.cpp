#include "editor/FormSelectFill.h"

TFormSelectFill* FormSelectFill = nullptr;

TFormSelectFill::TFormSelectFill(QWidget* owner) : TForm(owner) {}
