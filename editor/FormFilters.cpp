#include "editor/FormFilters.h"

#include "platform/ui/StdCtrls.h"

TFormFilters* FormFilters = nullptr;

TFormFilters::TFormFilters(QWidget* owner) : TForm(owner)
{
  ComboBox1 = new TComboBox(this);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetBounds(4, 4, 160, 21);
}
