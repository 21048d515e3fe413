#pragma once

#include "output/PreviewLayout.h"
#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <memory>

class TAVIForm;
class TComboBox;
class TLabel;
class TXPGroupBox;
class TXPRadioButton;

// The single-GIF options dialog: colour reduction, dithering, colour count,
// coding and transparency of a picture saved as one GIF, with the picture
// before and after a real GIF conversion. While it is open every choice is
// also the GIF library's default for new images (the conversion takes it
// from there); the main form's fields change only on OK.
class TFormAviToGif : public TForm {
  Q_OBJECT
public:
  TFormAviToGif(QWidget* owner, TAVIForm& form);
  ~TFormAviToGif() override;
  const char* ClassName() const override { return "TFormAviToGif"; }

  void ComboReductionChange(TObject* Sender);
  void ComboDitherChange(TObject* Sender);
  void ComboColorChange(TObject* Sender);
  void ImageSrcPaint(TObject* Sender);
  void ImageGifPaint(TObject* Sender);
  void XiButton1Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void XPRButton1Click(TObject* Sender);
  void XPRButton2Click(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);
  void RefreshGifPreview();

  const TBitmap* AfterBitmap() const { return FAfter.get(); }
  const TBitmap* BeforeBitmap() const { return FBefore.get(); }

  TPreviewPair Preview;
  TXPGroupBox* XPGroupBox1 = nullptr;
  TComboBox* ComboReduction = nullptr;
  TComboBox* ComboDither = nullptr;
  TComboBox* ComboColor = nullptr;
  TXPCheckBox* XPCheckBox1 = nullptr;   // "Прозрачность"
  TXPGroupBox* XPGroupBox2 = nullptr;   // holds the two radio buttons
  TXPRadioButton* XPRButton1 = nullptr; // "LZW"
  TXPRadioButton* XPRButton2 = nullptr; // "RLE"
  TXiButton* XiButton3 = nullptr;       // defaults
  TXPCheckBox* XPCheckBox2 = nullptr;   // "Показывать всегда"
  TXiButton* XiButton1 = nullptr;       // "OK"
  TXiButton* XiButton2 = nullptr;       // "Отменить"

private:
  void SetControlsQuietly(int reduction, int dither, int bits, bool lzw, bool transparent);
  TAVIForm& FForm;
  std::unique_ptr<TBitmap> FBefore;
  std::unique_ptr<TBitmap> FAfter;
  int FBits = 8;
  int FCompression = 0;
  int FDither = 0;
  int FReduction = 7;
};
