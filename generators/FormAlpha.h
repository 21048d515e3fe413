#pragma once

#include "generators/FadeArea.h"
#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <deque>
#include <memory>

class TCSpinEdit;
class TGIFImage;
class TLabel;
class TPaintBox;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TScrollBox;
class TTimer;
class TToolBar;
class TToolButton;
class TXiButton;
class TXPGroupBox;

// The message the fade dialog posts to itself when the current frame shares
// nothing with the previous one: it shows the current frame and says so
// once the dialog is up. The editions number it differently.
UINT AlphaPreviewMessage();

// The fade dialog: the current frame fading in over, or out from, what lies
// beneath it (the previous frame over their common area, or a background
// colour under the first frame), previewed, rendered and saved as an
// animated GIF in the images folder. It writes the main form only once Add
// has written the file; otherwise the dialog stays open (a folder choice
// cancelled, an error shown), so that the command never imports a file of
// an earlier run.
class TFormAlpha : public TForm {
  Q_OBJECT
public:
  // The main form's selection must not be empty.
  explicit TFormAlpha(QWidget* owner);
  ~TFormAlpha() override;
  const char* ClassName() const override { return "TFormAlpha"; }

  void Dispatch(TMessage& Message) override;
  void PrepareAlphaPreview();
  void BuildAlphaFrames(int count);
  void BuildAlphaGif(int count, TGIFImage* image);

  void ToolButAlphaRunClick(TObject* Sender);
  void ToolButAlphaStopClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void PaintBackPaint(TObject* Sender);
  void PaintAlphaPaint(TObject* Sender);
  void CSpinEditNumberKeyPress(TObject* Sender, char16_t& Key);
  void XiButton3Click(TObject* Sender);
  void XiButton1Click(TObject* Sender);
  void XiButton2Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  // True for a fade in ("проявления", or the radio group's first item).
  bool FadeIn() const;

  // ---- designed components ----
  TPanel* Panel2 = nullptr; // the settings
  TXPGroupBox* GroupEffect = nullptr;
  TRadioButton* XPRButton1 = nullptr; // fade in (Russian edition)
  TRadioButton* XPRButton2 = nullptr; // fade out
  TRadioGroup* RadioGroup1 = nullptr; // both (English edition)
  TXPGroupBox* GroupFrames = nullptr;
  TCSpinEdit* CSpinEditNumber = nullptr;
  TCSpinEdit* CSpinEditTime = nullptr;
  TXPGroupBox* GroupBack = nullptr;
  TXiButton* XiButton3 = nullptr; // background colour
  TPanel* Panel3 = nullptr;       // its swatch
  TScrollBox* ScrollBox1 = nullptr;
  TPanel* Panel5 = nullptr; // lowered bevel
  TPanel* Panel8 = nullptr; // its client area: canvas coordinates
  TPaintBox* PaintBack = nullptr;
  TPaintBox* PaintAlpha = nullptr;
  TToolBar* ToolBarPreview = nullptr;
  TToolButton* ToolButAlphaRun = nullptr;
  TToolButton* ToolButAlphaStop = nullptr;
  TXiButton* XiButton1 = nullptr; // Add
  TXiButton* XiButton2 = nullptr; // Cancel
  TTimer* Timer1 = nullptr;

  // ---- state ----
  int FCurrentFrame = 0;
  TFadeArea FArea;
  bool FNoCommonArea = false;
  int FAlphaStep = 0;
  std::unique_ptr<TBitmap> FBackBitmap;
  std::unique_ptr<TBitmap> FWorkBitmap;
  std::deque<std::unique_ptr<TBitmap>> FAlphaFrames;
  std::unique_ptr<TBitmap> FPreviewBitmap;
  bool FPreviewReady = false;
  int FTick = 0;
  int FMargin = 2;

private:
  void CreateControls();
  void CreateSettings();
  void CreatePreview();
  void ConnectHandlers();
  // The count box raised to 2 when it holds less; answers its value.
  int FrameCountAtLeastTwo();
  void FillBack(TColor colour);
};
