#pragma once

#include "output/PreviewLayout.h"
#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <memory>

class TAVIForm;
class TLabel;
class TPanel;
class TXiTrackBar;

// The JPEG options dialog: the compression quality, with the picture before
// and after a real JPEG round trip at that quality. "Сохранить" writes the
// quality and the show flag back into the main form.
class TJPGForm : public TForm {
  Q_OBJECT
public:
  TJPGForm(QWidget* owner, TAVIForm& form);
  ~TJPGForm() override;
  const char* ClassName() const override { return "TJPGForm"; }

  void ImageSrcPaint(TObject* Sender);
  void ImageJPGPaint(TObject* Sender);
  void XiTrackBar1Change(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void XiButton1Click(TObject* Sender);

  const TBitmap* AfterBitmap() const { return FAfter.get(); }
  const TBitmap* BeforeBitmap() const { return FBefore.get(); }

  TPreviewPair Preview;
  TLabel* LabelQuality = nullptr;
  TLabel* LabelMin = nullptr;
  TLabel* LabelMax = nullptr;
  TXiTrackBar* XiTrackBar1 = nullptr;
  TPanel* PanelValue = nullptr;   // shows the position
  TXiButton* XiButton1 = nullptr; // defaults
  TXPCheckBox* XPCheckBox1 = nullptr;
  TXiButton* XiButton3 = nullptr; // "Сохранить"
  TXiButton* XiButton2 = nullptr; // "Отменить"

private:
  TAVIForm& FForm;
  std::unique_ptr<TBitmap> FBefore;
  std::unique_ptr<TBitmap> FAfter;
};
