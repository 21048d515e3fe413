/*
 * Shows the finished file and offers to open it in an outside program. The constructor does nearly
 * all the work: it places the controls, reads the file's size and uses the extension to decide
 * which test button appears. That button's handler passes its program to Open, which starts it on
 * the file. The paths are held as the dialog's own strings, so nothing refers back to the
 * settings.
 */
#include "output/FormConfirm.h"

#include "app/DialogLayout.h"
#include "app/MainFormState.h"
#include "platform/Bitmap.h"
#include "platform/Texts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XiControls.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace {

// A directory does not count as a program. A bare name is looked up in the current directory, not
// in the search path, so the settings need a path that leads to the file.
bool ProgramExists(const QString& program) { return !program.isEmpty() && QFileInfo(program).isFile(); }

// The desktop theme's icon of the program (by its file name), or none.
QIcon ProgramIcon(const QString& program)
{
  // Drops the folder and the last suffix: "/usr/bin/player.bin" gives "player". A theme without
  // such an icon yields a null QIcon, which the caller tests for.
  const QString name = QFileInfo(program).completeBaseName();
  return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

} // namespace

TFormConfirm::TFormConfirm(QWidget* owner, const QString& outputFile, const QString& gifViewerApp,
                           const QString& aviPlayerApp)
    : TForm(owner), FOutputFile(outputFile), FGifViewerApp(gifViewerApp), FAviPlayerApp(aviPlayerApp)
{
  setObjectName(QStringLiteral("FormConfirm"));
  SetCaption(Txt("ConfirmCaption"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(150);

  Image1 = MakeControl<TImage>(this, "Image1", 12, 12, 48, 48);
  const QIcon done = QIcon::fromTheme(QStringLiteral("dialog-information"));
  if (!done.isNull()) {
    // The icon's see-through parts show the dialog's face, not black.
    QImage face(48, 48, QImage::Format_RGB32);
    face.fill(palette().color(QPalette::Window));
    {
      // The inner block ends the painter before the image is read; a QImage should not be used
      // elsewhere while a painter is still active on it.
      QPainter painter(&face);
      painter.drawPixmap(0, 0, done.pixmap(48, 48));
    }
    TBitmap picture;
    picture.FromImage(face);
    Image1->AssignPicture(&picture);
  }
  Panel1 = MakeControl<TPanel>(this, "Panel1", 72, 12, 336, 40);
  StaticText1 = MakeControl<TStaticText>(Panel1, "StaticText1", 0, 0, 336, 40);
  StaticText1->SetAutoSize(false);
  StaticText1->SetAlignment(taCenter);
  StaticText1->setWordWrap(true);
  Label1 = MakeControl<TLabel>(this, "Label1", 0, 0, 300, 16);
  Label1->SetCaption(Txt("ConfirmSize"));
  // Below the path, at the form's scale.
  const double scale = PixelsPerInch() / 96.0;
  // At 120 pixels per inch the scale is 1.25, so the left edge is 10 and the gap below the panel
  // is 18.75, cut to 18.
  Label1->SetLeft(static_cast<int>(8 * scale));
  Label1->SetTop(Panel1->Top() + Panel1->Height() + static_cast<int>(15 * scale));

  XiButton1 = MakeControl<TXiButton>(this, "XiButton1", 216, 110, 88, 28);
  XiButton1->SetCaption(Txt("ButtonOK"));
  XiButton1->SetModalResult(mrOk);
  XiButton1->SetDefault(true);
  XiButton2 = MakeControl<TXiButton>(this, "XiButton2", 316, 110, 92, 28);
  XiButton2->SetCaption(Txt("ConfirmTest"));
  XiButton2->SetModalResult(mrOk);
  XiButton2->SetLayout(blGlyphLeft);
  // Takes the same place as XiButton2, so the two must not be visible together. The extension
  // check below hides the one that does not fit the file.
  XiButton3 = MakeControl<TXiButton>(this, "XiButton3", 316, 110, 92, 28);
  XiButton3->SetCaption(Txt("ConfirmTest"));
  XiButton3->SetModalResult(mrOk);
  XiButton3->SetLayout(blGlyphRight);
  XiButton2->OnClick = [this](TObject* Sender) { XiButton2Click(Sender); };
  XiButton3->OnClick = [this](TObject* Sender) { XiButton3Click(Sender); };

  StaticText1->SetCaption(FOutputFile);
  // Opening is the test for a readable file. If it fails, the label keeps the plain caption set
  // earlier and the dialog still appears.
  QFile file(FOutputFile);
  if (file.open(QIODevice::ReadOnly))
    Label1->SetCaption(Txt("ConfirmSizeOf").arg(file.size()));

  // Only the last suffix counts, in any letter case: "Clip.AVI" gives "avi", and so does
  // "a.gif.avi".
  const QString ext = QFileInfo(FOutputFile).suffix().toLower();
  if (ext == QLatin1String("gif")) {
    XiButton3->SetVisible(ProgramExists(FGifViewerApp));
    XiButton2->SetVisible(false);
  } else if (ext == QLatin1String("avi")) {
    XiButton2->SetVisible(ProgramExists(FAviPlayerApp));
    if (XiButton2->Visible()) {
      // The icon is looked up only for a visible button; without one, the button keeps just its
      // caption.
      const QIcon icon = ProgramIcon(FAviPlayerApp);
      if (!icon.isNull())
        XiButton2->SetGlyph(icon.pixmap(16, 16));
    }
    XiButton3->SetVisible(false);
  }
}

void TFormConfirm::Open(const QString& program) const
{
  // Checked again at the click, because the program may have been removed since the constructor
  // decided to show the button. A started program runs detached and outlives this dialog.
  if (!ProgramExists(program))
    return;
  // The path is one argument as it stands: blanks and quotes stay in it.
  QProcess::startDetached(program, {FOutputFile});
}

void TFormConfirm::XiButton2Click(TObject*) { Open(FAviPlayerApp); }

void TFormConfirm::XiButton3Click(TObject*) { Open(FGifViewerApp); }

void ShowDoneDialog(const TMainFormState& settings)
{
  // The dialog has no owner and lives on the stack, so it is destroyed on return. Its modal result
  // is ignored, as every button simply ends it.
  TFormConfirm dialog(nullptr, settings.FOutputFileName, settings.FGifViewerApp, settings.FAviPlayerApp);
  dialog.ShowModal();
}
