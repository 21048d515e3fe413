#include "editor/FormPalet.h"

TFormPalet* FormPalet = nullptr;

TFormPalet::TFormPalet(QWidget* owner) : TForm(owner) {}
