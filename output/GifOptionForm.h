#pragma once

#include "frames/FrameModel.h"
#include "output/PreviewLayout.h"
#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <deque>
#include <memory>

class TAVIForm;
class TComboBox;
class TDrawGrid;
class TPanel;
class TXPGroupBox;
class TXPRadioButton;

// The frame GIF options dialog: the GIF options of the selected frames,
// with the current frame rendered again from its source ("До"), its GIF
// conversion with the chosen options ("После") and the conversion's colour
// table as a grid to pick the transparent colour from. With one frame
// selected every setting is applied on OK; with several only the settings
// the user changed, which the dialog marks by their controls' background.
// Nothing reaches the frames before OK.
class TGifOptionForm : public TForm {
  Q_OBJECT
public:
  // The background of a setting the user has not changed (several frames).
  static constexpr TColor kUnchanged = 0xE6E6E6;

  // The selection of form must not be empty.
  TGifOptionForm(QWidget* owner, TAVIForm& form);
  ~TGifOptionForm() override;
  const char* ClassName() const override { return "TGifOptionForm"; }

  void ComboReductionChange(TObject* Sender);
  void ComboDitherChange(TObject* Sender);
  void ComboColorChange(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  void XPRadioButton1Click(TObject* Sender);
  void XPRadioButton2Click(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);
  void ImageSrcPaint(TObject* Sender);
  void ImageGifPaint(TObject* Sender);
  void DrawGrid1DrawCell(TObject* Sender, int ACol, int ARow, const TRect& Rect, unsigned State);
  void DrawGrid1SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void XiButton1Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);

  void RenderFrameScaled(int i);
  void RenderFrameCropped(int i);
  void UpdateGifPreview();
  void FillPaletteGrid(const std::vector<TColor>& colors);

  const GIFOPTIONS& Options() const { return FOptions; }
  const TBitmap* FrameImage() const { return FFrameImage.get(); }
  const TBitmap* BeforeBitmap() const { return FBeforeBitmap.get(); }
  const TBitmap* AfterBitmap() const { return FAfterBitmap.get(); }
  const std::deque<TColor>& PaletteColors() const { return FPaletteColors; }

  // Which settings count as changed on OK.
  bool ReductionChanged() const;
  bool DitherChanged() const;
  bool ColorsChanged() const;
  bool DisposalChanged() const;
  bool CompressionChanged() const;
  bool TransparencyChanged() const;

  TPreviewPair Preview;
  TXPGroupBox* XPGroupBox1 = nullptr; // the options
  TComboBox* ComboReduction = nullptr;
  TComboBox* ComboDither = nullptr;
  TComboBox* ComboColor = nullptr;
  TComboBox* ComboBox1 = nullptr;           // disposal
  TXPRadioButton* XPRadioButton1 = nullptr; // "LZW"
  TXPRadioButton* XPRadioButton2 = nullptr; // "RLE"
  TDrawGrid* DrawGrid1 = nullptr;           // the colour table
  TPanel* PanelCount = nullptr;             // the colour count
  TXPCheckBox* XPCheckBox1 = nullptr;       // "прозрачность"
  TPanel* PanelColor = nullptr;             // the transparent colour, its value as hint
  TXiButton* XiButton3 = nullptr;           // defaults
  TXiButton* XiButton1 = nullptr;           // "OK"
  TXiButton* XiButton2 = nullptr;           // "Отменить"

private:
  void CreateControls();
  void AttachHandlers();
  void ShowTransparentColor(TColor color);
  void ClearTransparentColor();
  // The end of the reduction, dither and colour-count handlers.
  void PaletteSettingChanged(TComboBox* box);

  TAVIForm& FForm;
  int FCurrentFrame = 0;
  GIFOPTIONS FOptions;
  std::unique_ptr<TBitmap> FFrameImage;
  std::unique_ptr<TBitmap> FBeforeBitmap;
  std::unique_ptr<TBitmap> FAfterBitmap;
  std::deque<TColor> FPaletteColors;
  bool FNeedPalette = true;
};

// "RGB: FF 00 80": a colour's red, green and blue bytes as the hint shows them.
QString ColorHint(TColor color);
