// Actions with the menu items and tool buttons linked to them, menus, tool
// bars and the control bar.
#include "platform/ui/ActnList.h"
#include "platform/ui/ControlsImageList.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/ToolBars.h"
#include "platform/ui/XiControls.h"
#include "tests/platform/ui/ControlsGallery.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>

#include <string>
#include <vector>

namespace {

using ControlsMenusActions = ControlsGallery;

// Builds actions, menus, tool bars and a control bar, then works them through their Qt objects and
// through simulated input to check captions, states, handlers and positions. Name turns an event's
// sender into text, so handlers can append to a log that is compared in one go for both sender and
// order. It reads the caption at the time of the call, so a rename shows up in later entries, and
// a null sender gives "null". Tests that send clicks or keys through QTest call ShowWindow first,
// while a QAction can be triggered without it.
std::string Name(TObject* o)
{
  if (auto* item = dynamic_cast<TMenuItem*>(o))
    return "item:" + item->Caption().toStdString();
  if (auto* action = dynamic_cast<TAction*>(o))
    return "action:" + action->Caption().toStdString();
  return o ? o->ClassName() : "null";
}

TEST_F(ControlsMenusActions, LinkedItemsAndButtonsFollowTheAction)
{
  auto* actions = new TActionList(Parent());
  auto* save = new TAction(actions);
  save->SetCaption(QStringLiteral("&Save"));
  save->SetHint(QStringLiteral("Save the project"));
  save->SetShortCut(TextToShortCut(QStringLiteral("Ctrl+S")));
  std::vector<std::string> executed;
  save->OnExecute = [&](TObject* sender) { executed.push_back(Name(sender)); };

  TMainMenu menu(Parent());
  auto* file = new TMenuItem(Parent());
  file->SetCaption(QStringLiteral("&File"));
  menu.Items()->Add(file);
  auto* item = new TMenuItem(Parent());
  item->SetAction(save);
  file->Add(item);

  auto* bar = new TToolBar(Parent());
  auto* button = new TToolButton(bar);
  // A check button, so that its Down state can be compared with the action's Checked state.
  button->SetStyle(tbsCheck);
  button->SetAction(save);
  ASSERT_EQ(actions->ActionCount(), 1);
  EXPECT_EQ(actions->Actions(0), save);

  EXPECT_EQ(item->Caption(), QStringLiteral("&Save"));
  // Qt menus show the text after a tab as the key column. The keys are added only to the QAction's
  // text; Caption stays "&Save".
  EXPECT_EQ(item->QtAction()->text(), QStringLiteral("&Save\tCtrl+S"));
  EXPECT_EQ(button->toolTip(), QStringLiteral("Save the project"));

  save->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  EXPECT_FALSE(item->QtAction()->isEnabled());
  EXPECT_FALSE(button->Enabled());
  // A disabled action refuses to run and adds nothing to executed, so the list compared further
  // down holds only the two later runs.
  EXPECT_FALSE(save->Execute());
  save->SetEnabled(true);
  save->SetChecked(true);
  EXPECT_TRUE(item->Checked());
  EXPECT_TRUE(button->Down());
  save->SetCaption(QStringLiteral("Save &project"));
  EXPECT_EQ(item->Caption(), QStringLiteral("Save &project"));
  save->SetVisible(false);
  EXPECT_FALSE(item->QtAction()->isVisible());
  EXPECT_FALSE(button->Visible());
  save->SetVisible(true);

  // Choosing the item or the button runs the action with itself as Sender.
  item->QtAction()->trigger();
  ShowWindow();
  button->click();
  // Both entries name the action, not the item or the button that was chosen, and they carry its
  // new caption because the rename came before.
  EXPECT_EQ(executed, (std::vector<std::string>{"action:Save &project", "action:Save &project"}));

  // The short cut works in the window while the action is enabled.
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  // The third run comes from the keys. The same keys with the action disabled leave the count at
  // 3.
  EXPECT_EQ(executed.size(), 3u);
  save->SetEnabled(false);
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(executed.size(), 3u);

  // An action freed first leaves its clients unlinked.
  delete save;
  // The item and the button outlive the action here, so a pointer kept in them would dangle. The
  // action list drops its entry too, from 1 to 0.
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(button->Action(), nullptr);
  EXPECT_EQ(actions->ActionCount(), 0);
}

TEST_F(ControlsMenusActions, ItemCaptionedOnItsOwnKeepsItsCaption)
{
  auto* actions = new TActionList(Parent());
  auto* fly = new TAction(actions);
  fly->SetCaption(QStringLiteral("Flying text..."));
  TPopupMenu menu(Parent());
  auto* own = new TMenuItem(Parent());
  menu.Items()->Add(own);
  own->SetAction(fly);
  // Must come after SetAction, because linking takes over the action's caption and would replace
  // one set before it.
  own->SetCaption(QStringLiteral("Text along a path..."));
  auto* follower = new TMenuItem(Parent());
  menu.Items()->Add(follower);
  follower->SetAction(fly);

  // State changes and renames of the action leave the own caption alone.
  fly->SetEnabled(false);
  fly->SetCaption(QStringLiteral("Flying text 2..."));
  EXPECT_EQ(own->Caption(), QStringLiteral("Text along a path..."));
  // Only the caption has gone its own way; the enabled state still follows the action.
  EXPECT_FALSE(own->Enabled());
  EXPECT_EQ(follower->Caption(), QStringLiteral("Flying text 2..."));
  // Linking anew takes the action's caption again.
  own->SetAction(nullptr);
  // The new link ends the item's own caption, so the next rename, to "Flying text 3...", reaches
  // it as well.
  own->SetAction(fly);
  EXPECT_EQ(own->Caption(), QStringLiteral("Flying text 2..."));
  fly->SetCaption(QStringLiteral("Flying text 3..."));
  EXPECT_EQ(own->Caption(), QStringLiteral("Flying text 3..."));
}

TEST_F(ControlsMenusActions, MainMenuOfAFormSitsAboveItsClientArea)
{
  TForm form;
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  auto* menu = new TMainMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption(QStringLiteral("&File"));
  menu->Items()->Add(file);
  auto* close = new TMenuItem(&form);
  close->SetCaption(QStringLiteral("&Close"));
  int clicks = 0;
  close->OnClick = [&](TObject*) { ++clicks; };
  file->Add(close);

  auto* frame = qobject_cast<QMainWindow*>(form.FrameWindow());
  // The cast gives null if the form's frame is not a QMainWindow, and the test must stop before
  // using it.
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->menuBar(), menu->MenuBar());
  form.Show();
  // Sizes and positions are compared only once the frame is on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  // The window grew by the bar; the client area kept its size below it.
  EXPECT_EQ(form.ClientWidth(), 300);
  EXPECT_EQ(form.ClientHeight(), 200);
  // With a bar 22 pixels high, for example, the form must be at least 222 high, since the 200 of
  // the client area are not shared with the bar.
  EXPECT_GE(form.Height(), 200 + menu->MenuBar()->height());
  // Compares both in the frame's coordinates. QRect::bottom is the last row inside the bar: 21 for
  // a bar 22 high at the top.
  EXPECT_GE(form.mapTo(frame, QPoint(0, 0)).y(), menu->MenuBar()->geometry().bottom());
  EXPECT_EQ(menu->MenuBar()->actions().size(), 1);
  close->QtAction()->trigger();
  EXPECT_EQ(clicks, 1);
  form.Hide();
}

TEST_F(ControlsMenusActions, MenuItemsRunOnClickAndSubMenusRunItWhenOpened)
{
  QMainWindow main;
  TMainMenu menu(&main);
  // QMainWindow::menuBar creates an empty bar when it has none, so a test for null would prove
  // nothing. Comparing the pointers shows that the window uses this menu's bar.
  EXPECT_EQ(main.menuBar(), menu.MenuBar());
  std::vector<std::string> clicks;
  auto record = [&](TObject* sender) { clicks.push_back(Name(sender)); };

  auto* file = new TMenuItem(&main);
  file->SetCaption(QStringLiteral("&File"));
  menu.Items()->Add(file);
  auto* reopen = new TMenuItem(&main);
  reopen->SetCaption(QStringLiteral("Reopen"));
  reopen->OnClick = record;
  for (int i = 0; i < 3; ++i) {
    auto* recent = new TMenuItem(&main);
    // arg replaces both markers with the same number, which gives "&1 file1", "&2 file2" and "&3
    // file3".
    recent->SetCaption(QStringLiteral("&%1 file%1").arg(i + 1));
    recent->SetTag(i);
    recent->OnClick = record;
    reopen->Add(recent);
  }
  file->Add(NewLine(&main));
  file->Add(reopen);
  EXPECT_TRUE(file->Items(0)->IsLine());
  EXPECT_TRUE(file->Items(0)->QtAction()->isSeparator());
  EXPECT_EQ(reopen->MenuIndex(), 1);
  // Find ignores case: "reopen" finds "Reopen".
  EXPECT_EQ(file->Find(QStringLiteral("reopen")), reopen);

  // Opening the sub-menu runs its OnClick; one handler tells its items apart.
  reopen->QtMenu()->popup(QPoint(0, 0));
  reopen->Items(1)->QtAction()->trigger();
  reopen->QtMenu()->hide();
  // The sub-menu's own entry comes first, since it was opened before an item was chosen. Index 1
  // is the second item, "&2 file2".
  EXPECT_EQ(clicks, (std::vector<std::string>{"item:Reopen", "item:&2 file2"}));

  // Items move, leave and are freed.
  reopen->Items(2)->SetMenuIndex(0);
  // The last item moved to the front, so the order is now 3, 1, 2. The Qt menu must have moved its
  // action along.
  EXPECT_EQ(reopen->Items(0)->Caption(), QStringLiteral("&3 file3"));
  EXPECT_EQ(reopen->QtMenu()->actions().first(), reopen->Items(0)->QtAction());
  TMenuItem* taken = reopen->Items(1);
  // Takes the item out of the menu without freeing it. Its menu parent becomes null while its
  // QObject parent stays the window, so the same item can be inserted again.
  reopen->Delete(1);
  EXPECT_EQ(reopen->Count(), 2);
  EXPECT_EQ(taken->Parent(), nullptr);
  EXPECT_EQ(taken->parent(), &main);
  reopen->Insert(0, taken);
  // Back at the front, the order is 1, 3, 2.
  EXPECT_EQ(reopen->Items(0), taken);
  reopen->Clear();
  EXPECT_EQ(reopen->Count(), 0);
}

TEST_F(ControlsMenusActions, CheckedAndRadioItems)
{
  TPopupMenu popup(Parent());
  std::vector<TMenuItem*> items;
  for (int i = 0; i < 3; ++i) {
    auto* item = new TMenuItem(Parent());
    item->SetCaption(QStringLiteral("style %1").arg(i));
    item->SetRadioItem(true);
    // Radio items of one menu with the same group index exclude each other, so checking item 2
    // below unchecks item 0.
    item->SetGroupIndex(1);
    popup.Items()->Add(item);
    items.push_back(item);
  }
  auto* toggle = new TMenuItem(Parent());
  toggle->SetCaption(QStringLiteral("toggle"));
  toggle->SetAutoCheck(true);
  popup.Items()->Add(toggle);

  items[0]->SetChecked(true);
  items[2]->SetChecked(true);
  EXPECT_FALSE(items[0]->Checked());
  EXPECT_TRUE(items[2]->Checked());
  // Without AutoCheck, choosing an item leaves Checked to its handler.
  items[1]->QtAction()->trigger();
  EXPECT_FALSE(items[1]->Checked());
  // Qt flips a checkable action when it is triggered, so the QAction is checked as well as the
  // item: both must still show the old state, with item 2 marked.
  EXPECT_FALSE(items[1]->QtAction()->isChecked());
  EXPECT_TRUE(items[2]->QtAction()->isChecked());
  toggle->QtAction()->trigger();
  // With AutoCheck each choice flips the state: on after the first, off after the second.
  EXPECT_TRUE(toggle->Checked());
  toggle->QtAction()->trigger();
  EXPECT_FALSE(toggle->Checked());
}

TEST_F(ControlsMenusActions, PopupMenuShowsOnRightClickAndRunsOnPopup)
{
  auto* panel = new TPanel(Parent());
  panel->SetBounds(0, 0, 100, 100);
  TPopupMenu popup(Parent());
  auto* item = new TMenuItem(Parent());
  item->SetCaption(QStringLiteral("Copy"));
  popup.Items()->Add(item);
  int popups = 0;
  popup.OnPopup = [&](TObject*) { ++popups; };
  panel->SetPopupMenu(&popup);
  ShowWindow();

  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), panel->mapToGlobal(QPoint(10, 10)));
  // sendEvent delivers the event before it returns, so the counter and the menu can be checked at
  // once.
  QApplication::sendEvent(panel, &menuEvent);
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(popup.QtMenu()->isVisible());
  // Tells a handler shared by several controls which one was clicked.
  EXPECT_EQ(popup.PopupComponent(), panel);
  // An open popup holds the mouse and keyboard, so it is closed before the next step.
  popup.QtMenu()->hide();

  popup.SetAutoPopup(false);
  QApplication::sendEvent(panel, &menuEvent);
  // Without AutoPopup the same event opens nothing. Popup called from code still runs OnPopup,
  // which brings the count to 2.
  EXPECT_EQ(popups, 1);
  popup.Popup(5, 5);
  EXPECT_EQ(popups, 2);
  popup.QtMenu()->hide();
}

TEST_F(ControlsMenusActions, GroupedCheckButtonsAreExclusive)
{
  auto* bar = new TToolBar(Parent());
  bar->SetBounds(0, 0, 200, 22);
  std::vector<TToolButton*> group;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TToolButton(bar);
    b->SetStyle(tbsCheck);
    b->SetGrouped(true);
    group.push_back(b);
  }
  auto* separator = new TToolButton(bar);
  separator->SetStyle(tbsSeparator);
  auto* lone = new TToolButton(bar);
  lone->SetStyle(tbsCheck);
  // Grouped like the first three, but behind the separator, so it forms a group by itself.
  lone->SetGrouped(true);
  ShowWindow();

  group[0]->SetDown(true);
  QTest::mouseClick(group[2], Qt::LeftButton);
  // Group members release each other: the click on button 2 brings up button 0, though that one
  // was put down by code.
  EXPECT_FALSE(group[0]->Down());
  EXPECT_TRUE(group[2]->Down());
  // A down button of a group stays down when clicked again.
  QTest::mouseClick(group[2], Qt::LeftButton);
  EXPECT_TRUE(group[2]->Down());
  // The separator ends the group.
  QTest::mouseClick(lone, Qt::LeftButton);
  EXPECT_TRUE(lone->Down());
  EXPECT_TRUE(group[2]->Down());
  // With AllowAllUp it comes up.
  group[2]->SetAllowAllUp(true);
  QTest::mouseClick(group[2], Qt::LeftButton);
  EXPECT_FALSE(group[2]->Down());

  // Buttons stand side by side in their order.
  EXPECT_EQ(bar->ButtonCount(), 5);
  EXPECT_EQ(group[1]->Left(), 23);
  // Three buttons of 23 pixels and a separator of 8 put it at 77. The separator also counts as a
  // button, which makes this index 4.
  EXPECT_EQ(lone->Left(), 3 * 23 + 8);
  EXPECT_EQ(lone->Index(), 4);
}

TEST_F(ControlsMenusActions, ToolButtonClickHandlersAndLocalMouseCoordinates)
{
  auto* bar = new TToolBar(Parent());
  bar->SetBounds(50, 40, 200, 22);
  // Only takes up the first 23 pixels, so that the button under test does not start at the bar's
  // left edge.
  new TToolButton(bar);
  auto* second = new TToolButton(bar);
  TPopupMenu drop(Parent());
  auto* entry = new TMenuItem(Parent());
  entry->SetCaption(QStringLiteral("as GIF"));
  drop.Items()->Add(entry);
  second->SetStyle(tbsDropDown);
  second->SetDropdownMenu(&drop);
  TImageList images(nullptr, 16, 16);
  images.Add(QPixmap(16, 16));
  bar->SetImages(&images);
  second->SetImageIndex(0);
  ShowWindow();

  std::vector<std::string> log;
  second->OnClick = [&](TObject*) { log.push_back("a"); };
  // The point lies in the button proper, away from the 13 pixels that the drop-down style adds to
  // the width. A click on that part is for the menu.
  QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  second->OnClick = [&](TObject*) { log.push_back("b"); };
  QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  second->OnClick = nullptr;
  QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  // Each assignment replaces the handler before it, so the second click logs only "b", and the
  // third, with no handler, logs nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(second->Width(), 23 + 13);
  EXPECT_EQ(second->menu(), drop.QtMenu());
  EXPECT_FALSE(second->icon().isNull());

  int x = -1, y = -1;
  second->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int mx, int my) {
    x = mx;
    y = my;
  };
  QTest::mouseClick(second, Qt::LeftButton, Qt::NoModifier, QPoint(6, 9));
  // The bar at 50 and the button at 23 make the systems differ: x 6 in the button is 29 in the bar
  // and 79 in the window. Only button coordinates pass.
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 9);
  EXPECT_EQ(second->Left(), 23);
}

// Qt runs neither of two enabled actions with the same keys ("Ambiguous
// shortcut overload"); the main menu's item owns a short cut it shares
// with a drop-down's item, whichever was given it first.
TEST_F(ControlsMenusActions, MainMenuItemOwnsAShortCutItSharesWithADropDown)
{
  // Static, because the message handler must be a plain function pointer and its lambda can
  // therefore capture nothing. It is cleared since it would keep its lines if the test ran again
  // in the same process.
  static QStringList messages;
  messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    messages << m;
  });
  TPopupMenu drop(Parent());
  auto* dropAvi = new TMenuItem(Parent());
  dropAvi->SetCaption(QStringLiteral("Test AVI"));
  drop.Items()->Add(dropAvi);
  // The AVI items get their keys after joining their menu and the GIF items before, in both menus,
  // so ownership is tested for either order.
  dropAvi->SetShortCut(static_cast<TShortCut>(scCtrl | scAlt | 'R'));
  auto* dropGif = new TMenuItem(Parent());
  dropGif->SetCaption(QStringLiteral("Test GIF"));
  dropGif->SetShortCut(static_cast<TShortCut>(scCtrl | 'M'));
  drop.Items()->Add(dropGif);
  auto* bar = new TToolBar(Parent());
  auto* run = new TToolButton(bar);
  run->SetStyle(tbsDropDown);
  run->SetDropdownMenu(&drop);

  TMainMenu menu(Parent());
  auto* test = new TMenuItem(Parent());
  test->SetCaption(QStringLiteral("Test"));
  menu.Items()->Add(test);
  auto* runAvi = new TMenuItem(Parent());
  runAvi->SetCaption(QStringLiteral("Run AVI"));
  test->Add(runAvi);
  runAvi->SetShortCut(static_cast<TShortCut>(scCtrl | scAlt | 'R'));
  auto* runGif = new TMenuItem(Parent());
  runGif->SetShortCut(static_cast<TShortCut>(scCtrl | 'M'));
  runGif->SetCaption(QStringLiteral("Run GIF"));
  test->Add(runGif);
  std::vector<std::string> log;
  for (TMenuItem* item : {dropAvi, dropGif, runAvi, runGif})
    item->OnClick = [&](TObject* sender) { log.push_back(Name(sender)); };
  ShowWindow();

  QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
  // Each key press runs exactly one item, the main menu's, although the drop-down's items had the
  // keys first.
  EXPECT_EQ(log, (std::vector<std::string>{"item:Run AVI", "item:Run GIF"}));
  // The drop-down still shows its keys.
  EXPECT_TRUE(dropAvi->QtAction()->text().endsWith(QStringLiteral("\tCtrl+Alt+R")));
  // Once the main menu gives the keys up, the drop-down's item takes them.
  runGif->SetShortCut(0);
  log.clear();
  QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier);
  EXPECT_EQ(log, (std::vector<std::string>{"item:Test GIF"}));
  // The message handler is shared by the whole process, so the former one goes back before the
  // test ends.
  qInstallMessageHandler(previous);
  EXPECT_FALSE(messages.join(u'\n').contains(QStringLiteral("Ambiguous"))) << messages.join(u'\n').toStdString();
}

TEST_F(ControlsMenusActions, SeparatorsHaveNoText)
{
  TPopupMenu popup(Parent());
  auto* item = new TMenuItem(Parent());
  item->SetCaption(QStringLiteral("Open"));
  popup.Items()->Add(item);
  auto* line = NewLine(Parent());
  popup.Items()->Add(line);
  EXPECT_TRUE(line->IsLine());
  EXPECT_TRUE(line->QtAction()->isSeparator());
  // Some Qt styles draw a separator's text as a heading, so the line must have none.
  EXPECT_TRUE(line->QtAction()->text().isEmpty());
  EXPECT_FALSE(item->QtAction()->isSeparator());
}

TEST_F(ControlsMenusActions, ControlBarBandsSitOnRows)
{
  auto* controlBar = new TControlBar(Parent());
  controlBar->SetAlign(alTop);
  controlBar->SetAutoSize(true);
  auto* a = new TToolBar(controlBar);
  auto* b = new TToolBar(controlBar);
  auto* c = new TToolBar(controlBar);
  // The rows lie 26 pixels apart, 22 for a bar and 4 around it, which gives tops of 2, 28 and 54.
  // The control bar's height is 26 for each row plus 1: 53 for two rows.
  a->SetBounds(11, 2, 140, 22);
  b->SetBounds(170, 2, 58, 22);
  c->SetBounds(11, 28, 92, 22);
  EXPECT_EQ(QRect(b->Left(), b->Top(), b->Width(), b->Height()), QRect(170, 2, 58, 22));
  EXPECT_EQ(c->Top(), 28);
  EXPECT_EQ(controlBar->Height(), 53);

  // Tops snap to their row; a hidden row no longer counts.
  c->SetTop(33);
  // The nearest row wins: 33 is 5 away from 28 and 21 away from 54, while 50 is only 4 away from
  // 54.
  EXPECT_EQ(c->Top(), 28);
  c->SetTop(50);
  EXPECT_EQ(c->Top(), 54);
  // The lowest visible band sets the height. The middle row is empty but still counts, so three
  // rows give 79.
  EXPECT_EQ(controlBar->Height(), 79);
  c->Hide();
  c->SetTop(28);
  EXPECT_EQ(controlBar->Height(), 27);
  c->Show();
  EXPECT_EQ(controlBar->Height(), 53);

  // The user drags b by its grabber onto the second row, over c: c moves right.
  ShowWindow();
  // The grabber is left of the band, so a point 5 pixels before b's left edge takes hold of b.
  const QPoint grab(b->Left() - 5, b->Top() + 5);
  EXPECT_EQ(controlBar->BandAtGrabber(grab.x(), grab.y()), b);
  QTest::mousePress(controlBar, Qt::LeftButton, Qt::NoModifier, grab);
  // QTest::mouseMove has no argument for buttons, so the move is built by hand with the left
  // button held, as in a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(-150, 27)), controlBar->mapToGlobal(QPointF(grab)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(controlBar, &move);
  QTest::mouseRelease(controlBar, Qt::LeftButton, Qt::NoModifier, grab + QPoint(-150, 27));
  // 170 less 150 is 20. The top would be 2 plus 27, or 29, and snaps to 28.
  EXPECT_EQ(b->Left(), 20);
  EXPECT_EQ(b->Top(), 28);
  // c began at 11, under b's new place from 20 to 78, so it moves to just after b with room left
  // for its own grabber.
  EXPECT_EQ(c->Left(), 20 + 58 + TControlBar::GrabberWidth);
  EXPECT_EQ(c->Top(), 28);
  EXPECT_EQ(a->Top(), 2);
}

TEST(ControlsShortCuts, TextAndShortCutsRoundTrip)
{
  const std::vector<std::pair<const char*, TShortCut>> cases{
      {"Ctrl+S", static_cast<TShortCut>(scCtrl | 'S')},
      {"Ctrl+Alt+P", static_cast<TShortCut>(scCtrl | scAlt | 'P')},
      {"Shift+F5", static_cast<TShortCut>(scShift | (VK_F1 + 4))},
      {"Del", VK_DELETE},
      {"Ctrl+G", static_cast<TShortCut>(scCtrl | 'G')},
  };
  for (const auto& [text, shortCut] : cases) {
    // Each pair is checked in both directions, so the text must be exactly the form that
    // ShortCutToText writes, such as "Del" for the delete key.
    EXPECT_EQ(TextToShortCut(QString::fromLatin1(text)), shortCut) << text;
    EXPECT_EQ(ShortCutToText(shortCut), QString::fromLatin1(text));
  }
  EXPECT_EQ(TextToShortCut(QStringLiteral("ctrl+s")), static_cast<TShortCut>(scCtrl | 'S'));
  // A modifier without a key, like an unknown modifier, gives 0, the value for no short cut.
  EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+")), 0);
  EXPECT_EQ(TextToShortCut(QStringLiteral("Hyper+Q")), 0);
  EXPECT_EQ(ShortCutToKeySequence(TextToShortCut(QStringLiteral("Ctrl+Alt+P"))),
            QKeySequence(QStringLiteral("Ctrl+Alt+P")));
}

} // namespace

TEST_F(ControlsMenusActions, AWrappingBarStartsANewRowWhereTheNextButtonWouldPassItsEdge)
{
  auto* bar = new TToolBar(Parent());
  bar->SetButtonWidth(33);
  bar->SetButtonHeight(31);
  bar->SetBounds(0, 0, 70, 200);
  std::vector<TToolButton*> buttons;
  for (int i = 0; i < 5; ++i)
    buttons.push_back(new TToolButton(bar));
  // Without wrapping they stand in one row, past the edge.
  EXPECT_EQ(buttons[4]->Left(), 4 * 33);
  EXPECT_EQ(buttons[4]->Top(), 0);
  bar->SetWrapable(true);
  // Two buttons of 33 take 66 of the 70 pixels and a third would end at 99, so each row holds two
  // and the rows are 31 apart.
  const std::pair<int, int> places[] = {{0, 0}, {33, 0}, {0, 31}, {33, 31}, {0, 62}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(buttons[i]->Left(), places[i].first) << i;
    EXPECT_EQ(buttons[i]->Top(), places[i].second) << i;
  }
  // One button wide: a column; a hidden button takes no place.
  bar->SetWidth(33);
  buttons[1]->SetVisible(false);
  EXPECT_EQ(buttons[2]->Top(), 31);
  // With button 1 hidden, buttons 0, 2, 3 and 4 stand at 0, 31, 62 and 93.
  EXPECT_EQ(buttons[4]->Top(), 93);
  EXPECT_EQ(buttons[4]->Left(), 0);
}

TEST_F(ControlsMenusActions, ABarPlacesItsOtherControlsInTurnWithTheButtons)
{
  auto* bar = new TToolBar(Parent());
  bar->SetBounds(0, 0, 600, 26);
  auto* first = new TToolButton(bar);
  auto* box = new TCheckBox(bar);
  box->SetCaption(QStringLiteral("only info"));
  box->SetBounds(0, 0, 100, 17);
  auto* panel = new TPanel(bar);
  panel->SetBounds(0, 0, 150, 22);
  auto* last = new TToolButton(bar);
  // In the order they were made, each at its own width, centred on the row.
  EXPECT_EQ(first->Left(), 0);
  EXPECT_EQ(box->Left(), 23);
  EXPECT_EQ(box->Width(), 100);
  // Centred on the row's 22 pixels, not on the bar's 26: half of 22 less 17 is 2.5, cut to 2.
  EXPECT_EQ(box->Top(), 2);
  EXPECT_EQ(panel->Left(), 123);
  EXPECT_EQ(panel->Top(), 0);
  // 23 for the button, 100 for the box and 150 for the panel.
  EXPECT_EQ(last->Left(), 273);
  // A control that grows or hides moves the ones after it.
  box->SetWidth(120);
  EXPECT_EQ(panel->Left(), 143);
  panel->SetVisible(false);
  // The hidden panel gives up its 150 pixels, so the button takes the panel's place at 23 plus
  // 120.
  EXPECT_EQ(last->Left(), 143);
}
