#pragma once

#include "platform/AviEncoder.h"
#include "platform/ui/Form.h"

#include <vector>

class TCSpinEdit;
class TLabel;
class TListBox;
class TTrackBar;
class TXiButton;
class TXPCheckBox;

// The list of this machine's encoders for one frame format, with the
// key-frame interval, the quality and the data rate to use.
class TFormCodecList : public TForm {
  Q_OBJECT
public:
  TFormCodecList(QWidget* owner, const QString& title, std::vector<AviEncoderInfo> encoders, unsigned flags);
  const char* ClassName() const override { return "TFormCodecList"; }

  const std::vector<AviEncoderInfo>& Encoders() const { return FEncoders; }
  // Selects the encoder of this FOURCC; false when the list has none.
  bool SelectHandler(uint32_t handler);
  // The chosen encoder, or null.
  const AviEncoderInfo* Chosen() const;
  int KeyFrames() const; // 0: not set
  int DataRate() const;  // KB/s, 0: not set
  int Quality() const;   // 0..10000

  void ListBox1Click(TObject* Sender);
  void TrackBar1Change(TObject* Sender);
  // Enter in a number field moves the focus to OK, Escape to Cancel.
  void SpinKeyPress(TObject* Sender, char16_t& Key);

  TListBox* ListBox1 = nullptr;
  TLabel* LabelCode = nullptr;
  TXPCheckBox* CheckKeyFrames = nullptr;
  TCSpinEdit* SpinKeyFrames = nullptr;
  TLabel* LabelQuality = nullptr;
  TTrackBar* TrackBar1 = nullptr;
  TXPCheckBox* CheckDataRate = nullptr;
  TCSpinEdit* SpinDataRate = nullptr;
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // Cancel

private:
  std::vector<AviEncoderInfo> FEncoders;
};
