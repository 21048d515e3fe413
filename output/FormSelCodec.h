#pragma once

#include "platform/ui/Form.h"

class TLabel;
class TMemo;
class TXiButton;
struct TMainFormState;

// The codec part of the AVI options alone, for writers that set the frame
// time themselves. The choice is stored as soon as it is made; OK and
// "Отменить" only close.
class TFormSelCodec : public TForm {
  Q_OBJECT
public:
  TFormSelCodec(QWidget* owner, TMainFormState& settings);
  const char* ClassName() const override { return "TFormSelCodec"; }

  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void XiButton4Click(TObject* Sender);

  TLabel* LabelSize = nullptr;
  TLabel* LabelPixelFormat = nullptr;
  TLabel* LabelCodec = nullptr;
  TLabel* LabelDriver = nullptr;
  TMemo* Memo1 = nullptr;
  TXiButton* XiButton4 = nullptr; // "Кодек..."
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // "Отменить"

private:
  TMainFormState& FSettings;
};
