/*
 * Follows the program from its start-up messages to the end of its run, along with the background
 * picture, cursors and tool windows that the main form looks after. RecordingForm notes the
 * messages that reach the form, and StartupMessages() uses it to compare start-ups by edition and
 * command line. ExpectRedPattern() describes the picture used when back.bmp cannot be loaded.
 * Several tests point global form variables at local forms and must set them back to nullptr
 * before those forms are destroyed.
 */
#include "tests/app/MainFormTestSupport.h"

#include "app/FormWizard.h"
#include "app/PrivateMessages.h"
#include "app/VeltoMain.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "generators/FormHandleCapture.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/FormAVIEditor.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Screen.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <vector>

namespace {

// Records the messages the window handles, in order, before its own map
// handles them; the two start-up messages are only recorded, since their
// work (opening a project, the wizard) is not what this asks.
class RecordingForm : public TAVIForm {
public:
  using TAVIForm::TAVIForm;
  void Dispatch(TMessage& Message) override
  {
    // Noted before the base class acts, so a message dispatched from inside a handler is listed
    // after the one that caused it.
    Handled.push_back(Message.Msg);
    if (Message.Msg != WM_PROCESSCOMMANDLINE && Message.Msg != WM_STARTWIZARD)
      TAVIForm::Dispatch(Message);
  }
  std::vector<UINT> Handled;
};

// The edition and command line must be set before the form is built, as they decide which messages
// it gets. processEvents() then gives waiting messages their turn, and the list is copied out
// before the form is destroyed.
std::vector<UINT> StartupMessages(Edition edition, const QStringList& arguments)
{
  SetEdition(edition);
  SetCommandLine(arguments);
  RecordingForm form(nullptr);
  QApplication::processEvents();
  return form.Handled;
}

void ExpectRedPattern(const TBitmap& bitmap)
{
  ASSERT_EQ(bitmap.Width(), 60);
  ASSERT_EQ(bitmap.Height(), 60);
  ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
  for (int y : {0, 31, 59})
    for (int x : {0, 30, 59}) {
      // Each pixel takes three bytes in a 24-bit row, so x = 30 starts at byte 90. The format
      // check above must come first, because this step depends on it.
      const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      EXPECT_EQ(p[0], 0);    // blue
      EXPECT_EQ(p[1], 0);    // green
      EXPECT_EQ(p[2], 255);  // red
    }
}

} // namespace

TEST(MainFormMessages, PrivateMessagesHaveTheirNumbers)
{
  // WM_APP is 32768, the start of the range Windows leaves to applications. WM_PROCESSCOMMANDLINE
  // is therefore WM_APP + 1000, and WM_PREPAREALPHAPREVIEW is WM_APP + 1301.
  EXPECT_EQ(WM_APP, 0x8000u);
  EXPECT_EQ(WM_PROCESSCOMMANDLINE, 33768u);
  EXPECT_EQ(WM_STARTWIZARD, 33769u);
  EXPECT_EQ(WM_INCLUDEFRAMES, 33770u);
  EXPECT_EQ(WM_ADDFROMAVIEDITOR, 33772u);
  EXPECT_EQ(WM_SHOWPALET, 33870u);
  EXPECT_EQ(WM_SHOWSELECTFILL, 33871u);
  EXPECT_EQ(WM_SHOWFILTERS, 33872u);
  EXPECT_EQ(WM_SHOWWIDTH, 33873u);
  EXPECT_EQ(WM_DELETEWAYPOINT, 33969u);
  EXPECT_EQ(WM_PREPAREALPHAPREVIEW, 34069u);
}

TEST_F(MainFormTest, CommandLineIsHandledBeforeTheWizard)
{
  // The project need not exist, since RecordingForm does not pass this message on to be handled.
  EXPECT_EQ(StartupMessages(Edition::Russian, {"project.mcp"}),
            (std::vector<UINT>{WM_PROCESSCOMMANDLINE, WM_STARTWIZARD}));
  // Without arguments the command-line message is not sent at all, rather than sent and ignored.
  EXPECT_EQ(StartupMessages(Edition::Russian, {}), (std::vector<UINT>{WM_STARTWIZARD}));
  // The English edition skips the wizard when it opens a project.
  EXPECT_EQ(StartupMessages(Edition::English, {"project.mcp"}), (std::vector<UINT>{WM_PROCESSCOMMANDLINE}));
  EXPECT_EQ(StartupMessages(Edition::English, {}), (std::vector<UINT>{WM_STARTWIZARD}));
}

TEST_F(MainFormTest, BackBitmapIsTheProgramFoldersPicture)
{
  TAVIForm& form = Make();
  // The test program's folder has no "back.bmp".
  ExpectRedPattern(*form.FBackBitmap);

  form.FProgramFolder = QStringLiteral(VELTO_TEST_DATA "/../../resources/program/");
  form.LoadBackBitmap();
  // The fallback pattern is 60 x 60, so a size of 32 already proves that the file was read.
  EXPECT_EQ(form.FBackBitmap->Width(), 32);
  EXPECT_EQ(form.FBackBitmap->Height(), 32);
  EXPECT_EQ(form.FBackBitmap->PixelFormat(), pf24bit);
}

TEST_F(MainFormTest, BackBitmapThatIsNotABitmapGivesTheRedPattern)
{
  TAVIForm& form = Make();
  QDir(TestTempDir()).mkpath("notbmp");
  WriteFileBytes(TestTempDir() + "/notbmp/back.bmp", "this is no bitmap at all");
  form.FProgramFolder = TestTempDir() + "/notbmp/";
  form.LoadBackBitmap();
  ExpectRedPattern(*form.FBackBitmap);

  // A bitmap header over too few pixels fails the same quiet way.
  QDir(TestTempDir()).mkpath("cutbmp");
  QFile real(QStringLiteral(VELTO_TEST_DATA "/../../resources/program/back.bmp"));
  // Without the real picture the cut file would be empty, and the test would no longer be about a
  // header with too few pixels.
  ASSERT_TRUE(real.open(QIODevice::ReadOnly));
  WriteFileBytes(TestTempDir() + "/cutbmp/back.bmp", real.readAll().left(80));
  form.FProgramFolder = TestTempDir() + "/cutbmp/";
  form.LoadBackBitmap();
  ExpectRedPattern(*form.FBackBitmap);
}

TEST_F(MainFormTest, ProgramCursorsAreRegistered)
{
  // The form itself is not needed; building it registers the cursors with the global Screen.
  Make();
  for (TCursor id = 1; id <= 7; ++id) {
    const QCursor cursor = Screen->Cursors(id);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
  }
}

TEST_F(MainFormTest, MorphingCommandsShowTheTransitionTools)
{
  TAVIForm& form = Make();
  TFormTween tween(nullptr);
  TFormMorfing2 wipe(nullptr);
  // The commands reach their windows through these globals, so both must point to live forms
  // before Execute().
  FormTween = &tween;
  FormMorfing2 = &wipe;
  form.ActionMorphing1->Execute();
  form.ActionMorphing2->Execute();
  EXPECT_TRUE(tween.Visible());
  EXPECT_TRUE(wipe.Visible());
  FormTween = nullptr;
  FormMorfing2 = nullptr;
}

TEST_F(MainFormTest, EditorToolWindowsFollowTheApplicationWhileTheEditorIsOpen)
{
  TAVIForm& form = Make();
  TFormPalet palet(nullptr);
  TFormWidth width(nullptr);
  TFormShape shape(nullptr);
  FormPalet = &palet;
  FormWidth = &width;
  FormShape = &shape;
  palet.Show();
  width.Show();
  shape.Show();
  auto topmost = [](TForm& f) { return f.FrameWindow()->windowFlags().testFlag(Qt::WindowStaysOnTopHint); };
  // The shape popup stays on top by its own style; the application leaves it be.
  const bool shapeOnTop = topmost(shape);

  // With the editor closed nothing changes.
  const bool paletOnTop = topmost(palet);
  form.AppActivate(nullptr);
  EXPECT_EQ(topmost(palet), paletOnTop);

  // The same AppActivate() call that changed nothing above now raises the palette and width
  // windows; this flag makes the difference.
  form.FEffectsOnFrames = false;
  form.AppActivate(nullptr);
  EXPECT_TRUE(topmost(palet));
  EXPECT_TRUE(topmost(width));
  EXPECT_EQ(topmost(shape), shapeOnTop);
  // Changing the flags of a Qt window can hide it, so the test asks again whether the palette is
  // still shown.
  EXPECT_TRUE(palet.Visible());
  form.AppDeactivate(nullptr);
  EXPECT_FALSE(topmost(palet));
  EXPECT_FALSE(topmost(width));
  EXPECT_EQ(topmost(shape), shapeOnTop);
  EXPECT_TRUE(palet.Visible());

  FormPalet = nullptr;
  FormWidth = nullptr;
  FormShape = nullptr;
}

TEST(EntrySequence, CreatesTheTwelveFormsInOrderAndRunsUntilTheMainWindowCloses)
{
  std::vector<QString> classes;
  // A zero timer waits for the event loop, so this body runs inside RunApplication(), while the
  // start-up forms exist.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(Application->MainForm(), AVIForm);
    for (TForm* form : std::vector<TForm*>{AVIForm, FormAVIEditor, FormEditor, FormFilters, FormPalet, FormWidth,
                                           FormSelectFill, FormShape, FormTween, FormHandleCapture, FormWizard,
                                           FormMorfing2}) {
      if (!form) {
        // A missing form leaves an empty name in its place, so the comparison below fails at that
        // position instead of the test crashing.
        classes.push_back(QString());
        continue;
      }
      classes.push_back(QString::fromLatin1(form->ClassName()));
      // Only the main window shows; the others wait for their commands.
      EXPECT_EQ(form->Visible(), form == AVIForm) << form->ClassName();
    }
    // One of these must end the event loop, or RunApplication() would not return.
    if (AVIForm)
      AVIForm->Close();
    else
      Application->Terminate();
  });
  const int code = RunApplication(CreateStartupForms);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(classes, (std::vector<QString>{"TAVIForm", "TFormAVIEditor", "TFormEditor", "TFormFilters",
                                           "TFormPalet", "TFormWidth", "TFormSelectFill", "TFormShape",
                                           "TFormTween", "TFormHandleCapture", "TFormWizard", "TFormMorfing2"}));
  EXPECT_EQ(AVIForm, nullptr);
  EXPECT_EQ(FormMorfing2, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(EntrySequence, FatalExceptionIsShownAndEndsWithAFailureCode)
{
  DialogScript script;
  // The answer is queued beforehand, so the error box closes without a user.
  script.Queue(DialogAnswer::Button(IDOK));
  const int code = RunApplication([] {
    Application->CreateForm(AVIForm);
    throw EOutOfResources(QStringLiteral("No room for the windows"));
  });
  EXPECT_NE(code, 0);
  ASSERT_EQ(script.Log().size(), 1u);
  // The exception text has no full stop; the box adds one.
  EXPECT_EQ(script.Log()[0].Text, "No room for the windows.");
  EXPECT_EQ(script.Log()[0].Caption, "Velto");
  // The form created before the exception must be gone as well.
  EXPECT_EQ(AVIForm, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
}
