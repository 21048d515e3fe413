#pragma once

#include "platform/ui/Form.h"

#include <vector>

class TAction;
class TAVIForm;
class TCheckListBox;
class TXiButton;
class TXiPanel;

// The filter customiser: one box per filter of the category in the main
// form's FCustomizeCategory (0 Artistic, 1 Distort, 2 Mode, 3 Stylize),
// checked for the filters shown. OK shows and hides the filters as checked;
// the close box changes nothing.
class TFormCustomize : public TForm {
public:
  explicit TFormCustomize(TAVIForm* owner);
  const char* ClassName() const override { return "TFormCustomize"; }

  void XiButton1Click(TObject* Sender);
  void XiButton2Click(TObject* Sender);
  void XiButton3Click(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  TCheckListBox* CheckListBox1 = nullptr;
  TXiButton* XiButton1 = nullptr; // OK
  TXiPanel* XiPanel1 = nullptr;
  TXiButton* XiButton2 = nullptr; // check every box
  TXiButton* XiButton3 = nullptr; // clear every box

private:
  void CheckAll(bool value);

  TAVIForm& FForm;
  // The action behind each box, in list order.
  std::vector<TAction*> FActions;
};

// The customiser while it is open, else null.
extern TFormCustomize* FormCustomize;

// Sets FormCustomize for its lifetime.
class TFormCustomizeScope {
public:
  explicit TFormCustomizeScope(TFormCustomize* form) { FormCustomize = form; }
  ~TFormCustomizeScope() { FormCustomize = nullptr; }
  TFormCustomizeScope(const TFormCustomizeScope&) = delete;
  TFormCustomizeScope& operator=(const TFormCustomizeScope&) = delete;
};
