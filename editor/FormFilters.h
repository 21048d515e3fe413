#pragma once

#include "platform/ui/Form.h"

class TComboBox;
class TXiButton;

// The paint editor's tool window: filters. A small stay-on-top window, one
// of those made at start-up and alive until the program ends. The editor
// fills its list each time it is shown; the choice made in it is the
// current filter of the editor's filter button, and its button opens the
// chosen filter's parameter dialog over the editor's picture, applying the
// filter when the dialog ends with OK.
class TFormFilters : public TForm {
  Q_OBJECT
public:
  explicit TFormFilters(QWidget* owner);
  const char* ClassName() const override { return "TFormFilters"; }

  void ComboBox1Change(TObject* Sender);
  void XiButton1Click(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);

  // The visible filters, by name.
  TComboBox* ComboBox1 = nullptr;
  // "Options...": the current filter's parameter dialog.
  TXiButton* XiButton1 = nullptr;

protected:
  void mouseMoveEvent(QMouseEvent* event) override;
};

extern TFormFilters* FormFilters;
