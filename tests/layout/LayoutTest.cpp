// Every window of both editions, shown headless at the size it is built
// with, checked as a user would look at it: captions that fit their
// controls, no controls stacked on one another or hanging out of their
// parents, no blank buttons; and every window with the program's icon,
// dialogs without minimise and maximise boxes.
#include "tests/layout/LayoutChecks.h"

#include "app/AboutForm.h"
#include "app/AVIForm.h"
#include "app/EffectNames.h"
#include "app/FormEnviron.h"
#include "app/FormOptionsAdd.h"
#include "app/FormWizard.h"
#include "app/OptionsForm.h"
#include "editor/FormEditor.h"
#include "editor/FormFilters.h"
#include "editor/FormGradient.h"
#include "editor/FormMagic.h"
#include "editor/FormPalet.h"
#include "editor/FormSelectFill.h"
#include "editor/FormShape.h"
#include "editor/FormWidth.h"
#include "filters/EffectDialog.h"
#include "filters/FilterCommandTable.h"
#include "filters/FilterDialogFactory.h"
#include "filters/FormCustomize.h"
#include "frames/DelayForm.h"
#include "frames/PropertiesForm.h"
#include "generators/FormAlpha.h"
#include "generators/FormCapture.h"
#include "generators/FormEmptyFrame.h"
#include "generators/FormFly.h"
#include "generators/FormHandleCapture.h"
#include "generators/FormHotKey.h"
#include "generators/FormText.h"
#include "generators/FormTypeText.h"
#include "morph/FormMorfing2.h"
#include "morph/FormTween.h"
#include "output/AniGIFForm.h"
#include "output/AviOptionsForm.h"
#include "output/BMPForm.h"
#include "output/FormAddSound.h"
#include "output/FormAVIEditor.h"
#include "output/FormAviToGif.h"
#include "output/FormCodecList.h"
#include "output/FormConfirm.h"
#include "output/FormConvert.h"
#include "output/FormSelCodec.h"
#include "output/FormSetPixel.h"
#include "output/FormSetSize.h"
#include "output/GifOptionForm.h"
#include "output/JPGForm.h"
#include "output/PNGForm.h"
#include "platform/Edition.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/app/MainFormTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/frames/FrameTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

// Faults in failure messages, one a line.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << "\n  " << list.join("\n  ").toStdString(); }
QT_END_NAMESPACE

namespace {

struct Window {
  QString Name;
  std::function<std::unique_ptr<TForm>(TAVIForm&)> Make;
  // Sibling controls placed one over the other on purpose ("a+b").
  QSet<QString> Overlaps = {};
};

template <class T> std::function<std::unique_ptr<TForm>(TAVIForm&)> Plain()
{
  return [](TAVIForm&) { return std::make_unique<T>(nullptr); };
}

template <class T> std::function<std::unique_ptr<TForm>(TAVIForm&)> OnMain()
{
  return [](TAVIForm& main) { return std::make_unique<T>(nullptr, main); };
}

template <class T> std::function<std::unique_ptr<TForm>(TAVIForm&)> OnSettings()
{
  return [](TAVIForm& main) { return std::make_unique<T>(nullptr, static_cast<TMainFormState&>(main)); };
}

std::function<std::unique_ptr<TForm>(TAVIForm&)> ConvertFor(int exportMode)
{
  return [exportMode](TAVIForm&) {
    FormAVIEditor->FExportMode = exportMode;
    return std::make_unique<TFormConvert>(nullptr);
  };
}

std::vector<Window> Windows()
{
  static TColorDialog colors;
  std::vector<Window> windows = {
      {"About", [](TAVIForm& main) { return std::make_unique<TAboutForm>(nullptr, main.FVersionText); },
       {"Image3+*"}},
      {"Environment", OnSettings<TFormEnviron>()},
      {"AddOptions", OnSettings<TFormOptionsAdd>()},
      {"Options", OnSettings<TOptionsForm>()},
      {"Delay", OnMain<TDelayForm>()},
      {"Properties", [](TAVIForm& main) { return std::make_unique<TFormProperties>(nullptr, main); }},
      {"AniGIF", OnMain<TAniGIFForm>()},
      {"AviOptions", [](TAVIForm& main) { return std::make_unique<TAviOptionsForm>(nullptr, main, colors); }},
      {"BMP", OnMain<TBMPForm>()},
      {"JPG", OnMain<TJPGForm>()},
      {"PNG", OnMain<TPNGForm>()},
      {"GifOption", OnMain<TGifOptionForm>()},
      {"AddSound", OnSettings<TFormAddSound>()},
      {"SelCodec", OnSettings<TFormSelCodec>()},
      {"SetPixel", OnSettings<TFormSetPixel>()},
      {"SetSize", OnSettings<TFormSetSize>()},
      {"AviToGif", OnMain<TFormAviToGif>()},
      {"CodecList",
       [](TAVIForm&) {
         std::vector<AviEncoderInfo> encoders = {{0x47504A4D, QStringLiteral("Motion JPEG"), QStringLiteral("libavcodec")}};
         return std::make_unique<TFormCodecList>(nullptr, QStringLiteral("Codec"), encoders, 0u);
       }},
      {"Confirm",
       [](TAVIForm&) {
         return std::make_unique<TFormConfirm>(nullptr, QStringLiteral("/tmp/result.gif"), QString(), QString());
       }},
      // The export settings show the groups of the export that asks.
      {"Convert-gif", ConvertFor(1)},
      {"Convert-avi", ConvertFor(2)},
      {"Convert-files", ConvertFor(3)},
      {"Customize", [](TAVIForm& main) { return std::make_unique<TFormCustomize>(&main); }},
      {"Text", Plain<TFormText>()},
      // The finish marker lies on the path's picture.
      {"Fly", Plain<TFormFly>(), {"PaintBox1+Image1"}},
      {"TypeText", Plain<TFormTypeText>()},
      // The two previews lie one over the other.
      {"Alpha", Plain<TFormAlpha>(), {"PaintBack+PaintAlpha"}},
      {"EmptyFrame", Plain<TFormEmptyFrame>()},
      // The area's frame lies on the screen's snapshot.
      {"Capture", Plain<TFormCapture>(), {"PaintBox1+Shape1"}},
      {"HotKey", Plain<TFormHotKey>()},
      {"Gradient", Plain<TFormGradient>()},
      {"Magic", Plain<TFormMagic>()},
  };
  // One parameter dialog per filter command that has one.
  for (const FilterCommand& command : FilterCommands()) {
    if (command.Dialog == fdNone)
      continue;
    windows.push_back({QStringLiteral("Filter-") + QString::fromLatin1(command.Name), [&command](TAVIForm& main) {
                         return std::unique_ptr<TForm>(MakeFilterDialog(nullptr, main, command).release());
                       }});
  }
  return windows;
}

bool HasCyrillic(const QString& text)
{
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x400 && c.unicode() < 0x500; });
}

// Russian words an English user would meet in a window: captions, texts,
// tool tips.
QStringList RussianTexts(QWidget* window)
{
  QStringList found;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window))
      continue;
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(w))
      text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
      text = label->text();
    else if (auto* group = qobject_cast<QGroupBox*>(w))
      text = group->title();
    for (const QString& shown : {text, w->toolTip()})
      // The English text-along-a-path dialog keeps its finish marker's
      // Russian hint.
      if (HasCyrillic(shown) && shown != QStringLiteral("Финиш"))
        found << w->objectName() + QStringLiteral(": ") + shown;
  }
  return found;
}

// With VELTO_SCREENSHOTS naming a folder (scripts/screenshots runs this
// on a virtual screen with a window manager), each window looked at is also
// saved there as it shows, frame and title bar included.
void Shoot(QWidget* frame, const QString& name)
{
  const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
  if (folder.isEmpty())
    return;
  (void)QTest::qWaitForWindowExposed(frame);
  // The window manager frames the window and the controls paint.
  QTest::qWait(400);
  const QRect r = frame->frameGeometry();
  const QPixmap shot = frame->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
  const QString edition = IsEnglishEdition() ? QStringLiteral("en") : QStringLiteral("ru");
  shot.save(folder + u'/' + edition + u'-' + name + QStringLiteral(".png"));
}

// A frame of 160 x 120 in a few colours, as a GIF project holds them.
TFrameRecord Frame(const std::string& name, int seed)
{
  TFrameRecord frame = TestFrame(name, 100, 160, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      uint8_t* p = frame.FrameBitmap->ScanLine(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x / 40 * 60);
      p[1] = static_cast<uint8_t>(y / 40 * 100);
      p[2] = static_cast<uint8_t>(seed * 200);
    }
  frame.SourceBitmap = std::make_unique<TFrameSource>(*frame.FrameBitmap);
  // A picture file of its own, so that a window showing the frame's file
  // (its information) shows a real folder and a file that exists.
  const QString folder = TestTempDir() + QStringLiteral("/pictures");
  QDir().mkpath(folder);
  const QString path = folder + u'/' + QString::fromStdString(name);
  frame.FrameBitmap->SaveToFile(path);
  frame.FileName = path.toStdString();
  return frame;
}

class Layout : public MainFormTest, public ::testing::WithParamInterface<Edition> {
protected:
  void TearDown() override
  {
    for (TForm** global : StartupGlobals())
      *global = nullptr;
    Startup.clear();
    AVIForm = nullptr;
    FreeEffectNames();
    MainFormTest::TearDown();
  }

  static std::vector<TForm**> StartupGlobals()
  {
    return {reinterpret_cast<TForm**>(&FormAVIEditor), reinterpret_cast<TForm**>(&FormEditor),
            reinterpret_cast<TForm**>(&FormFilters),   reinterpret_cast<TForm**>(&FormPalet),
            reinterpret_cast<TForm**>(&FormWidth),     reinterpret_cast<TForm**>(&FormSelectFill),
            reinterpret_cast<TForm**>(&FormShape),     reinterpret_cast<TForm**>(&FormTween),
            reinterpret_cast<TForm**>(&FormHandleCapture), reinterpret_cast<TForm**>(&FormWizard),
            reinterpret_cast<TForm**>(&FormMorfing2)};
  }

  // The windows the program makes at start-up after the main one, in its
  // order, each reachable through its global as in the program.
  void MakeStartupWindows()
  {
    auto add = [this](const char* name, auto*& global, auto form) {
      global = form.get();
      Startup.push_back({QString::fromLatin1(name), std::unique_ptr<TForm>(form.release())});
    };
    add("AVIEditor", FormAVIEditor, std::make_unique<TFormAVIEditor>(nullptr));
    add("Editor", FormEditor, std::make_unique<TFormEditor>(nullptr));
    add("EditorFilters", FormFilters, std::make_unique<TFormFilters>(nullptr));
    add("Palet", FormPalet, std::make_unique<TFormPalet>(nullptr));
    add("Width", FormWidth, std::make_unique<TFormWidth>(nullptr));
    add("SelectFill", FormSelectFill, std::make_unique<TFormSelectFill>(nullptr));
    add("Shape", FormShape, std::make_unique<TFormShape>(nullptr));
    add("Tween", FormTween, std::make_unique<TFormTween>(nullptr));
    add("HandleCapture", FormHandleCapture, std::make_unique<TFormHandleCapture>(nullptr));
    add("Wizard", FormWizard, std::make_unique<TFormWizard>(nullptr, AVIForm));
    add("Morfing2", FormMorfing2, std::make_unique<TFormMorfing2>(nullptr));
  }

  std::vector<std::pair<QString, std::unique_ptr<TForm>>> Startup;

  // A main window with a project of two frames, the first one current.
  TAVIForm& MakeMain()
  {
    // A desktop session names an icon theme (X names "hicolor" at least)
    // and the folders icon themes live in, through which the program's
    // fallback theme serves its pictures; the headless display names
    // neither, which would leave every themed button blank here and
    // nowhere else.
    if (QIcon::themeName().isEmpty()) {
      QStringList paths = QIcon::themeSearchPaths();
      for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths << data + QStringLiteral("/icons");
      QIcon::setThemeSearchPaths(paths);
      QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    TAVIForm& main = Make(GetParam());
    InitEffectNames();
    main.FFrameWidth = 160;
    main.FFrameHeight = 120;
    main.AppendFrame(Frame("a.bmp", 0));
    main.AppendFrame(Frame("b.bmp", 1));
    main.FSelection = {0};
    main.FSaveFileName = QStringLiteral("/tmp/result.gif");
    AVIForm = &main;
    MakeStartupWindows();
    return main;
  }

  // Shows the form, checks it and hides it again.
  static QStringList Look(TForm& form, const QString& name, const QSet<QString>& overlaps)
  {
    form.Show();
    QApplication::processEvents();
    Shoot(form.FrameWindow(), name);
    QStringList faults = LayoutFaults(form.FrameWindow(), overlaps);
    QWidget* frame = form.FrameWindow();
    if (frame->windowIcon().isNull() || frame->windowIcon().pixmap(32).isNull())
      faults << QStringLiteral("the window has no icon");
    const Qt::WindowFlags flags = frame->windowFlags();
    if (form.BorderStyle() == bsDialog &&
        (flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint) || !(flags & Qt::CustomizeWindowHint)))
      faults << QStringLiteral("a dialog with minimise or maximise boxes");
    if (IsEnglishEdition())
      faults << RussianTexts(frame);
    form.Hide();
    return faults;
  }
};

TEST_P(Layout, MainWindowWithAndWithoutAProject)
{
  TAVIForm& main = MakeMain();
  EXPECT_EQ(Look(main, QStringLiteral("Main-start"), {}), QStringList());
  main.FirstProjectSetup(true);
  EXPECT_EQ(Look(main, QStringLiteral("Main-project"), {}), QStringList());
}

TEST_P(Layout, EveryStartupWindow)
{
  MakeMain();
  for (auto& [name, form] : Startup) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(Look(*form, name, {}), QStringList());
  }
}

TEST_P(Layout, EveryOtherWindow)
{
  TAVIForm& main = MakeMain();
  for (const Window& window : Windows()) {
    SCOPED_TRACE(window.Name.toStdString());
    try {
      std::unique_ptr<TForm> form = window.Make(main);
      ASSERT_TRUE(form);
      EXPECT_EQ(Look(*form, window.Name, window.Overlaps), QStringList());
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the window failed to open: " << e.what();
    }
  }
}

TEST_P(Layout, EveryWizardPage)
{
  TAVIForm& main = MakeMain();
  TFormWizard wizard(nullptr, &main);
  wizard.Show();
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    QApplication::processEvents();
    Shoot(wizard.FrameWindow(), QStringLiteral("Wizard-page%1").arg(page + 1));
    EXPECT_EQ(LayoutFaults(wizard.FrameWindow()), QStringList());
    if (page < 3)
      wizard.XiButton1Click(nullptr);
  }
  wizard.Hide();
}

INSTANTIATE_TEST_SUITE_P(Editions, Layout, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
