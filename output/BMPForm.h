#pragma once

#include "output/PreviewLayout.h"
#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <array>
#include <memory>

class TAVIForm;
class TXPGroupBox;
class TXPRadioButton;

// The BMP options dialog: the pixel format of written BMP files, with the
// picture before and after the conversion. "Сохранить" writes the format
// and the show flag back into the main form; nothing else changes it.
class TBMPForm : public TForm {
  Q_OBJECT
public:
  TBMPForm(QWidget* owner, TAVIForm& form);
  ~TBMPForm() override;
  const char* ClassName() const override { return "TBMPForm"; }

  void ImageSrcPaint(TObject* Sender);
  void ImageBMPPaint(TObject* Sender);
  void XPRButton1Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void XiButton2Click(TObject* Sender);

  // The format of the selected radio button.
  TPixelFormat SelectedFormat() const;
  const TBitmap* AfterBitmap() const { return FAfter.get(); }
  const TBitmap* BeforeBitmap() const { return FBefore.get(); }

  TPreviewPair Preview;
  TXPGroupBox* XPGroupBox1 = nullptr;
  // "1 бит" ... "32 бит", for pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit.
  std::array<TXPRadioButton*, 6> XPRButtons{};
  TXiButton* XiButton2 = nullptr; // defaults
  TXPCheckBox* XPCheckBox1 = nullptr;
  TXiButton* XiButton3 = nullptr; // "Сохранить"
  TXiButton* XiButton1 = nullptr; // "Отменить"

private:
  void SelectFormatQuietly(TPixelFormat format);
  TAVIForm& FForm;
  std::unique_ptr<TBitmap> FBefore;
  std::unique_ptr<TBitmap> FAfter;
};
