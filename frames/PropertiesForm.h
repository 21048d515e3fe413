#pragma once

#include "platform/ui/Form.h"

class TAVIForm;
class TLabel;
class TPanel;
class TXiButton;
class TXPGroupBox;

// The frame information dialog: where the current frame's picture comes
// from, whether that file is still there, its sizes and its scale and
// mirror settings. It only shows them; everything is filled in when it is
// made.
class TFormProperties : public TForm {
  Q_OBJECT
public:
  // The selection of form must not be empty.
  TFormProperties(QWidget* owner, const TAVIForm& form);
  const char* ClassName() const override { return "TFormProperties"; }

  TXPGroupBox* XPGroupBox1 = nullptr; // source
  TLabel* Label1 = nullptr;
  TLabel* Label7 = nullptr; // folder
  TLabel* Label2 = nullptr;
  TLabel* Label8 = nullptr; // file name
  TLabel* Label3 = nullptr;
  TLabel* Label9 = nullptr;           // sub-image index
  TPanel* Panel4 = nullptr;           // file test
  TXPGroupBox* XPGroupBox2 = nullptr; // size
  TLabel* Label13 = nullptr;
  TLabel* Label14 = nullptr; // on the canvas
  TLabel* Label15 = nullptr;
  TLabel* Label16 = nullptr;          // as loaded
  TXPGroupBox* XPGroupBox3 = nullptr; // effects
  TLabel* Label17 = nullptr;
  TLabel* Label18 = nullptr; // scale or crop
  TLabel* Label4 = nullptr;
  TLabel* Label10 = nullptr;      // mirror
  TXiButton* XiButton1 = nullptr; // OK

private:
  void CreateControls();
};
