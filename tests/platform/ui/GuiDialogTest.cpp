/*
 * Runs the message, file, colour, font and folder dialogs with nobody there to answer them. In
 * most tests a DialogScript is created and filled with answers first; each dialog then takes the
 * next answer in the queue and leaves a record in the script's log, which the test reads
 * afterwards. A script must therefore exist before the call, and its answers must stand in the
 * order the dialogs ask, including questions a dialog raises itself. Two tests allow real Qt
 * dialogs without a display and work their widgets from a callback while the dialog is open. The
 * edition, the application title and the headless switch are shared beyond a single test, so a
 * change to them can reach later ones.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/Edition.h"
#include "platform/ui/ModalDriver.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/ui/GuiTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>

namespace {

// YesNoCancel has to keep the order in which the buttons appear: one test compares it whole,
// another takes the first two as the labels of a Yes/No box.
struct EditionCase {
  Edition Which;
  QStringList YesNoCancel;
  QString ConfirmCaption;
};

// The edition decides the language of the buttons and captions and holds for the whole program, so
// TearDown sets Russian again whatever the case used.
class GuiDialogEditions : public ::testing::TestWithParam<EditionCase> {
protected:
  void SetUp() override { SetEdition(GetParam().Which); }
  void TearDown() override { SetEdition(Edition::Russian); }
};

// Leaves an empty file in the test directory, which is enough for checks that only ask whether a
// file exists. Opening for writing empties a file already there, and the file is closed when the
// local QFile goes out of scope. A failed open marks the test as failed but still returns the
// path.
QString MakeFile(const QString& name)
{
  const QString path = TestTempDir() + QLatin1Char('/') + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  return path;
}

} // namespace

TEST_P(GuiDialogEditions, MessageBoxIsAnsweredByTheScriptAndRecorded)
{
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDNO));
  const int answer = Application->MessageBox(QString::fromUtf8("Сохранить изменения в проекте?"),
                                             QString::fromUtf8("Информация"), MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(answer, IDNO);
  ASSERT_EQ(script.Log().size(), 1u);
  const DialogRecord& box = script.Log()[0];
  EXPECT_EQ(box.Kind, DialogKind::MessageBox);
  EXPECT_EQ(box.Text, QString::fromUtf8("Сохранить изменения в проекте?"));
  EXPECT_EQ(box.Caption, QString::fromUtf8("Информация"));
  // The record holds the icon part alone, without the button flags it was combined with in the
  // call.
  EXPECT_EQ(box.Icon, int(MB_ICONQUESTION));
  EXPECT_EQ(box.Buttons, GetParam().YesNoCancel);
  EXPECT_EQ(box.ButtonIds, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(box.Result, IDNO);
  EXPECT_TRUE(script.Errors().isEmpty());
}

TEST_P(GuiDialogEditions, MessageDlgCaptionFollowsTheTypeAndEscapeMeansNoWithoutCancel)
{
  DialogScript script;
  // The first answer closes the Yes/No box without pressing a button, and MessageDlg turns that
  // into mrNo. Application->MessageBox differs: a cancel on its MB_YESNO box counts as an error,
  // as a later test shows.
  script.Queue(DialogAnswer::Cancel()).Queue(DialogAnswer::Button(mrOk));
  EXPECT_EQ(MessageDlg(QStringLiteral("Replace?"), mtConfirmation, mbYes | mbNo, 0), mrNo);
  EXPECT_EQ(MessageDlg(QStringLiteral("Not an AVI file."), mtError, mbOK, 0), mrOk);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[0].Caption, GetParam().ConfirmCaption);
  // The box has no Cancel button, so only the first two of the three labels are expected.
  EXPECT_EQ(script.Log()[0].Buttons, GetParam().YesNoCancel.mid(0, 2));
  EXPECT_EQ(script.Log()[1].Icon, int(MB_ICONERROR));
}

// Each TEST_P above runs once for each edition, so a new one must hold for both languages or take
// its texts from the parameter.
INSTANTIATE_TEST_SUITE_P(
    Editions, GuiDialogEditions,
    ::testing::Values(EditionCase{Edition::Russian,
                                  {QString::fromUtf8("Да"), QString::fromUtf8("Нет"), QString::fromUtf8("Отмена")},
                                  QString::fromUtf8("Подтверждение")},
                      EditionCase{Edition::English,
                                  {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")},
                                  QStringLiteral("Confirm")}));

TEST(GuiDialogs, ShowMessageIsCaptionedWithTheApplicationTitle)
{
  Application->SetTitle(QStringLiteral("Velto"));
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK));
  ShowMessage(QStringLiteral("It could not create the folder for saving of configure file."));
  ASSERT_EQ(script.Log().size(), 1u);
  EXPECT_EQ(script.Log()[0].Caption, QStringLiteral("Velto"));
  // 0 means that the message is shown without an icon.
  EXPECT_EQ(script.Log()[0].Icon, 0);
  EXPECT_EQ(script.Log()[0].Buttons, QStringList{QStringLiteral("OK")});
}

TEST(GuiDialogs, AnUnansweredOrWronglyAnsweredBoxFailsLoudlyInsteadOfBlocking)
{
  // Gathers the failure reports so that they can be counted here. It is declared outside the inner
  // block because the last report comes only when the script there is destroyed.
  ScopedDialogFailures failures;
  {
    DialogScript script;
    // The queue is empty, so the box returns IDCANCEL at once instead of waiting, although a plain
    // OK box has no such button.
    EXPECT_EQ(Application->MessageBox(QStringLiteral("Nobody answers"), QStringLiteral("Error"), MB_OK), IDCANCEL);
    script.Queue(DialogAnswer::Button(IDYES));
    // The queued Yes is not among the buttons of an OK/Cancel box, so it is an error and not the
    // nearest match. The answer is used up all the same, or the next call would meet it again.
    EXPECT_EQ(Application->MessageBox(QStringLiteral("Only OK"), QStringLiteral("Error"), MB_OKCANCEL), IDCANCEL);
    script.Queue(DialogAnswer::Cancel());
    // A box with only Yes and No cannot be cancelled, so this answer is refused too.
    EXPECT_EQ(Application->MessageBox(QStringLiteral("Yes or no"), QStringLiteral("Q"), MB_YESNO), IDCANCEL);
    script.Queue(DialogAnswer::Color(clRed));
    EXPECT_EQ(Application->MessageBox(QStringLiteral("Wrong kind"), QStringLiteral("Q"), MB_OK), IDCANCEL);
    // One error for each of the four calls. An unanswered box still gets its place in the log,
    // marked as not answered.
    EXPECT_EQ(script.Errors().size(), 4);
    EXPECT_FALSE(script.Log()[0].Answered);
  }
  // The colour answer was never used: reported when the script ends.
  EXPECT_EQ(failures.Messages.size(), 5);
}

TEST(GuiDialogs, WithoutAScriptTheOffscreenDisplayNeverOpensABox)
{
  ScopedDialogFailures failures;
  // A script still active from elsewhere would take the call below, and the test would prove
  // nothing, so it stops here.
  ASSERT_FALSE(DialogScript::Active());
  EXPECT_EQ(Application->MessageBox(QStringLiteral("Would block"), QStringLiteral("Q"), MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(failures.Messages.size(), 1);
}

TEST(GuiDialogs, VclFiltersBecomeQtFilters)
{
  // Input is pairs of label and masks split by bars. The masks always come from the second half: a
  // list of masks in the label's brackets is replaced by it, but "(bmp)" is no mask and stays as
  // text. A label without masks at the end is dropped, and an empty label leaves the bare mask.
  const std::pair<const char*, QStringList> cases[] = {
      {"AVI files (*.avi)|*.avi", {"AVI files (*.avi)"}},
      {"Pictures|*.bmp;*.jpg;*.gif|All|*.*", {"Pictures (*.bmp *.jpg *.gif)", "All (*.*)"}},
      {"Images (*.bmp, *.jpg)|*.bmp;*.jpg", {"Images (*.bmp *.jpg)"}},
      {"All (*.gif,*.png)|*.gif;*.png|GIF (*.gif)|*.gif", {"All (*.gif *.png)", "GIF (*.gif)"}},
      {"Pictures ( *.bmp;*.jpg )|*.bmp;*.jpg", {"Pictures (*.bmp *.jpg)"}},
      {"Images (bmp)|*.bmp", {"Images (bmp) (*.bmp)"}},
      {"Project|*.mcp|Trailing", {"Project (*.mcp)"}},
      {"|*.txt", {"*.txt"}},
      {"", {}},
  };
  for (const auto& [vcl, qt] : cases)
    EXPECT_EQ(ConvertFilter(QString::fromUtf8(vcl)), qt) << vcl;
}

TEST(GuiDialogs, SaveDialogKeepsFilterIndexAddsTheExtensionAndAsksBeforeOverwriting)
{
  const QString existing = MakeFile(QStringLiteral("clip.gif"));
  TSaveDialog dialog;
  dialog.SetTitle(QStringLiteral("Save animation"));
  dialog.SetFilter(QStringLiteral("AVI files (*.avi)|*.avi|GIF files (*.gif)|*.gif|Bitmaps|*.bmp"));
  // Filter indexes count from 1, so 2 is the GIF type.
  dialog.SetFilterIndex(2);
  dialog.SetDefaultExt(QStringLiteral("gif"));
  dialog.SetInitialDir(TestTempDir());
  dialog.SetOptions(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing);
  std::vector<int> typeChanges;
  // The handler asks the dialog for its index, so the new value has to be in place before the
  // event is raised.
  dialog.OnTypeChange = [&](TObject*) { typeChanges.push_back(dialog.FilterIndex()); };

  DialogScript script;
  // "clip" becomes clip.gif, which exists, so a question follows. No brings the file dialog back
  // for a second answer; Yes to the second question lets Execute return true.
  script.Queue(DialogAnswer::Files({QStringLiteral("clip")}))  // clip.gif exists: the user says No
      .Queue(DialogAnswer::Button(IDNO))
      .Queue(DialogAnswer::Files({QStringLiteral("clip.gif")}, 3))  // another filter; replace after all
      .Queue(DialogAnswer::Button(IDYES));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FilterIndex(), 3);
  // Only the move from type 2 to 3 is reported; the first answer kept the type and raised nothing.
  EXPECT_EQ(typeChanges, std::vector<int>{3});
  // The name typed with its .gif keeps it although the type chosen with it is the bitmap one.
  EXPECT_EQ(dialog.FileName(), existing);
  EXPECT_EQ(dialog.Files(), QStringList{existing});

  // Two rounds of the file dialog, each followed by its question, give four records.
  ASSERT_EQ(script.Log().size(), 4u);
  const DialogRecord& first = script.Log()[0];
  EXPECT_EQ(first.Kind, DialogKind::SaveFile);
  EXPECT_EQ(first.Caption, QStringLiteral("Save animation"));
  EXPECT_EQ(first.Filters, (QStringList{"AVI files (*.avi)", "GIF files (*.gif)", "Bitmaps (*.bmp)"}));
  EXPECT_EQ(first.FilterIndex, 2);
  EXPECT_EQ(first.InitialDir, TestTempDir());
  const DialogRecord& question = script.Log()[1];
  EXPECT_EQ(question.Kind, DialogKind::MessageBox);
  EXPECT_EQ(question.Caption, QStringLiteral("Save animation"));
  EXPECT_TRUE(question.Text.startsWith(QStringLiteral("clip.gif"))) << question.Text.toStdString();
  // The question offers no Cancel: No is the way back to the file dialog.
  EXPECT_EQ(question.ButtonIds, (std::vector<int>{IDYES, IDNO}));

  // A name with an extension keeps it; a new file needs no question.
  script.Queue(DialogAnswer::Files({TestTempDir() + QStringLiteral("/movie.avi")}));
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), TestTempDir() + QStringLiteral("/movie.avi"));
  // One record more, for the file dialog alone; a question would have made it 6.
  EXPECT_EQ(script.Log().size(), 5u);

  // Cancel leaves FileName as it was.
  script.Queue(DialogAnswer::Cancel());
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), TestTempDir() + QStringLiteral("/movie.avi"));
}

TEST(GuiDialogs, OpenDialogReturnsSeveralFilesInOrderAndRefusesMissingOnes)
{
  // The files are made, and later chosen, as b before a, so a dialog that sorted them by name
  // would be caught.
  const QString b = MakeFile(QStringLiteral("b.png"));
  const QString a = MakeFile(QStringLiteral("a.png"));
  TOpenPictureDialog dialog;
  dialog.SetFilter(QStringLiteral("Pictures|*.png;*.bmp"));
  dialog.SetInitialDir(TestTempDir());
  dialog.SetOptions(ofAllowMultiSelect | ofFileMustExist | ofHideReadOnly);
  DialogScript script;
  // One missing file is enough to refuse the whole choice, though b.png exists. A warning with an
  // OK button follows, and then the dialog asks again.
  script.Queue(DialogAnswer::Files({QStringLiteral("b.png"), QStringLiteral("missing.png")}))
      .Queue(DialogAnswer::Button(IDOK))
      .Queue(DialogAnswer::Files({QStringLiteral("b.png"), a}));
  ASSERT_TRUE(dialog.Execute());
  // Bare names are completed with the initial directory and full paths are kept, so the mixed
  // answer comes back as two full paths. FileName is the first of them.
  EXPECT_EQ(dialog.Files(), (QStringList{b, a}));
  EXPECT_EQ(dialog.FileName(), b);
  ASSERT_EQ(script.Log().size(), 3u);
  EXPECT_EQ(script.Log()[0].Kind, DialogKind::OpenFile);
  EXPECT_TRUE(script.Log()[1].Text.startsWith(QStringLiteral("missing.png\n")));
  EXPECT_EQ(script.Log()[1].Icon, int(MB_ICONWARNING));
}

TEST(GuiDialogs, SingleSelectDialogRefusesSeveralScriptedFiles)
{
  ScopedDialogFailures failures;
  TOpenDialog dialog;
  DialogScript script;
  // The options are left as they are by default, without multiple selection, so two files cannot
  // be a valid answer: Execute gives false and reports one failure.
  script.Queue(DialogAnswer::Files({QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")}));
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(failures.Messages.size(), 1);
}

TEST(GuiDialogs, HandlersReadAndRewriteTheFileNameBoxWhileTheDialogIsOpen)
{
  TSaveDialog dialog;
  dialog.SetFilter(QStringLiteral("GIF|*.gif|AVI|*.avi"));
  dialog.SetFileName(TestTempDir() + QStringLiteral("/scene.gif"));
  QString shownWith;
  // The box can only be read while the dialog is open, so its text is saved here for the check
  // after Execute. It shows the name without its directory.
  dialog.OnShow = [&](TObject*) { shownWith = dialog.EditText(); };
  // Runs when the type changes and before the name is taken, so what it writes into the box
  // decides the result.
  dialog.OnTypeChange = [&](TObject*) {
    QString name = dialog.EditText();
    name.replace(QStringLiteral(".gif"), QStringLiteral(".avi"));
    dialog.SetEditText(name);
  };
  DialogScript script;
  // The empty list types nothing. Choosing type 2 raises OnTypeChange, which turns scene.gif into
  // scene.avi, and that text is then saved in the directory given by SetFileName.
  script.Queue(DialogAnswer::Files({}, 2));  // another filter, then Save as the box reads
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(shownWith, QStringLiteral("scene.gif"));
  EXPECT_EQ(dialog.FileName(), TestTempDir() + QStringLiteral("/scene.avi"));
  EXPECT_EQ(dialog.FilterIndex(), 2);
  // Once the dialog is closed there is no box to read, so the text is empty.
  EXPECT_EQ(dialog.EditText(), QString());
}

TEST(GuiDialogs, ColourFontAndFolderDialogsTakeTheirAnswers)
{
  DialogScript script;
  QFont font(QStringLiteral("DejaVu Sans"), 14);
  font.setBold(true);
  // The five answers serve five calls in turn: colour twice, font once, folder twice. Adding a
  // dialog call below means adding its answer at the same place in this chain.
  script.Queue(DialogAnswer::Color(RGB(10, 20, 30)))
      .Queue(DialogAnswer::Cancel())
      .Queue(DialogAnswer::Font(font, clRed))
      .Queue(DialogAnswer::Folder(QStringLiteral("/tmp/frames")))
      .Queue(DialogAnswer::Cancel());
  TColorDialog colour;
  colour.SetColor(clWhite);
  EXPECT_TRUE(colour.Execute());
  EXPECT_EQ(colour.Color(), RGB(10, 20, 30));
  // Cancelling leaves the colour of the earlier choice, not the white set at the start.
  EXPECT_FALSE(colour.Execute());
  EXPECT_EQ(colour.Color(), RGB(10, 20, 30));
  TFontDialog fonts;
  EXPECT_TRUE(fonts.Execute());
  EXPECT_EQ(fonts.Font()->Name(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(fonts.Font()->Size(), 14);
  EXPECT_TRUE(fonts.Font()->Style().Contains(fsBold));
  EXPECT_EQ(fonts.Font()->Color(), clRed);
  EXPECT_EQ(BrowseForFolder(QString::fromUtf8("Выбрать директорию"), QDir::currentPath()),
            QStringLiteral("/tmp/frames"));
  // A cancelled folder choice is told by an empty string, as there is no separate result.
  EXPECT_EQ(BrowseForFolder(QString::fromUtf8("Выбрать директорию"), QDir::currentPath()), QString());
  ASSERT_EQ(script.Log().size(), 5u);
  // Records 0 and 1 are the colour dialogs and 2 the font dialog, so 3 is the first folder dialog.
  EXPECT_EQ(script.Log()[3].Kind, DialogKind::Folder);
  EXPECT_EQ(script.Log()[3].Caption, QString::fromUtf8("Выбрать директорию"));
}

// A font family whose upright style is not called "Normal" (DejaVu Sans
// names it "Book") opens as itself, not as the family's first style in
// the list, and OK unchanged gives the font back as it was.
TEST(GuiDialogs, TheRealFontDialogKeepsAnUprightFontUpright)
{
  DialogScript::AllowHeadlessWindows(true);
  TFontDialog dialog;
  TFont start;
  start.SetName(QStringLiteral("DejaVu Sans"));
  start.SetSize(12);
  dialog.SetFont(&start);
  // Starts as true so that the test fails if the callback never reaches the font dialog.
  bool italicShown = true;
  // This has to be set up before Execute, which does not return until the window closes. Every
  // path through the callback therefore ends the dialog, the failing one with reject, or the test
  // would hang.
  auto watch = WhenModalShown([&](QWidget* window) {
    auto* fonts = window->findChild<QFontDialog*>();
    if (!fonts) {
      ADD_FAILURE() << "not the font dialog expected";
      QMetaObject::invokeMethod(window, "reject");
      return;
    }
    italicShown = fonts->currentFont().italic();
    QMetaObject::invokeMethod(window, "accept");
  });
  const bool accepted = dialog.Execute();
  // Switched off before the assertion, because a failing ASSERT_TRUE leaves the test at once and
  // later tests would then open real windows.
  DialogScript::AllowHeadlessWindows(false);
  ASSERT_TRUE(accepted);
  EXPECT_FALSE(italicShown);
  EXPECT_FALSE(dialog.Font()->Style().Contains(fsItalic));
  EXPECT_FALSE(dialog.Font()->Style().Contains(fsBold));
  EXPECT_EQ(dialog.Font()->Name(), QStringLiteral("DejaVu Sans"));
}

TEST(GuiDialogs, TheRealFileDialogReportsTheChosenFilterAndName)
{
  DialogScript::AllowHeadlessWindows(true);
  TSaveDialog dialog;
  dialog.SetFilter(QStringLiteral("GIF files|*.gif|AVI files|*.avi"));
  dialog.SetFilterIndex(1);
  dialog.SetDefaultExt(QStringLiteral("avi"));
  dialog.SetInitialDir(TestTempDir());
  int typeChanges = 0;
  dialog.OnTypeChange = [&](TObject*) { ++typeChanges; };
  QStringList offered;
  auto watch = WhenModalShown([&](QWidget* window) {
    auto* fileDialog = qobject_cast<QFileDialog*>(window);
    // These are the object names that Qt's own file dialog gives its type list and name field; a
    // native dialog would not have them, and the check below catches that.
    auto* types = window->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!fileDialog || !types || !name) {
      ADD_FAILURE() << "not the file dialog expected";
      QMetaObject::invokeMethod(window, "reject");
      return;
    }
    offered = fileDialog->nameFilters();
    // Combo box indexes count from 0, so entry 1 is the AVI type that the dialog reports as
    // FilterIndex 2. Setting the index from code does not emit activated, so the signals a user's
    // pick would send are emitted by hand.
    types->setCurrentIndex(1);
    // As the user picking it.
    emit types->activated(1);
    emit types->textActivated(types->itemText(1));
    // Typed without an extension and after the type was changed, so that the dialog completes it
    // to movie.avi.
    name->setText(QStringLiteral("movie"));
    QMetaObject::invokeMethod(fileDialog, "accept");
  });
  const bool accepted = dialog.Execute();
  DialogScript::AllowHeadlessWindows(false);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(offered, (QStringList{"GIF files (*.gif)", "AVI files (*.avi)"}));
  EXPECT_EQ(dialog.FilterIndex(), 2);
  EXPECT_EQ(typeChanges, 1);
  EXPECT_EQ(dialog.FileName(), TestTempDir() + QStringLiteral("/movie.avi"));
}

// A bare name takes the extension of the type chosen in the dialog, as the
// system's dialog completes it; DefaultExt only where the type names none,
// and nothing without a DefaultExt.
TEST(GuiDialogs, ABareNameTakesTheChosenTypesExtension)
{
  // Index is the type picked in the dialog, counted from 1, and Typed is the name as entered.
  // Where a type has several masks the first one counts, so "*.jpg;*.jpeg" gives p.jpg; "*.*" and
  // "*" name no extension and fall back to DefaultExt. A typed extension wins over both.
  struct Case {
    const char* Filter;
    int Index;
    const char* DefaultExt;
    const char* Typed;
    const char* Expected;
  } const cases[] = {
      {"Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|PNG(*.png)|*.png", 1, "bmp", "f", "f.bmp"},
      {"Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|PNG(*.png)|*.png", 2, "bmp", "f", "f.gif"},
      {"Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|PNG(*.png)|*.png", 3, "bmp", "f", "f.jpg"},
      {"Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|PNG(*.png)|*.png", 4, "bmp", "f", "f.png"},
      {"Bitmaps(*.bmp)|*.bmp|GIF Image(*.gif)|*.gif|JPEG Image(*.jpg)|*.jpg|PNG(*.png)|*.png", 4, "bmp", "f.gif",
       "f.gif"},
      {"AVI(*.avi)|*.avi|Animated GIF(*.gif)|*.gif", 2, "avi", "clip", "clip.gif"},
      {"AVI(*.avi)|*.avi|Animated GIF(*.gif)|*.gif", 1, "gif", "clip", "clip.avi"},
      {"Pictures|*.jpg;*.jpeg|All|*.*", 1, "bmp", "p", "p.jpg"},
      {"Pictures|*.jpg;*.jpeg|All|*.*", 2, "bmp", "p", "p.bmp"},
      {"All|*", 1, "txt", "p", "p.txt"},
      {"GIF(*.gif)|*.gif", 1, "", "p", "p"},
  };
  // Each case gets a new dialog that opens on type 1 and a new script, so nothing carries over.
  // For example, with types AVI and GIF, DefaultExt "avi" and a move to type 2, "clip" becomes
  // clip.gif.
  for (const Case& c : cases) {
    TSaveDialog dialog;
    dialog.SetFilter(QString::fromUtf8(c.Filter));
    dialog.SetFilterIndex(1);
    dialog.SetDefaultExt(QString::fromUtf8(c.DefaultExt));
    dialog.SetInitialDir(TestTempDir());
    DialogScript script;
    // Only one answer is queued, so a case that raised a further question would find none for it.
    script.Queue(DialogAnswer::Files({QString::fromUtf8(c.Typed)}, c.Index));
    ASSERT_TRUE(dialog.Execute()) << c.Typed;
    EXPECT_EQ(dialog.FileName(), TestTempDir() + "/" + c.Expected) << c.Filter << " " << c.Index;
  }
}

// As the text effects read the main window's font dialog "with effects":
// its font, colour included, stays until the next choice; without effects
// the colour is not the dialog's to change.
TEST(GuiDialogs, FontDialogWithEffectsReturnsFontAndColour)
{
  DialogScript script;
  QFont font(QStringLiteral("DejaVu Serif"), 20);
  font.setItalic(true);
  // The same font is answered twice, first in red and then in blue, with a cancel between, so the
  // colour alone shows which answer took effect.
  script.Queue(DialogAnswer::Font(font, clRed)).Queue(DialogAnswer::Cancel()).Queue(DialogAnswer::Font(font, clBlue));
  TFontDialog dialog;
  dialog.SetOptions({fdTrueTypeOnly, fdEffects});
  TFont start;
  start.SetColor(clWhite);
  dialog.SetFont(&start);
  ASSERT_TRUE(dialog.Execute());
  TFont used;
  // Takes over the first result for the checks, since the dialog's own font is the one that later
  // calls may change.
  used.Assign(dialog.Font());
  EXPECT_EQ(used.Name(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(used.Size(), 20);
  EXPECT_TRUE(used.Style().Contains(fsItalic));
  EXPECT_EQ(used.Color(), clRed);
  EXPECT_FALSE(dialog.Execute()); // cancelled: the last choice stays
  EXPECT_EQ(dialog.Font()->Color(), clRed);
  dialog.SetOptions({fdTrueTypeOnly});
  ASSERT_TRUE(dialog.Execute());
  // The script answered blue, but without fdEffects the dialog leaves the colour alone, so the red
  // of the first choice is still there.
  EXPECT_EQ(dialog.Font()->Color(), clRed);
  ASSERT_EQ(script.Log().size(), 3u);
  EXPECT_EQ(script.Log()[0].Kind, DialogKind::Font);
}
