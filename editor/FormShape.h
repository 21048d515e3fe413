#pragma once

#include "platform/ui/Form.h"

class TRadioGroup;

// The paint editor's shape popup: a borderless stay-on-top window with the
// six shape kinds. One click chooses a kind and closes it; moving the
// pointer back over the editor closes it without a choice.
class TFormShape : public TForm {
  Q_OBJECT
public:
  explicit TFormShape(QWidget* owner);
  const char* ClassName() const override { return "TFormShape"; }

  void FormShow(TObject* Sender);
  void RadioGroup1Click(TObject* Sender);

  TRadioGroup* RadioGroup1 = nullptr;
};

extern TFormShape* FormShape;
