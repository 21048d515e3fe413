#pragma once

#include "platform/Bitmap.h"
#include "platform/ui/ControlsKeys.h"
#include "platform/ui/Form.h"

#include <memory>

class TCSpinEdit;
class TLabel;
class TPaintBox;
class TPanel;
class TScrollBox;
class TShape;
class TSpeedButton;
class TToolBar;
class TToolButton;
class TXiButton;
class TXPCheckBox;
class TXPEdit;
class TXPGroupBox;
class TXPRadioButton;

// The capture settings: the screen area (typed, or chosen by dragging a red
// frame over a snapshot of the whole screen), automatic or manual capture,
// period, number of frames, frame duration, the cursor, the output file and
// the three hot keys of the capture tool. Every value lives in the main
// form's capture fields; OK stores them.
class TFormCapture : public TForm {
  Q_OBJECT
public:
  explicit TFormCapture(QWidget* owner);
  ~TFormCapture() override;
  const char* ClassName() const override { return "TFormCapture"; }

  void FormShow(TObject* Sender);
  void PaintBox1Paint(TObject* Sender);
  void CSpinEditWidthChange(TObject* Sender);
  void CSpinEditHeightChange(TObject* Sender);
  void CSpinEditLeftChange(TObject* Sender);
  void CSpinEditTopChange(TObject* Sender);
  void CSpinEditKeyPress(TObject* Sender, char16_t& Key);
  void Shape1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Shape1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void Shape1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void SpeedButton1Click(TObject* Sender);
  void SpeedButton2Click(TObject* Sender);
  void XPEdit2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void XPCheckBox1Click(TObject* Sender);
  void XPRButton1Click(TObject* Sender);
  void ToolButton1Click(TObject* Sender);
  void ToolButton2Click(TObject* Sender);
  void ToolButton3Click(TObject* Sender);
  void XiButton1Click(TObject* Sender);

  // ---- designed components ----
  TXPGroupBox* GroupArea = nullptr;
  TCSpinEdit* CSpinEditLeft = nullptr;
  TCSpinEdit* CSpinEditTop = nullptr;
  TCSpinEdit* CSpinEditWidth = nullptr;
  TCSpinEdit* CSpinEditHeight = nullptr;
  TSpeedButton* SpeedButton1 = nullptr; // the whole screen
  TXPGroupBox* GroupCapture = nullptr;
  TXPCheckBox* XPCheckBox1 = nullptr; // automatic
  TXPCheckBox* XPCheckBox2 = nullptr; // with the cursor
  TCSpinEdit* CSpinEditMaxFrames = nullptr;
  TCSpinEdit* CSpinEditTime = nullptr; // period
  TXPGroupBox* GroupDuration = nullptr;
  TCSpinEdit* CSpinEditDuration = nullptr;
  TXPGroupBox* GroupFile = nullptr;
  TXPEdit* XPEdit2 = nullptr;           // folder
  TSpeedButton* SpeedButton2 = nullptr; // browse for the folder
  TXPEdit* XPEdit1 = nullptr;           // base name
  TXPGroupBox* GroupKind = nullptr;
  TXPRadioButton* XPRButton1 = nullptr; // AVI
  TXPRadioButton* XPRButton2 = nullptr; // GIF
  TLabel* LabelHotKeys = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TPanel* Panel4 = nullptr;
  TToolButton* ToolButton2 = nullptr;
  TPanel* Panel5 = nullptr;
  TToolButton* ToolButton3 = nullptr;
  TPanel* Panel6 = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TShape* Shape1 = nullptr;
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // Cancel

  // The snapshot of the whole screen taken when the dialog is shown.
  std::unique_ptr<TBitmap> FDesktopBitmap;
  bool FDragging = false;
  int FDragStartX = 0;
  int FDragStartY = 0;

private:
  void CreateControls();
  void CreateHotKeyBar();
  void ConnectHandlers();
  // The slot's panel after a check with the system: white when the
  // combination could be held, yellow when it is taken.
  void TestHotKey(int slot);
  void EditHotKey(int slot);
  TPanel* HotKeyPanel(int slot) const;
  // The folder step of OK; false when the dialog must stay open.
  bool TakeFolder();
};
