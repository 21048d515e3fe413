#pragma once

#include "platform/Bitmap.h"
#include "platform/Types.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <memory>

class TAVIForm;
class TCSpinEdit;
class TImage;
class TLabel;
class TPaintBox;
class TPanel;
class TScrollBox;
class TXiButton;
class TXPCheckBox;
class TXPGroupBox;

// The frame properties dialog: the display time, place and size of the
// selected frames on the canvas and whether they are scaled or cropped,
// with the current frame as a draggable rectangle over the previous one.
// It changes no frame: OK writes the chosen values and what to apply into
// the main form, and the command that opened it applies them. With several
// frames selected a field counts only once the user has changed it.
class TDelayForm : public TForm {
  Q_OBJECT
public:
  // The selection of form must not be empty.
  TDelayForm(QWidget* owner, TAVIForm& form);
  ~TDelayForm() override;
  const char* ClassName() const override { return "TDelayForm"; }

  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);
  void CSpinEdit1Change(TObject* Sender);
  void CSpinEditLeftChange(TObject* Sender);
  void CSpinEditTopChange(TObject* Sender);
  void CSpinEditWidthChange(TObject* Sender);
  void CSpinEditHeightChange(TObject* Sender);
  void PaintBox1Paint(TObject* Sender);
  void PaintBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void PaintBox1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void PaintBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void XiButton3Click(TObject* Sender);
  void XPCheckBox1Click(TObject* Sender);
  void XPCheckBox2Click(TObject* Sender);
  void XiButton1Click(TObject* Sender);

  // A field counts (its value is applied on OK) when it is white.
  bool Touched(const TCSpinEdit* field) const;
  bool StretchTouched() const;

  const TBitmap* ShownPreview() const { return FShownPreview.get(); }
  const TBitmap* ScaledPreview() const { return FScaledPreview.get(); }
  const TBitmap* CroppedPreview() const { return FCroppedPreview.get(); }

  TXPGroupBox* XPGroupBox1 = nullptr;
  TCSpinEdit* CSpinEdit1 = nullptr; // frame time, ms
  TXPGroupBox* XPGroupBox2 = nullptr;
  TCSpinEdit* CSpinEditLeft = nullptr;
  TCSpinEdit* CSpinEditTop = nullptr;
  TCSpinEdit* CSpinEditWidth = nullptr;
  TCSpinEdit* CSpinEditHeight = nullptr;
  TXiButton* XiButton3 = nullptr;     // centre
  TXPCheckBox* XPCheckBox1 = nullptr; // scale
  TLabel* Label1 = nullptr;
  TXPCheckBox* XPCheckBox2 = nullptr; // preview transparency
  TScrollBox* ScrollBox1 = nullptr;
  TPanel* Panel3 = nullptr;
  TPanel* Panel4 = nullptr;       // the canvas copy
  TImage* Image2 = nullptr;       // the previous frame
  TPaintBox* PaintBox1 = nullptr; // the current frame
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // Cancel

  int FCurrentFrame = 0;
  int FDragStartX = 0;
  int FDragStartY = 0;
  bool FDragging = false;
  TColor FUntouchedColor = 0;
  TColor FTouchedColor = 0;

private:
  void CreateControls();
  void BuildPreviews();
  void ShowPreviousFrame();
  // Sets a field from code without making it touched or moving anything.
  static void SetQuietly(TCSpinEdit* field, int value);
  void MarkTouched(TCSpinEdit* field);
  void MoveRect(int left, int top);

  TAVIForm& FForm;
  std::unique_ptr<TBitmap> FShownPreview;
  std::unique_ptr<TBitmap> FScaledPreview;
  std::unique_ptr<TBitmap> FCroppedPreview;
};
