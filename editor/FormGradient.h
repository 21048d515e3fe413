#pragma once

#include "platform/ui/Form.h"

#include <memory>

class TBitmap;
class TComboBox;
class TPaintBox;
class TPanel;
class TXiButton;

// The gradient fill's settings: start and end colour, one of the 14
// directions, and a preview; OK writes them to the main window, Cancel
// nothing.
class TFormGradient : public TForm {
  Q_OBJECT
public:
  explicit TFormGradient(QWidget* owner);
  ~TFormGradient() override;
  const char* ClassName() const override { return "TFormGradient"; }

  void ComboBox1Change(TObject* Sender);
  void XiButton4Click(TObject* Sender);
  void XiButton5Click(TObject* Sender);
  void XiButton1Click(TObject* Sender);
  void PaintBox1Paint(TObject* Sender);
  // Draws the preview anew from the swatches and the direction.
  void DrawPreview();

  TXiButton* XiButton4 = nullptr;
  TPanel* Panel1 = nullptr;
  TXiButton* XiButton5 = nullptr;
  TPanel* Panel2 = nullptr;
  TComboBox* ComboBox1 = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TXiButton* XiButton1 = nullptr;
  TXiButton* XiButton2 = nullptr;
  std::unique_ptr<TBitmap> FPreview;

private:
  // The colour dialog for a swatch, the tool windows out of its way.
  void PickColour(TPanel* swatch);
};
