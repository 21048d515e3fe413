// The main window closed while it works: the real programs (the sanitizer
// build) on a virtual X server with a window manager, closed through the
// manager's close request, with Alt+F4, SIGTERM and SIGINT while a project of
// a few hundred pictures opens, while the wizard adds them, while the
// animated GIF or the AVI file is built, while the folder batch runs, while
// the AVI converter exports a clip and while the transition tool builds its
// animation (tool windows' loops that read what the main window's close
// frees). The close waits for the loop (which stops at its next frame) and
// then goes through the close query, which ends the program cleanly: exit
// code 0, no sanitizer report, the registry values written, no file or
// temporary file of the stopped loop left. The window manager's close and
// Alt+F4 also come through while a dialog or a message box is up over the
// main window, which Qt alone would drop.
#include "tests/display/close/CloseTestFixture.h"

using namespace close_tests;

TEST_P(CloseWhileBusyTest, ClosedWhileAProjectOpens)
{
  const EditionCase& edition = GetParam();
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, true, {ProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    Activate(main);
    ASSERT_TRUE(WaitForLoop(main, true)) << "the project did not start to open";
    Close(way, main);
    // No wizard after the open: the program is closing.
    ExpectCleanEnd();
  }
}

TEST_P(CloseWhileBusyTest, ClosedWhileTheGifIsBuilt)
{
  const EditionCase& edition = GetParam();
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, false, {LargeProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForLoop(main, true));
    ASSERT_TRUE(WaitForLoop(main, false)) << "the project did not open";
    Activate(main);
    x.Chord(XK_Control_L, XK_g);
    // The create command's file dialog: a name, then the options dialog
    // (its preview builds the whole animation), confirmed with Enter.
    const xcb_window_t files = Window(QStringLiteral("AVI"));
    ASSERT_NE(files, 0u);
    ASSERT_TRUE(WaitUntilActive(QStringLiteral("AVI"))) << "the file dialog took no focus";
    const QByteArray name = QFile::encodeName(Home + "out.gif");
    x.Type(name.constData());
    x.Tap(XK_Return);
    const xcb_window_t options = Window(QStringLiteral("out.gif"));
    ASSERT_NE(options, 0u);
    ASSERT_TRUE(WaitUntilActive(QStringLiteral("out.gif"))) << "the options dialog took no focus";
    x.Tap(XK_Return);
    ASSERT_TRUE(WaitForLoop(main, true)) << "the GIF build did not start";
    Close(way, main);
    ExpectCleanEnd();
    // The build stopped: no file was written.
    EXPECT_FALSE(QFile::exists(Home + "out.gif"));
  }
}

TEST_P(CloseWhileBusyTest, ClosedWhileTheWizardAddsFiles)
{
  const EditionCase& edition = GetParam();
  // The wizard's and its picture dialog's titles in either edition.
  const QString wizardTitle = QStringLiteral("Мастер|wizard");
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, true, {});
    // The wizard at start: Enter takes it on, field by field and page by
    // page, to the file page, where it presses "add" (the focus is there
    // while the list is empty).
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t wizard = Window(QStringLiteral("."), kPatience, main);
    ASSERT_NE(wizard, 0u);
    ASSERT_TRUE(WaitUntilActive(wizardTitle)) << "the wizard took no focus";
    const QString pictureDialog = QStringLiteral("Открыть|Open");
    bool opened = false;
    for (int key = 0; key < 12 && !opened; ++key) {
      x.Tap(XK_Return);
      ASSERT_TRUE(WaitUntilIdle());
      opened = ActiveIs(pictureDialog);
    }
    // The picture dialog opens in the program's working folder, the
    // pictures': every file selected in its list, opened.
    ASSERT_TRUE(opened && WaitUntilActive(pictureDialog)) << "no picture dialog";
    x.Chord(XK_Shift_L, XK_Tab);
    x.Chord(XK_Control_L, XK_a);
    ASSERT_TRUE(WaitUntilIdle());
    x.Tap(XK_Return);
    // The rows are listed (the wizard lets messages through meanwhile);
    // "Create project" then adds them to a new project.
    ASSERT_TRUE(WaitUntilActive(wizardTitle)) << "the picture dialog did not close";
    ASSERT_TRUE(WaitUntilIdle());
    int left = 0, top = 0;
    ASSERT_TRUE(x.ScreenPlace(wizard, left, top));
    x.MovePointer(left + 213, top + 314);
    x.Click();
    ASSERT_TRUE(WaitForLoop(main, true)) << "the wizard did not start to add files";
    Close(way, main);
    // The frames added so far make a modified project: its question comes.
    ExpectCleanEnd(main);
  }
}

TEST_P(CloseWhileBusyTest, ClosedWhileTheAviIsBuilt)
{
  const EditionCase& edition = GetParam();
  for (const Way way : kWays) {
    SCOPED_TRACE(WayName(way));
    Start(edition, false, {LargeAviProjectFile});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForLoop(main, true));
    ASSERT_TRUE(WaitForLoop(main, false)) << "the project did not open";
    ASSERT_NE(CreateUpToOptions(main, QStringLiteral("out.avi")), 0u) << "no AVI options dialog";
    // The focus is in the frame time box: Enter there moves it to the
    // create button, a second Enter presses it.
    x.Tap(XK_Return);
    ASSERT_TRUE(WaitUntilIdle());
    x.Tap(XK_Return);
    ASSERT_TRUE(WaitForLoop(main, true)) << "the AVI build did not start";
    Close(way, main);
    ExpectCleanEnd();
    ExpectNoFile(QStringLiteral("out.avi"));
  }
}

// The window manager's close and Alt+F4 while a dialog or a message box is
// up over the main window (the animated-GIF options, the done box after the
// build): Qt drops the close of a window that a modal box blocks, so the
// program takes it itself, as it takes a signal, and the close query runs
// once the box has been cancelled.
TEST_P(CloseWhileBusyTest, ClosedWhileABoxIsUp)
{
  const EditionCase& edition = GetParam();
  for (const bool done : {false, true})
    for (const Way way : {Way::WindowManager, Way::AltF4}) {
      SCOPED_TRACE(WayName(way));
      SCOPED_TRACE(done ? "done box" : "options dialog");
      Start(edition, false, {SmallProjectFile});
      const xcb_window_t main = Window(QStringLiteral("^Velto"));
      ASSERT_NE(main, 0u);
      ASSERT_NE(CreateUpToOptions(main, QStringLiteral("out.gif")), 0u) << "no options dialog";
      if (done) {
        x.Tap(XK_Return);
        ASSERT_NE(Window(QStringLiteral("Готово|Done"), kPatience, main), 0u) << "no done box";
        ASSERT_TRUE(WaitUntilActive(QStringLiteral("Готово|Done"))) << "the done box took no focus";
      }
      CloseBlocked(way, main);
      ExpectCleanEnd();
      // The options dialog was cancelled: nothing was written.
      if (!done)
        ExpectNoFile(QStringLiteral("out.gif"));
    }
}

// The Russian edition's folder batch, closed by the window manager or a
// signal: it stops at its next frame, writes nothing (the exit code says
// so) and the program ends through its close query.
TEST_P(CloseWhileBusyTest, ClosedWhileTheFolderBatchRuns)
{
  const EditionCase& edition = GetParam();
  if (std::string(edition.Name) != "ru")
    GTEST_SKIP() << "the folder batch is the Russian edition's";
  for (const Way way : {Way::WindowManager, Way::Term}) {
    SCOPED_TRACE(WayName(way));
    const QString output = TestTempDir() + QStringLiteral("/close-batch.gif");
    QFile::remove(output);
    Start(edition, false, {Pictures, QStringLiteral("/x"), output});
    // The batch minimises the window as it starts.
    const xcb_window_t main = AnyWindow(QStringLiteral("^Velto$"));
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitUntilIconic(main)) << "the batch did not start";
    Close(way, main);
    ExpectCleanEnd(0, 1);
    EXPECT_EQ(QDir(TestTempDir()).entryList({"close-batch.gif*"}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// The main window closed while the AVI converter exports a clip: the
// export stops at its next frame, the close query then ends the program,
// and neither the file nor a temporary file of it is left. Alt+F4 reaches
// the main window after the user has turned to it, the manager's close
// does not need that; each comes once, one with each kind of export.
TEST_P(CloseWhileBusyTest, ClosedWhileTheConverterExports)
{
  const EditionCase& edition = GetParam();
  struct Case {
    bool Gif;
    Way Closing;
  } const cases[] = {{true, Way::AltF4}, {false, Way::WindowManager}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Gif ? "GIF export" : "AVI export");
    Start(edition, false, {});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t converter = OpenConverterOn(main, ClipFile);
    ASSERT_NE(converter, 0u) << "no converter or the clip did not open";
    // The export command asks its settings once the clip is open.
    ASSERT_NE(AskExportSettings(converter, c.Gif ? XK_g : XK_a), 0u) << "no export settings";
    x.Tap(XK_Return);
    if (!c.Gif) {
      // The codec as it is (none).
      ASSERT_TRUE(WaitUntilActive(QStringLiteral("Выбрать кодек|Select codec"))) << "no codec dialog";
      x.Tap(XK_Return);
    }
    const QString name = c.Gif ? QStringLiteral("out.gif") : QStringLiteral("out.avi");
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Сохранить как|Save As"), Home + name, QString())) << "no file dialog";
    ASSERT_TRUE(WaitForLoop(converter, true)) << "the export did not start";
    if (c.Closing == Way::AltF4) {
      Activate(main);
      ASSERT_TRUE(WaitUntilActive(QStringLiteral("^Velto"))) << "the main window took no focus";
    }
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectNoFile(name);
  }
}

// The main window closed while the transition tool builds its animation,
// the most frames it offers, as a GIF or an AVI file: the build stops, the
// close query ends the program, no file of the build is left.
TEST_P(CloseWhileBusyTest, ClosedWhileATransitionIsBuilt)
{
  const EditionCase& edition = GetParam();
  const QString toolTitle = QStringLiteral("Морфинг 1|Morphing 1");
  struct Case {
    bool Gif;
    Way Closing;
  } const cases[] = {{true, Way::AltF4}, {false, Way::WindowManager}};
  for (const Case& c : cases) {
    SCOPED_TRACE(WayName(c.Closing));
    SCOPED_TRACE(c.Gif ? "GIF" : "AVI");
    Start(edition, false, {});
    const xcb_window_t main = Window(QStringLiteral("^Velto"));
    ASSERT_NE(main, 0u);
    const xcb_window_t tool = OpenTool(main, 3, toolTitle);
    ASSERT_NE(tool, 0u) << "no transition tool";
    // "Load the first picture", "Load the second picture" of its file menu.
    ChooseMenuItem(tool, 0, 0);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenFirst, toolTitle)) << "no first picture";
    ChooseMenuItem(tool, 0, 1);
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("Открыть|Open"), TweenSecond, toolTitle)) << "no second picture";
    // Range 250 and step 5: 50 frames, chosen once the window has taken in
    // the picture (the choices are off until it has).
    ASSERT_TRUE(WaitUntilIdle());
    ClickAt(tool, 537, 80);
    ASSERT_TRUE(WaitUntilIdle());
    ClickAt(tool, 345, 126);
    // "Save...": the main window's file dialog for an AVI or GIF file.
    ChooseMenuItem(tool, 0, 2);
    const QString name = c.Gif ? QStringLiteral("out.gif") : QStringLiteral("out.avi");
    ASSERT_TRUE(AnswerFileDialog(QStringLiteral("AVI"), Home + name, QString())) << "no file dialog";
    if (!c.Gif) {
      // The AVI options dialog, titled with the file: Enter in its frame
      // time box moves to the create button, a second Enter presses it.
      ASSERT_NE(Window(name, kPatience, main), 0u) << "no AVI options";
      ASSERT_TRUE(WaitUntilActive(name)) << "the AVI options took no focus";
      x.Tap(XK_Return);
      ASSERT_TRUE(WaitUntilIdle());
      x.Tap(XK_Return);
    }
    // The bar beside the break button, in the parameters' corner.
    int w = 0, h = 0;
    ASSERT_TRUE(x.Size(tool, w, h));
    ASSERT_TRUE(WaitForLoop(tool, true, kPatience, QRect(w * 2 / 3, 30, w - w * 2 / 3, 140))) << "the build did not start";
    if (c.Closing == Way::AltF4) {
      Activate(main);
      ASSERT_TRUE(WaitUntilActive(QStringLiteral("^Velto"))) << "the main window took no focus";
    }
    Close(c.Closing, main);
    ExpectCleanEnd();
    ExpectNoFile(name);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, CloseWhileBusyTest, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.Name); });
