/*
 * Builds the About dialog in its constructor and wires the two link labels to the program's link
 * helpers. Controls first get provisional bounds with their pictures and texts; a second pass then
 * places them by the left picture's size, so it has to run after the pictures are assigned. The
 * version text stays in the form because the site link needs it at the click.
 */
#include "app/AboutForm.h"

#include "app/ProgramPictures.h"
#include "app/WebLinks.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

namespace {

// The label comes back without a position; the constructor sets Left and Top once the left
// picture's size is known.
TLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption)
{
  auto* label = new TLabel(parent);
  label->SetName(QString::fromLatin1(name));
  label->SetCaption(caption);
  label->SetTransparent(true);
  return label;
}

void MakeLink(TLabel* label)
{
  label->Font()->SetColor(clBlue);
  label->Font()->SetStyle({fsUnderline});
  label->SetCursor(crHandPoint);
}

} // namespace

TAboutForm::TAboutForm(QWidget* owner, const QString& versionText) : TForm(owner), FVersionText(versionText)
{
  setObjectName(QStringLiteral("AboutForm"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(443);
  SetClientHeight(216);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(0, 0, 443, 177);
  Panel1->SetBevelOuter(bvNone);
  Image3 = new TImage(Panel1);
  Image3->SetName(QStringLiteral("Image3"));
  Image3->SetAlign(alClient);
  Image3->SetStretch(true);
  Image3->AssignPicture(AboutBackgroundPicture().get());
  Image1 = new TImage(Panel1);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetBounds(0, 0, 149, 172);
  Image1->SetAutoSize(true);
  Image1->AssignPicture(AboutLogoPicture().get());
  Image2 = new TImage(Panel1);
  Image2->SetName(QStringLiteral("Image2"));
  // The left edge here, 443 - 119 - 8 = 316, is provisional: the centring further down replaces
  // it. With pictures 149 and 119 wide that gives 149 + (443 - 149 - 119) / 2 = 236.
  Image2->SetBounds(443 - 119 - 8, 24, 119, 40);
  Image2->SetTransparent(true);
  Image2->AssignPicture(AboutTitlePicture().get());

  Label1 = MakeLabel(Panel1, "Label1", Txt("AboutSite"));
  Label1->Font()->SetStyle({fsBold});
  Label4 = MakeLabel(Panel1, "Label4", MakerSite);
  MakeLink(Label4);
  Label4->OnClick = [this](TObject* Sender) { Label4Click(Sender); };
  Label2 = MakeLabel(Panel1, "Label2", Txt("AboutMail"));
  Label2->Font()->SetStyle({fsBold});
  Label5 = MakeLabel(Panel1, "Label5", MakerMail);
  MakeLink(Label5);
  Label5->OnClick = [this](TObject* Sender) { Label5Click(Sender); };

  XiPanel1 = new TXiPanel(this);
  XiPanel1->SetName(QStringLiteral("XiPanel1"));
  XiPanel1->SetBounds(6, 183, 344, 25);
  XiPanel1->SetBevelOuter(bvLowered);
  XiPanel1->SetCaption(Txt("AboutLine"));

  ButtonOK = new TButton(this);
  ButtonOK->SetName(QStringLiteral("ButtonOK"));
  ButtonOK->SetCaption(Txt("ButtonOK"));
  ButtonOK->SetModalResult(mrOk);
  ButtonOK->SetDefault(true);
  ButtonOK->SetBounds(360, 183, 75, 25);

  // The title picture sits centred between the left picture and the right
  // edge; the panel, the line and the button follow the left picture's height.
  Image2->SetLeft(Image1->Left() + Image1->Width() +
                  (Panel1->Width() - Image1->Left() - Image1->Width() - Image2->Width()) / 2);
  Image2->SetTop(24);
  // The panel's height must be set first, as the next three statements read it. With a left
  // picture 172 high the panel becomes 174, the line and the button start at 180 and the client
  // height is 174 + 25 + 12 = 211, which leaves 6 pixels above and below the line.
  Panel1->SetHeight(Image1->Height() + 2);
  SetClientHeight(Panel1->Height() + XiPanel1->Height() + 12);
  XiPanel1->SetTop(Panel1->Height() + 6);
  ButtonOK->SetTop(Panel1->Height() + 6);
  const int linkLeft = Image1->Left() + Image1->Width() + 16;
  Label1->SetLeft(linkLeft);
  // Multiplying before dividing matters in whole numbers: 172 * 2 / 3 is 114, while 2 / 3 taken
  // first would be 0.
  Label1->SetTop(Image1->Height() * 2 / 3);
  Label4->SetLeft(linkLeft + 56);
  Label4->SetTop(Label1->Top());
  Label2->SetLeft(linkLeft);
  Label2->SetTop(Label1->Top() + 28);
  Label5->SetLeft(linkLeft + 56);
  Label5->SetTop(Label2->Top());

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  SetActiveControl(ButtonOK);
}

void TAboutForm::FormShow(TObject*) { SetCaption(Txt("AboutCaption")); }

void TAboutForm::Label4Click(TObject*) { OpenLink(SiteLink(QStringLiteral("about"), FVersionText)); }

void TAboutForm::Label5Click(TObject*) { OpenLink(MailLink()); }
