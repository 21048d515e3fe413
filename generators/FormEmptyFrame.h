#pragma once

#include "platform/Bitmap.h"
#include "platform/ui/Form.h"

#include <memory>

class TCSpinEdit;
class TComboBox;
class TLabel;
class TPaintBox;
class TPanel;
class TScrollBox;
class TXiButton;
class TXPCheckBox;
class TXPGroupBox;

// The empty-frame dialog: one frame of a chosen size, filled with a colour
// or a two-colour gradient, previewed and written as a BMP, JPEG, GIF or PNG
// file (under a generated name in the images folder or under a name chosen
// in the save dialog). OK ends the dialog only once the file is written;
// the path is then in the main form's FSaveFileName and the frame in its
// FWorkBitmap.
class TFormEmptyFrame : public TForm {
  Q_OBJECT
public:
  explicit TFormEmptyFrame(QWidget* owner);
  ~TFormEmptyFrame() override;
  const char* ClassName() const override { return "TFormEmptyFrame"; }

  void XiButton3Click(TObject* Sender);
  void XiButton4Click(TObject* Sender);
  void XiButton5Click(TObject* Sender);
  void ComboBox2Change(TObject* Sender);
  void CSpinEdit1Change(TObject* Sender);
  void CSpinEdit1KeyPress(TObject* Sender, char16_t& Key);
  void XPCheckBox2Click(TObject* Sender);
  void PaintBox1Paint(TObject* Sender);
  void XiButton1Click(TObject* Sender);

  // ---- designed components ----
  TXPGroupBox* GroupSize = nullptr;
  TCSpinEdit* CSpinEdit1 = nullptr; // width
  TCSpinEdit* CSpinEdit2 = nullptr; // height
  TXPGroupBox* GroupFill = nullptr;
  TXiButton* XiButton3 = nullptr; // solid colour
  TPanel* Panel4 = nullptr;
  TXPCheckBox* XPCheckBox2 = nullptr; // gradient
  TXiButton* XiButton4 = nullptr;     // gradient start
  TPanel* Panel2 = nullptr;
  TXiButton* XiButton5 = nullptr; // gradient end
  TPanel* Panel5 = nullptr;
  TComboBox* ComboBox2 = nullptr; // gradient kind
  TXPGroupBox* GroupFile = nullptr;
  TXPCheckBox* XPCheckBox1 = nullptr; // generated name
  TComboBox* ComboBox1 = nullptr;     // its format
  TScrollBox* ScrollBox1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TXiButton* XiButton1 = nullptr; // OK
  TXiButton* XiButton2 = nullptr; // Cancel

  // The frame as last rendered.
  std::unique_ptr<TBitmap> FEmptyBitmap;

private:
  void CreateControls();
  void ConnectHandlers();
  // A new frame of the size, filled by the current choice (a gradient while
  // gradient is set), shown unscaled from the top left.
  void Render(int width, int height, bool gradient);
  // Asks the colour dialog, preset with the swatch's colour; true when chosen.
  bool PickColour(TPanel* swatch);
  // The two ways of writing; each sets the modal result when the dialog
  // must stay open or end as cancelled.
  void WriteGeneratedName();
  void WriteChosenName();
};
