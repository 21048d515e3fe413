#include "editor/FormWidth.h"

TFormWidth* FormWidth = nullptr;

TFormWidth::TFormWidth(QWidget* owner) : TForm(owner) {}
