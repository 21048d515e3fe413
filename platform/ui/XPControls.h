/*
 * Gives the standard check box, radio button, edit, group box and panel a second set of types.
 * Each takes over its base's constructors and adds no state; only ClassName() differs, so code
 * that asks a control for its class name can tell the two apart.
 */
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// The XP-look control pack: the standard controls under their own names.
class TXPCheckBox : public TCheckBox {
public:
  using TCheckBox::TCheckBox;
  const char* ClassName() const override { return "TXPCheckBox"; }
};

class TXPRadioButton : public TRadioButton {
public:
  using TRadioButton::TRadioButton;
  const char* ClassName() const override { return "TXPRadioButton"; }
};

class TXPEdit : public TEdit {
public:
  using TEdit::TEdit;
  const char* ClassName() const override { return "TXPEdit"; }
};

class TXPGroupBox : public TGroupBox {
public:
  using TGroupBox::TGroupBox;
  const char* ClassName() const override { return "TXPGroupBox"; }
};

class TXPPanel : public TPanel {
public:
  using TPanel::TPanel;
  const char* ClassName() const override { return "TXPPanel"; }
};
