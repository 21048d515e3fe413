// The size dialog: it starts from the main form's values, hands the entered
// ones back on OK only, and keeps Enter and Escape inside its fields.
#include "output/FormSetSize.h"
#include "app/MainFormState.h"
#include "platform/Edition.h"
#include "platform/Texts.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <gtest/gtest.h>

namespace {

// One way of closing the dialog: ok picks the button to click, width and height are the numbers
// entered before it.
struct SizeCase {
  bool ok;
  int width, height;
};

TEST(FormSetSize, StartsFromTheStoredSizeAndStoresOnlyOnOk)
{
  // Each case gets a state of its own, so the values stored by the OK case cannot reach the Cancel
  // case.
  for (const SizeCase c : {SizeCase{true, 640, 480}, SizeCase{false, 640, 480}}) {
    TMainFormState s;
    s.FSetSizeWidth = 320;
    s.FSetSizeHeight = 240;
    TFormSetSize form(nullptr, s);
    EXPECT_EQ(form.Caption(), Txt("SetSizeCaption"));
    EXPECT_EQ(form.CSpinEdit1->Value(), 320);
    EXPECT_EQ(form.CSpinEdit2->Value(), 240);
    TModalWatch watch = WhenFormShownModal([&](TForm*) {
      form.CSpinEdit1->SetValue(c.width);
      form.CSpinEdit2->SetValue(c.height);
      (c.ok ? form.XiButton1 : form.XiButton2)->Click();
    });
    EXPECT_EQ(form.ShowModal(), c.ok ? mrOk : mrCancel);
    EXPECT_EQ(s.FSetSizeWidth, c.ok ? 640 : 320);
    EXPECT_EQ(s.FSetSizeHeight, c.ok ? 480 : 240);
  }
}

TEST(FormSetSize, EnterAndEscapeInAFieldAreUsedUp)
{
  TMainFormState s;
  TFormSetSize form(nullptr, s);
  // The handler takes the key by reference and sets it to 0 to swallow it. Enter and Escape must
  // end as 0, while the digit further down has to come back unchanged or nothing could be typed.
  for (char16_t key : {u'\r', u'\x1b'}) {
    char16_t k = key;
    form.CSpinEdit1KeyPress(nullptr, k);
    EXPECT_EQ(k, 0);
  }
  char16_t digit = u'5';
  form.CSpinEdit1KeyPress(nullptr, digit);
  EXPECT_EQ(digit, u'5');
}

TEST(FormSetSize, EnglishTexts)
{
  // The edition is global, so it is set before the dialog builds its texts and put back at the
  // end; otherwise later tests would see English captions.
  SetEdition(Edition::English);
  TMainFormState s;
  TFormSetSize form(nullptr, s);
  EXPECT_EQ(form.Caption(), QStringLiteral("Set size"));
  EXPECT_EQ(form.Label2->Caption(), QStringLiteral("Height:"));
  SetEdition(Edition::Russian);
}

} // namespace
