#pragma once

#include "platform/ui/Form.h"

class TComboBox;
class TXiButton;
class TXPCheckBox;

// Edits one capture hot key (the main form's FHotKeyIndex: start, pause or
// stop): modifiers and a letter. OK first checks with the system that the
// combination is free; only then are the slot's modifiers and key stored
// and the dialog ends with OK. A taken combination is refused with a
// message and the dialog ends with Ignore, the slot unchanged.
class TFormHotKey : public TForm {
  Q_OBJECT
public:
  explicit TFormHotKey(QWidget* owner);
  const char* ClassName() const override { return "TFormHotKey"; }

  void XiButton1Click(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void XPCheckBoxClick(TObject* Sender);

  TXPCheckBox* XPCheckBox1 = nullptr; // Alt
  TXPCheckBox* XPCheckBox2 = nullptr; // Ctrl
  TXPCheckBox* XPCheckBox3 = nullptr; // Shift
  TComboBox* ComboBox1 = nullptr;     // the letter
  TXiButton* XiButton1 = nullptr;     // OK
  TXiButton* XiButton2 = nullptr;     // Cancel

  // The slot edited, taken from the main form when the dialog is made.
  int FKeyIndex = 0;
};
