#include "editor/FormShape.h"

TFormShape* FormShape = nullptr;

TFormShape::TFormShape(QWidget* owner) : TForm(owner) {}
