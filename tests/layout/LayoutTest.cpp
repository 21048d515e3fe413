// Every window of both editions, shown headless at the size it is built
// with, checked as a user would look at it: captions that fit their
// controls, no controls stacked on one another or hanging out of their
// parents, no blank buttons; and every window with the program's icon,
// dialogs without minimise and maximise boxes.
#include "tests/layout/LayoutFixture.h"

#include "app/AboutForm.h"
#include "app/AVIForm.h"
#include "app/FormEnviron.h"
#include "app/FormOptionsAdd.h"
#include "app/OptionsForm.h"
#include "editor/FormGradient.h"
#include "editor/FormMagic.h"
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
#include "generators/FormHotKey.h"
#include "generators/FormText.h"
#include "generators/FormTypeText.h"
#include "output/AniGIFForm.h"
#include "output/AviOptionsForm.h"
#include "output/BMPForm.h"
#include "output/FormAddSound.h"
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
#include "platform/ui/CommonDialogs.h"

#include <functional>

namespace {

// One entry of the table that EveryOtherWindow walks. Make is a recipe, not a form: the window is
// built when the test calls it with the main window, so building the table opens nothing.
struct Window {
  QString Name;
  std::function<std::unique_ptr<TForm>(TAVIForm&)> Make;
  // Sibling controls placed one over the other on purpose ("a+b").
  QSet<QString> Overlaps = {};
};

// This template and the two after it turn a form class into such a recipe. They differ in what the
// constructor gets after its null first argument: nothing here, the main window in OnMain, its
// TMainFormState base in OnSettings.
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
  // The cast makes make_unique forward a TMainFormState reference; without it the argument type
  // would be deduced as TAVIForm.
  return [](TAVIForm& main) { return std::make_unique<T>(nullptr, static_cast<TMainFormState&>(main)); };
}

std::function<std::unique_ptr<TForm>(TAVIForm&)> ConvertFor(int exportMode)
{
  // Captured by value, since the lambda runs after ConvertFor has returned and its parameter is
  // gone.
  return [exportMode](TAVIForm&) {
    // The mode travels through the shared FormAVIEditor, not through the constructor, so it is set
    // before the form is made, and the window behind that global has to exist by then. It is not
    // put back afterwards; each Convert entry sets its own.
    FormAVIEditor->FExportMode = exportMode;
    return std::make_unique<TFormConvert>(nullptr);
  };
}

std::vector<Window> Windows()
{
  // Static because the AviOptions recipe uses it after this function has returned, when an
  // ordinary local would be gone. Both editions' runs share the one dialog.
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
         // A fixed list of one encoder gives the window a row to show without asking the machine
         // which encoders it has.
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
    // A command without a dialog has nothing to look at, so it gets no entry and the factory is
    // not called for it.
    if (command.Dialog == fdNone)
      continue;
    // The lambda holds a reference to the command itself, not a copy, and runs after this function
    // has returned. The table behind FilterCommands() must therefore outlive the returned list; a
    // table returned by value would leave the reference dangling.
    windows.push_back({QStringLiteral("Filter-") + QString::fromLatin1(command.Name), [&command](TAVIForm& main) {
                         // Ownership passes from the factory's pointer to the unique_ptr<TForm>
                         // that Make promises, so the form is freed when the test drops it.
                         return std::unique_ptr<TForm>(MakeFilterDialog(nullptr, main, command).release());
                       }});
  }
  return windows;
}

TEST_P(Layout, MainWindowWithAndWithoutAProject)
{
  TAVIForm& main = MakeMain();
  EXPECT_EQ(Look(main, QStringLiteral("Main-start"), {}), QStringList());
  // The start state has to be looked at before this call, because the same main window is used for
  // both looks.
  main.FirstProjectSetup(true);
  EXPECT_EQ(Look(main, QStringLiteral("Main-project"), {}), QStringList());
}

TEST_P(Layout, EveryStartupWindow)
{
  // Called for what it sets up, so the returned main window is not kept; Startup is read only
  // after it.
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
    // An exception from one window is recorded as a failure and the loop goes on to the next. A
    // null form is different: ASSERT_TRUE returns from the whole test, so the windows after it are
    // not looked at.
    try {
      // The form lives to the end of the try block, so it is destroyed before the next recipe
      // runs.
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
  // Four pages need three steps: the button is pressed after pages 0, 1 and 2, and the loop ends
  // on page 3 without pressing it again. The wizard stays open throughout, so each page is shot
  // and checked in place.
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE(page);
    // Lets the events of showing the wizard or changing its page run, so that the picture and the
    // check see the current page.
    QApplication::processEvents();
    Shoot(wizard.FrameWindow(), QStringLiteral("Wizard-page%1").arg(page + 1));
    EXPECT_EQ(LayoutFaults(wizard.FrameWindow()), QStringList());
    if (page < 3)
      wizard.XiButton1Click(nullptr);
  }
  wizard.Hide();
}

// Runs each Layout test once per edition. The lambda names the runs, so a failure reads
// Editions/Layout.EveryWizardPage/English instead of ending in a bare index.
INSTANTIATE_TEST_SUITE_P(Editions, Layout, ::testing::Values(Edition::Russian, Edition::English),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::English ? "English" : "Russian";
                         });

} // namespace
