#pragma once

#include "platform/ui/Form.h"

class TXiButton;
class TXiPanel;
class TXiTrackBar;

// The similar-colour fill's tolerance, 0 to 255, with its value shown as
// the slider moves; OK sets it, Cancel nothing.
class TFormMagic : public TForm {
  Q_OBJECT
public:
  explicit TFormMagic(QWidget* owner);
  const char* ClassName() const override { return "TFormMagic"; }

  void XiTrackBar1Change(TObject* Sender);
  void XiButton1Click(TObject* Sender);

  TXiTrackBar* XiTrackBar1 = nullptr;
  TXiPanel* XiPanel2 = nullptr;
  TXiButton* XiButton1 = nullptr;
  TXiButton* XiButton2 = nullptr;
};
