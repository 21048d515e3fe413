/*
 * Drives real forms through the Qt event loop and checks modal results, closing, key routing,
 * sizes, window flags, file drops and ownership. The modal tests share one pattern: a callback is
 * registered with WhenFormShownModal before ShowModal blocks, it works the form with synthetic
 * input from inside the modal loop, and the checks follow once ShowModal has returned. What the
 * callback sees is kept in locals captured by reference, so these are declared before it and
 * outlive the modal run. Two dialog classes offer the same layout, one made of plain Qt widgets
 * and one of the library's own controls, so that both can be held to the same contract.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ModalDriver.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/GuiTestSupport.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

// A small dialog: an edit box, an OK button (default) and, if asked for,
// a Cancel button.
class TTestDialog : public TForm {
public:
  // With withCancel false the Cancel pointer stays null and no widget carries the cancel property,
  // which is how a dialog without a cancel button is made.
  explicit TTestDialog(bool withCancel = true) : TForm(nullptr)
  {
    SetCaption(QStringLiteral("Test dialog"));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(240);
    SetClientHeight(90);
    Edit = new QLineEdit(this);
    Edit->setGeometry(8, 8, 120, 22);
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Ok->setGeometry(8, 50, 80, 25);
    // The result and the default role are dynamic properties on a plain QPushButton. Nothing in
    // this class closes the dialog, so the form itself has to find these properties and act on
    // them.
    Ok->setProperty(kModalResultProperty, int(mrOk));
    Ok->setProperty(kDefaultButtonProperty, true);
    // OkClick is tested at click time, not when connecting, so a test can assign it after
    // construction or leave it empty.
    connect(Ok, &QPushButton::clicked, this, [this] {
      if (OkClick)
        OkClick();
    });
    if (withCancel) {
      Cancel = new QPushButton(QStringLiteral("Cancel"), this);
      Cancel->setGeometry(100, 50, 80, 25);
      Cancel->setProperty(kModalResultProperty, int(mrCancel));
      Cancel->setProperty(kCancelButtonProperty, true);
    }
  }

  QLineEdit* Edit = nullptr;
  QPushButton* Ok = nullptr;
  QPushButton* Cancel = nullptr;
  std::function<void()> OkClick;
};

// Delivers one mouse event to the widget synchronously. The position is in widget coordinates and
// may lie outside it. The buttons argument is the state after the event: left for a press or a
// drag, none for a release. A move changes no button, so its own button is NoButton, as Qt
// expects.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
  QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// FailSafe has to come before ShowModal, because nothing after that call runs until the modal loop
// has ended.
TModalResult ShowModalSafely(TForm& form)
{
  FailSafe(form);
  return form.ShowModal();
}

} // namespace

struct DialogKeyCase {
  Qt::Key Key;
  TModalResult Expected;
};

class GuiFormDialogKeys : public ::testing::TestWithParam<DialogKeyCase> {};

TEST_P(GuiFormDialogKeys, EnterClicksTheDefaultButtonAndEscapeTheCancelButton)
{
  TTestDialog form;
  bool edited = false;
  auto watch = WhenFormShownModal([&](TForm* shown) {
    EXPECT_EQ(shown, &form);
    // The letter shows that the edit box takes ordinary typing. The key under test then goes to
    // the edit box too, not to a button, so it has to find its way from there to the default or
    // cancel button.
    SendKey(form.Edit, Qt::Key_A, QStringLiteral("a"));
    edited = form.Edit->text() == QLatin1String("a");
    SendKey(form.Edit, GetParam().Key);
  });
  EXPECT_EQ(ShowModalSafely(form), GetParam().Expected);
  EXPECT_TRUE(edited);
  EXPECT_FALSE(form.Visible());
}

// Qt has separate codes for the main Return key and the keypad Enter key, so each needs its own
// case.
INSTANTIATE_TEST_SUITE_P(Keys, GuiFormDialogKeys,
                         ::testing::Values(DialogKeyCase{Qt::Key_Return, mrOk}, DialogKeyCase{Qt::Key_Enter, mrOk},
                                           DialogKeyCase{Qt::Key_Escape, mrCancel}));

// The form holds the button's result before the click handler runs, and resetting it to mrNone
// there keeps the modal loop going. On the first click seen becomes {mrOk} and the result is
// cleared; on the second its size is 2, the result stays and ShowModal returns mrOk.
TEST(GuiForm, ButtonResultIsSetBeforeOnClickAndTheHandlerCanKeepTheFormOpen)
{
  TTestDialog form;
  std::vector<TModalResult> seen;
  form.OkClick = [&] {
    seen.push_back(form.ModalResult());
    if (seen.size() == 1)
      form.SetModalResult(mrNone);  // e.g. a value failed its check
  };
  bool openAfterFirst = false;
  auto watch = WhenFormShownModal([&](TForm*) {
    form.Ok->click();
    // Pending events are run first, so that a close which was merely queued would have taken
    // effect before the form is checked for being open.
    QApplication::processEvents();
    openAfterFirst = form.Visible() && form.ModalResult() == mrNone;
    form.Ok->click();
  });
  EXPECT_EQ(ShowModalSafely(form), mrOk);
  EXPECT_TRUE(openAfterFirst);
  EXPECT_EQ(seen, (std::vector<TModalResult>{mrOk, mrOk}));
}

// The same contract with the class library's own controls.
class TControlsDialog : public TForm {
public:
  // The result and the default and cancel roles are set through TButton's own setters here, not
  // through widget properties as in TTestDialog.
  TControlsDialog() : TForm(nullptr)
  {
    SetClientWidth(240);
    SetClientHeight(90);
    Edit = new TEdit(this);
    Edit->SetBounds(8, 8, 120, 22);
    Ok = new TButton(this);
    Ok->SetCaption(QStringLiteral("OK"));
    Ok->SetBounds(8, 50, 80, 25);
    Ok->SetModalResult(mrOk);
    Ok->SetDefault(true);
    Cancel = new TButton(this);
    Cancel->SetCaption(QStringLiteral("Cancel"));
    Cancel->SetBounds(100, 50, 80, 25);
    Cancel->SetModalResult(mrCancel);
    Cancel->SetCancel(true);
  }

  TEdit* Edit;
  TButton* Ok;
  TButton* Cancel;
};

// Two Returns typed into the edit box click the default button twice: the first is answered with
// mrNone and the form stays, the second ends it with mrOk. The edit box's OnKeyDown sees both, so
// the default button does not take the key away from the focused control.
TEST(GuiForm, ControlButtonsEndTheModalFormWithTheirResult)
{
  TControlsDialog form;
  std::vector<TModalResult> seen;
  form.Ok->OnClick = [&](TObject*) {
    seen.push_back(form.ModalResult());
    if (seen.size() == 1)
      form.SetModalResult(mrNone);
  };
  std::vector<WORD> keys;
  form.Edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
  bool openAfterFirst = false;
  auto watch = WhenFormShownModal([&](TForm*) {
    form.Edit->SetFocus();
    SendKey(form.Edit, Qt::Key_Return);
    QApplication::processEvents();
    openAfterFirst = form.Visible();
    SendKey(form.Edit, Qt::Key_Return);
  });
  EXPECT_EQ(ShowModalSafely(form), mrOk);
  EXPECT_TRUE(openAfterFirst);
  EXPECT_EQ(seen, (std::vector<TModalResult>{mrOk, mrOk}));
  EXPECT_EQ(keys, (std::vector<WORD>{VK_RETURN, VK_RETURN}));

  // The same form object runs modally a second time. The mrOk left from the first run must not
  // leak into this one, which has to end with the cancel button's result.
  auto escape = WhenFormShownModal([&](TForm*) { SendKey(form.Edit, Qt::Key_Escape); });
  EXPECT_EQ(ShowModalSafely(form), mrCancel);
}

TEST(GuiForm, MouseClickClosesAndAPressDraggedOffTheButtonDoesNot)
{
  TTestDialog form;
  int clicks = 0;
  form.OkClick = [&] { ++clicks; };
  bool openAfterDragOff = false;
  // Starts at a value the test does not expect, so the comparison with mrNone can pass only if the
  // callback has stored the form's result.
  TModalResult afterDragOff = mrAll;
  auto watch = WhenFormShownModal([&](TForm*) {
    const QPoint inside = form.Ok->rect().center();
    const QPoint outside(-40, -40);
    SendMouse(form.Ok, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    SendMouse(form.Ok, QEvent::MouseMove, outside, Qt::LeftButton);
    // The release still goes to the button although the pointer is outside its 80 by 25 rectangle,
    // because Qt keeps sending the mouse to the widget that was pressed. The button must see the
    // position and not count a click.
    SendMouse(form.Ok, QEvent::MouseButtonRelease, outside, Qt::NoButton);
    QApplication::processEvents();
    openAfterDragOff = form.Visible();
    afterDragOff = form.ModalResult();
    SendMouse(form.Ok, QEvent::MouseButtonPress, inside, Qt::LeftButton);
    SendMouse(form.Ok, QEvent::MouseButtonRelease, inside, Qt::NoButton);
  });
  EXPECT_EQ(ShowModalSafely(form), mrOk);
  EXPECT_TRUE(openAfterDragOff);
  EXPECT_EQ(afterDragOff, mrNone);
  EXPECT_EQ(clicks, 1);
}

TEST(GuiForm, FormWithoutCancelButtonIgnoresEscapeButItsCloseBoxCancels)
{
  TTestDialog form(false);
  bool openAfterEscape = false;
  auto watch = WhenFormShownModal([&](TForm*) {
    // Escape is tried both through the focused child and on the form itself, since the two reach
    // the form's key handling by different ways.
    SendKey(form.Edit, Qt::Key_Escape);
    SendKey(&form, Qt::Key_Escape);
    QApplication::processEvents();
    openAfterEscape = form.Visible();
    // Closing the top-level window stands for the user's close box. It yields mrCancel although no
    // button with that result exists.
    form.FrameWindow()->close();
  });
  EXPECT_EQ(ShowModalSafely(form), mrCancel);
  EXPECT_TRUE(openAfterEscape);
}

// Three close attempts pass two gates, OnCloseQuery first and OnClose only if that agrees. The
// window close is refused by the query (queries 1, closes 0). The OK click passes it but gets
// caNone (2, 1), which also puts the result back to mrNone. Escape passes both with caHide (3, 2)
// and ends the run with mrCancel.
TEST(GuiForm, CloseQueryAndOnCloseCanRefuseTheClose)
{
  TTestDialog form;
  bool allow = false;
  TCloseAction action = caNone;
  int queries = 0;
  int closes = 0;
  form.OnCloseQuery = [&](TObject* sender, bool& canClose) {
    EXPECT_EQ(sender, &form);
    ++queries;
    canClose = allow;
  };
  form.OnClose = [&](TObject*, TCloseAction& a) {
    ++closes;
    a = action;
  };
  std::vector<bool> openAfter;
  auto watch = WhenFormShownModal([&](TForm*) {
    // Each attempt has its own step, and the next step starts by recording whether the form
    // survived the one before.
    RunSteps({[&] { form.FrameWindow()->close(); },  // refused by OnCloseQuery
              [&] {
                openAfter.push_back(form.Visible());
                allow = true;
                form.Ok->click();  // OnClose says caNone
              },
              [&] {
                openAfter.push_back(form.Visible() && form.ModalResult() == mrNone);
                action = caHide;
                SendKey(form.Edit, Qt::Key_Escape);
              }});
  });
  EXPECT_EQ(ShowModalSafely(form), mrCancel);
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(closes, 2);
}

// Close on a modeless form asks OnCloseQuery, then OnClose, and hides only after both. Neither
// handler changes its argument, so the defaults apply: closing is allowed and the action is
// caHide. The refused ShowModal leaves no trace in the event list, which holds a single "show".
TEST(GuiForm, ModelessCloseHidesAfterAskingAndShowModalRefusesAVisibleForm)
{
  TTestDialog form;
  std::vector<std::string> events;
  form.OnShow = [&](TObject*) { events.push_back("show"); };
  form.OnHide = [&](TObject*) { events.push_back("hide"); };
  form.OnCloseQuery = [&](TObject*, bool&) { events.push_back("query"); };
  form.OnClose = [&](TObject*, TCloseAction& action) {
    events.push_back("close");
    EXPECT_EQ(action, caHide);
  };
  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_THROW(form.ShowModal(), Exception);
  form.Close();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(events, (std::vector<std::string>{"show", "query", "close", "hide"}));
}

TEST(GuiForm, KeyPreviewSeesKeysFirstAndSwallowsThem)
{
  TTestDialog form;
  std::vector<WORD> down;
  std::u16string pressed;
  // OnKeyDown gets key codes, so a typed x arrives as 'X', while OnKeyPress gets the character
  // itself. Setting the key to 0 in either one swallows it.
  form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    down.push_back(key);
    if (key == 'X')
      key = 0;
  };
  form.OnKeyPress = [&](TObject*, char16_t& key) {
    pressed += key;
    if (key == u'1')
      key = 0;
  };
  form.Show();

  // Without KeyPreview the form does not see what the edit box takes, only
  // what is typed to the form itself.
  SendKey(form.Edit, Qt::Key_A, QStringLiteral("a"));
  EXPECT_TRUE(down.empty());
  EXPECT_EQ(form.Edit->text(), QStringLiteral("a"));
  // This key goes to the form's own window, so both handlers get it even with KeyPreview off.
  SendKey(form.FrameWindow(), Qt::Key_Z, QStringLiteral("z"));
  EXPECT_EQ(down, std::vector<WORD>{'Z'});
  EXPECT_EQ(pressed, u"z");
  down.clear();
  pressed.clear();

  // With preview on, the three keys end at different points. X is zeroed in OnKeyDown, so it
  // reaches neither OnKeyPress nor the edit box. 1 passes OnKeyDown but is zeroed in OnKeyPress. B
  // passes both and is added to the "a" typed earlier, which gives "ab".
  form.SetKeyPreview(true);
  SendKey(form.Edit, Qt::Key_X, QStringLiteral("x"));
  SendKey(form.Edit, Qt::Key_1, QStringLiteral("1"));
  SendKey(form.Edit, Qt::Key_B, QStringLiteral("b"));
  EXPECT_EQ(down, (std::vector<WORD>{'X', '1', 'B'}));
  EXPECT_EQ(pressed, u"1b");
  EXPECT_EQ(form.Edit->text(), QStringLiteral("ab"));
  form.Hide();
}

// Preview comes before the default button is looked up, so zeroing a plain Return keeps the dialog
// open. Escape is left alone and still clicks Cancel, which ends the run.
TEST(GuiForm, KeyPreviewCanKeepEnterFromTheDefaultButton)
{
  TTestDialog form;
  form.SetKeyPreview(true);
  form.OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
    if (key == VK_RETURN && shift.Empty())
      key = 0;
  };
  bool openAfterEnter = false;
  auto watch = WhenFormShownModal([&](TForm*) {
    SendKey(form.Edit, Qt::Key_Return);
    QApplication::processEvents();
    openAfterEnter = form.Visible();
    SendKey(form.Edit, Qt::Key_Escape);
  });
  EXPECT_EQ(ShowModalSafely(form), mrCancel);
  EXPECT_TRUE(openAfterEnter);
}

TEST(GuiForm, BoundsClientSizeAndConstraints)
{
  TForm form;
  auto* menu = new QMenuBar;
  menu->addMenu(QStringLiteral("&File"));
  form.SetMenuBar(menu);
  form.SetBounds(10, 20, 500, 400);
  EXPECT_EQ(form.Left(), 10);
  EXPECT_EQ(form.Top(), 20);
  EXPECT_EQ(form.Width(), 500);
  EXPECT_EQ(form.Height(), 400);
  // Before the form is shown there is no frame to subtract, so the client width equals the full
  // 500.
  EXPECT_EQ(form.ClientWidth(), 500);
  EXPECT_LT(form.ClientHeight(), 400);  // the menu bar takes its share

  form.SetClientHeight(300);
  EXPECT_EQ(form.ClientHeight(), 300);
  form.Show();
  // Sizes are outer sizes: once shown, the window manager's frame (2 px a
  // side on the offscreen platform) comes off a width set as a window size,
  // while a height set for the client area keeps the client area's.
  const QSize frame = form.FrameWindow()->frameGeometry().size() - form.FrameWindow()->size();
  EXPECT_EQ(form.ClientHeight(), 300);
  EXPECT_EQ(form.Width(), 500);
  EXPECT_EQ(form.ClientWidth(), 500 - frame.width());

  form.Constraints()->SetMinWidth(800);
  form.Constraints()->SetMinHeight(250);
  // Raising the minimum above the current width widens the form at once, from 500 to 800, with no
  // call to SetWidth.
  EXPECT_EQ(form.Width(), 800);
  // A height below the minimum is not refused but raised to it: 100 becomes 250.
  form.SetHeight(100);
  EXPECT_EQ(form.Height(), 250);
  // Qt's own minimum does not include the frame, so the frame's width is taken off. With 2 px a
  // side that is 800 - 4 = 796.
  EXPECT_EQ(form.FrameWindow()->minimumWidth(), 800 - frame.width());
  form.Hide();
}

// ApplyTo turns outer limits into Qt's limits by subtracting the given frame size: 800 - 10 = 790
// and 250 - 30 = 220 for the minimum, 1000 - 10 = 990 for the maximum width. An unset maximum must
// not be reduced by the frame.
TEST(GuiForm, LimitsAreOuterSizesSoAWindowFrameComesOffTheWidgetsLimits)
{
  TSizeConstraints limits(nullptr);
  limits.SetMinWidth(800);
  limits.SetMinHeight(250);
  limits.SetMaxWidth(1000);
  QWidget window;
  limits.ApplyTo(&window, QSize(10, 30));
  EXPECT_EQ(window.minimumSize(), QSize(790, 220));
  EXPECT_EQ(window.maximumWidth(), 990);
  EXPECT_EQ(window.maximumHeight(), QWIDGETSIZE_MAX);  // no limit stays no limit
  // Without a frame size nothing is subtracted. The limits are worked out afresh from the stored
  // values, so the result is 800 by 250 again and does not build on the 790 by 220 set before.
  limits.ApplyTo(&window);
  EXPECT_EQ(window.minimumSize(), QSize(800, 250));
}

TEST(GuiForm, DialogBorderFixesTheSizeAndStayOnTopKeepsTheWindowShown)
{
  TForm form;
  form.SetBorderStyle(bsDialog);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  // A fixed size shows in Qt as equal minimum and maximum sizes.
  EXPECT_EQ(form.FrameWindow()->minimumSize(), form.FrameWindow()->maximumSize());
  EXPECT_TRUE(form.FrameWindow()->windowFlags().testFlag(Qt::Dialog));
  form.Show();
  // Qt hides a widget when its window flags change, so a visible form has to be shown again after
  // switching the style.
  form.SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(form.Visible());
  // The native window exists only once the form has been created on screen. The lines below
  // dereference it, hence the assertion.
  ASSERT_NE(form.FrameWindow()->windowHandle(), nullptr);
  EXPECT_TRUE(form.FrameWindow()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  form.SetFormStyle(fsNormal);
  EXPECT_FALSE(form.FrameWindow()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form.Visible());
  form.SetBorderStyle(bsToolWindow);
  EXPECT_TRUE(form.FrameWindow()->windowFlags().testFlag(Qt::Tool));
  form.Hide();
}

TEST(GuiForm, ScreenCenterPlacesTheWindowInTheMiddle)
{
  TForm form;
  // The form starts in the top left corner, so the expected position can come only from the
  // centring done on showing it.
  form.SetBounds(0, 0, 300, 200);
  form.SetPosition(poScreenCenter);
  form.Show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // One pixel of tolerance covers the rounding when an odd size is halved.
  EXPECT_NEAR(form.Left() + form.Width() / 2, area.center().x(), 1);
  EXPECT_NEAR(form.Top() + form.Height() / 2, area.center().y(), 1);
  EXPECT_GT(form.PixelsPerInch(), 0);
  form.Hide();
}

TEST(GuiForm, DroppedFilesArriveInTheirOrder)
{
  TForm form;
  form.AcceptFiles(true);
  EXPECT_TRUE(form.acceptDrops());
  std::vector<QString> dropped;
  form.OnDropFiles = [&](const std::vector<QString>& paths) { dropped = paths; };
  form.Show();
  QMimeData data;
  // The list is deliberately out of alphabetical order and holds a web address between local
  // files. The handler must get the three local paths in the order given, with the address left
  // out and the space in "a b.bmp" intact.
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")), QUrl(QStringLiteral("http://example.org/x")),
                QUrl::fromLocalFile(QStringLiteral("/tmp/a b.bmp")), QUrl::fromLocalFile(QStringLiteral("/tmp/c.gif"))});
  // Qt delivers a drop only to a widget that accepted the drag on entering, so the enter event is
  // sent and checked first.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  EXPECT_EQ(dropped, (std::vector<QString>{QStringLiteral("/tmp/b.png"), QStringLiteral("/tmp/a b.bmp"),
                                           QStringLiteral("/tmp/c.gif")}));
  form.Hide();
}

TEST(GuiForm, ResizeAndActiveControl)
{
  TTestDialog form;
  int resizes = 0;
  form.OnResize = [&](TObject*) { ++resizes; };
  form.SetActiveControl(form.Edit);
  form.Show();
  // Showing may cause more than one resize, so only a lower bound is checked, and later only that
  // the count has grown.
  EXPECT_GE(resizes, 1);
  const int before = resizes;
  form.SetClientWidth(300);
  EXPECT_GT(resizes, before);
  EXPECT_EQ(form.ActiveControl(), form.Edit);
  form.Hide();
}

// The child is tied to the owner's frame window, not to the owner object, and is never deleted by
// hand. Destroying the owner must take down both the child form and the child's own window; the
// QPointers turn null when that happens.
TEST(GuiForm, DeletingAnOwnerDeletesItsForms)
{
  auto owner = std::make_unique<TForm>();
  QPointer<TForm> child = new TForm(owner->FrameWindow());
  QPointer<QWidget> childWindow = child->FrameWindow();
  owner.reset();
  EXPECT_TRUE(child.isNull());
  EXPECT_TRUE(childWindow.isNull());
}

namespace {
// Declared ahead because the global pointer must exist before the class whose constructor compares
// it with this.
class TRefForm;
TRefForm* g_refForm = nullptr;
class TRefForm : public TForm {
public:
  // True only if the global already points to the new form while its constructor runs, so
  // CreateForm must store the pointer before construction and not after it.
  explicit TRefForm(QWidget* owner) : TForm(owner) { SawItself = g_refForm == this; }
  bool SawItself = false;
};
TForm* g_secondForm = nullptr;
} // namespace

TEST(GuiApplication, CreateFormMakesTheFirstFormMainAndClosingItEndsRun)
{
  ASSERT_NE(Application, nullptr);
  Application->CreateForm(g_refForm);
  Application->CreateForm(g_secondForm);
  EXPECT_TRUE(g_refForm->SawItself);
  EXPECT_EQ(Application->MainForm(), g_refForm);
  bool shownByRun = false;
  // The zero timer fires only once Run is processing events, so the callback sees what Run itself
  // has shown: the first form created, but not the second. Closing that main form is what lets Run
  // return.
  QTimer::singleShot(0, [&] {
    shownByRun = g_refForm->Visible() && !g_secondForm->Visible();
    g_refForm->Close();
  });
  EXPECT_EQ(Application->Run(), 0);
  EXPECT_TRUE(shownByRun);
  EXPECT_FALSE(Application->Terminated());
  // A QPointer notices the deletion, which the plain global pointer could not show.
  QPointer<TForm> second = g_secondForm;
  Application->DestroyForms();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(GuiForm, AModalDialogBelongsToTheWindowItWasOpenedFromAndHandsItTheFocusBack)
{
  TForm main;
  main.Show();
  TForm tool;
  tool.Show();
  // The dialog is expected to attach to the window that is active when it opens, so the test
  // cannot go on until the tool window really is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(tool.FrameWindow()));
  // A dialog without an owner, as the done box is.
  TForm dialog;
  dialog.SetBorderStyle(bsDialog);
  QWindow* transientParent = nullptr;
  auto watch = WhenFormShownModal([&](TForm*) {
    // Read while the dialog is running, when its link to the opening window matters, and compared
    // after the run.
    transientParent = dialog.FrameWindow()->windowHandle()->transientParent();
    // The window manager may give the focus to any window when the dialog goes.
    main.BringToFront();
    dialog.SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  EXPECT_EQ(transientParent, tool.FrameWindow()->windowHandle());
  // Activation arrives through the window system some time after the dialog has gone, so it is
  // waited for and not tested at once.
  EXPECT_TRUE(QTest::qWaitForWindowActive(tool.FrameWindow()));
  main.Hide();
  tool.Hide();
}

TEST(GuiForm, EveryWindowShowsTheProgramsIcon)
{
  TForm form;
  // No icon is set on this form, so a non-null one must have been supplied by the library.
  EXPECT_FALSE(form.FrameWindow()->windowIcon().isNull());
  EXPECT_FALSE(ApplicationIcon().pixmap(32).isNull());
}

// A window a modal form shows for its own work takes clicks once the modal
// form is its popup parent; any other window stays blocked while the modal
// form runs, and the link follows the window through a hide and a show.
TEST(GuiForm, AWindowWhosePopupParentRunsModalTakesClicksOthersDoNot)
{
  TForm modal;
  modal.SetBounds(100, 100, 200, 150);
  TForm tool;
  tool.SetBorderStyle(bsToolWindow);
  tool.SetBounds(400, 100, 120, 80);
  tool.SetPopupParent(&modal);
  EXPECT_EQ(tool.PopupParent(), &modal);
  TForm other;
  other.SetBounds(400, 300, 120, 80);
  int toolClicks = 0;
  int otherClicks = 0;
  auto* toolButton = new QPushButton(QStringLiteral("T"), &tool);
  toolButton->setGeometry(10, 10, 80, 30);
  QObject::connect(toolButton, &QPushButton::clicked, [&] { ++toolClicks; });
  auto* otherButton = new QPushButton(QStringLiteral("O"), &other);
  otherButton->setGeometry(10, 10, 80, 30);
  QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
  // The click goes to the native window, not to the button, because Qt holds back input for
  // modally blocked windows at that level. An event sent straight to the button would get past the
  // block. The window must be shown first, or it has no handle.
  auto click = [](QPushButton* button) {
    QWidget* top = button->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(top, button->rect().center()));
  };
  bool ran = false;
  TModalWatch watch = WhenFormShownModal([&](TForm* form) {
    // The second round repeats the clicks after a hide and a show. Each round adds one click for
    // the tool window and none for the other, which gives 2 and 0.
    for (int round = 0; round < 2; ++round) {
      tool.Show();
      other.Show();
      click(toolButton);
      click(otherButton);
      tool.Hide();
      other.Hide();
    }
    ran = true;
    form->Close();
  });
  modal.ShowModal();
  EXPECT_TRUE(ran);
  EXPECT_EQ(toolClicks, 2);
  EXPECT_EQ(otherClicks, 0);
  // Without the modal form both take clicks.
  tool.Show();
  click(toolButton);
  EXPECT_EQ(toolClicks, 3);
}
