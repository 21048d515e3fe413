// The common behaviour of controls: alignment, clicks, mouse and keys,
// silent setters, handler exceptions, scroll boxes, hints and colours.
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/XPControls.h"
#include "tests/platform/ui/ControlsGallery.h"

#include <QMouseEvent>

#include <string>
#include <vector>

namespace {

using ControlsBasics = ControlsGallery;

// Reads the position through the control's own properties, which are relative to its parent and
// are what the alignment and scrolling tests are about.
QRect Geometry(const TControl* c)
{
  return QRect(c->Left(), c->Top(), c->Width(), c->Height());
}

TEST_F(ControlsBasics, AlignedControlsStackInCreationOrder)
{
  auto* top1 = new TPanel(Parent());
  top1->SetHeight(30);
  top1->SetAlign(alTop);
  auto* top2 = new TPanel(Parent());
  top2->SetHeight(20);
  top2->SetAlign(alTop);
  auto* bottom = new TPanel(Parent());
  bottom->SetHeight(40);
  bottom->SetAlign(alBottom);
  auto* client = new TPanel(Parent());
  client->SetAlign(alClient);

  // The parent area is 640 by 480. The top panels take 30 and 20 and the bottom one 40, which
  // leaves 480 - 90 = 390 for the client panel.
  EXPECT_EQ(Geometry(top1), QRect(0, 0, 640, 30));
  EXPECT_EQ(Geometry(top2), QRect(0, 30, 640, 20));
  EXPECT_EQ(Geometry(bottom), QRect(0, 440, 640, 40));
  EXPECT_EQ(Geometry(client), QRect(0, 50, 640, 390));

  ShowWindow();
  // Resizing must lay everything out again: the bottom panel follows the lower edge to 600 - 40 =
  // 560, and the client gets 600 - 90 = 510.
  window->resize(800, 600);
  EXPECT_EQ(Geometry(bottom), QRect(0, 560, 800, 40));
  EXPECT_EQ(Geometry(client), QRect(0, 50, 800, 510));

  // A hidden control gives up its place; a taller one pushes the rest down.
  top1->Hide();
  EXPECT_EQ(Geometry(top2), QRect(0, 0, 800, 20));
  top2->SetHeight(35);
  // With top1 hidden and top2 at 35, the client starts at 35 and keeps 600 - 35 - 40 = 525.
  EXPECT_EQ(Geometry(client), QRect(0, 35, 800, 525));

  // Created after the client panel, yet it still gets its strip: alClient takes what the other
  // alignments leave, whatever the creation order. Its height runs between the top and bottom
  // panels.
  auto* left = new TPanel(Parent());
  left->SetWidth(100);
  left->SetAlign(alLeft);
  EXPECT_EQ(Geometry(left), QRect(0, 35, 100, 525));
  EXPECT_EQ(Geometry(client), QRect(100, 35, 700, 525));

  // Constraints hold against code and against alignment.
  left->Constraints()->SetMaxWidth(80);
  EXPECT_EQ(Geometry(client), QRect(80, 35, 720, 525));
  // The request for 200 is cut to the maximum of 80 set above.
  left->SetWidth(200);
  EXPECT_EQ(left->Width(), 80);
  // Raising the minimum above the current height of 40 grows the panel at once, and its top moves
  // up to 600 - 60 = 540.
  bottom->Constraints()->SetMinHeight(60);
  EXPECT_EQ(Geometry(bottom), QRect(0, 540, 800, 60));
}

TEST_F(ControlsBasics, PanelAlignsChildrenInsideBevelsAndBorder)
{
  auto* panel = new TPanel(Parent());
  panel->SetBounds(10, 10, 200, 100);
  panel->SetBorderWidth(2);
  auto* inner = new TPanel(panel);
  inner->SetAlign(alClient);
  // The outer bevel (raised by default) takes one pixel, the border two.
  EXPECT_EQ(Geometry(inner), QRect(3, 3, 194, 94));
  // Without the bevel just the border of 2 remains on each side: 200 - 4 = 196 and 100 - 4 = 96.
  // The change must realign the child without a further call.
  panel->SetBevelOuter(bvNone);
  EXPECT_EQ(Geometry(inner), QRect(2, 2, 196, 96));
  EXPECT_EQ(inner->Parent(), panel);
}

TEST_F(ControlsBasics, ClicksRunOnClick)
{
  auto* button = new TButton(Parent());
  auto* panel = new TPanel(Parent());
  auto* label = new TLabel(Parent());
  auto* image = new TImage(Parent());
  auto* check = new TXPCheckBox(Parent());
  button->SetBounds(0, 0, 80, 25);
  panel->SetBounds(0, 30, 80, 40);
  label->SetCaption(QStringLiteral("&Label"));
  label->SetBounds(0, 80, 80, 20);
  image->SetBounds(0, 110, 40, 40);
  check->SetBounds(0, 160, 80, 20);
  ShowWindow();

  std::vector<std::string> clicks;
  // One handler serves the five controls, so the log also proves that the sender passed in is the
  // control that was clicked.
  auto record = [&](TObject* sender) { clicks.push_back(sender->ClassName()); };
  for (TControl* c : std::initializer_list<TControl*>{button, panel, label, image, check})
    c->OnClick = record;

  for (TControl* c : std::initializer_list<TControl*>{button, panel, label, image, check})
    QTest::mouseClick(c->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clicks, (std::vector<std::string>{"TButton", "TPanel", "TLabel", "TImage", "TXPCheckBox"}));
  // The mouse click must also toggle the box, not just run the handler.
  EXPECT_TRUE(check->Checked());

  // A right click is no click; Click() from code is.
  clicks.clear();
  QTest::mouseClick(panel, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(clicks.empty());
  // Runs the handler without any mouse event, so the log cleared above holds this one entry.
  button->Click();
  EXPECT_EQ(clicks, (std::vector<std::string>{"TButton"}));
}

TEST_F(ControlsBasics, MouseEventsReportButtonShiftAndClientPosition)
{
  auto* box = new TPaintBox(Parent());
  box->SetBounds(20, 20, 100, 100);
  ShowWindow();

  std::vector<std::string> events;
  // The button is logged as its number; the expected log shows 1 for right and 0 for left. Shift
  // and held buttons arrive together in the shift state.
  box->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    events.push_back("down " + std::to_string(b) + (s.Contains(ssShift) ? " shift" : "") +
                     (s.Contains(ssRight) ? " right" : "") + " " + std::to_string(x) + "," + std::to_string(y));
  };
  box->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
    events.push_back(std::string("move") + (s.Contains(ssLeft) ? " left" : "") + " " + std::to_string(x) + "," +
                     std::to_string(y));
  };
  box->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
    events.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  box->OnClick = [&](TObject*) { events.push_back("click"); };

  // The right button gives down and up but no click entry, even though press and release hit the
  // same point.
  QTest::mousePress(box, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 7));
  QTest::mouseRelease(box, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 7));
  QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  // Built by hand to control both button arguments: no button caused the move, but the left one is
  // held. The handler must take its ssLeft from the held buttons.
  QMouseEvent move(QEvent::MouseMove, QPointF(12, 14), box->mapToGlobal(QPointF(12, 14)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box, &move);
  QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(12, 14));

  // The class library runs OnClick before OnMouseUp.
  EXPECT_EQ(events, (std::vector<std::string>{"down 1 shift right 5,7", "up 1 5,7", "down 0 10,10", "move left 12,14",
                                              "click", "up 0 12,14"}));
}

TEST_F(ControlsBasics, KeyPressHandlerCanSwallowOrReplaceTheKey)
{
  auto* edit = new TEdit(Parent());
  ShowWindow();
  edit->SetFocus();
  // The key comes by reference, so the handler can change it before the edit sees it. From axc, a
  // becomes b, x is set to 0 and dropped, and c passes, which leaves bc.
  edit->OnKeyPress = [](TObject*, char16_t& key) {
    if (key == u'a')
      key = u'b';
    else if (key == u'x')
      key = 0;
  };
  int deletes = 0;
  // The same protocol one step earlier: setting the virtual key to 0 stops the edit from acting on
  // it.
  edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    if (key == VK_DELETE) {
      ++deletes;
      key = 0;
    }
  };
  QTest::keyClicks(edit, QStringLiteral("axc"));
  EXPECT_EQ(edit->Text(), QStringLiteral("bc"));
  // With the cursor in front of b, a Delete that got through would leave c, so the unchanged text
  // proves the key was swallowed.
  edit->setCursorPosition(0);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->Text(), QStringLiteral("bc"));
  EXPECT_EQ(deletes, 1);
}

TEST_F(ControlsBasics, SettersFromCodeRunHandlersAsTheClassLibraryDoes)
{
  auto* check = new TCheckBox(Parent());
  auto* radio1 = new TRadioButton(Parent());
  auto* radio2 = new TRadioButton(Parent());
  auto* group = new TRadioGroup(Parent());
  auto* track = new TTrackBar(Parent());
  auto* combo = new TComboBox(Parent());
  auto* edit = new TEdit(Parent());
  auto* list = new TCheckListBox(Parent());
  group->Items()->Assign({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  combo->Items()->Assign({QStringLiteral("x"), QStringLiteral("y")});
  list->Items()->Assign({QStringLiteral("p"), QStringLiteral("q")});

  std::vector<std::string> fired;
  check->OnClick = [&](TObject*) { fired.push_back("check"); };
  radio1->OnClick = [&](TObject*) { fired.push_back("radio1"); };
  radio2->OnClick = [&](TObject*) { fired.push_back("radio2"); };
  group->OnClick = [&](TObject*) { fired.push_back("group"); };
  track->OnChange = [&](TObject*) { fired.push_back("track"); };
  combo->OnChange = [&](TObject*) { fired.push_back("combo"); };
  edit->OnChange = [&](TObject*) { fired.push_back("edit"); };
  list->OnClickCheck = [&](TObject*) { fired.push_back("list"); };

  // Setters that run the handler, as the class library does.
  check->SetChecked(true);
  // Repeats the current state on purpose. The expected log has check once, so the handler runs on
  // a change and not on the call itself.
  check->SetChecked(true);
  radio1->SetChecked(true);
  // Both radio buttons share a parent, so checking this one unchecks radio1. That loss runs no
  // handler: radio1 stands in the log once, from its own call.
  radio2->SetChecked(true);
  group->SetItemIndex(1);
  track->SetPosition(5);
  edit->SetText(QStringLiteral("t"));
  EXPECT_EQ(fired, (std::vector<std::string>{"check", "radio1", "radio2", "group", "track", "edit"}));
  EXPECT_FALSE(radio1->Checked());

  // Silent setters and the setters that never run a handler.
  fired.clear();
  check->SetCheckedSilently(false);
  // Takes the mark back from radio2, which must drop it without a handler call on either side.
  radio1->SetCheckedSilently(true);
  group->SetItemIndexSilently(2);
  track->SetPositionSilently(7);
  // The combo box and the check list have no silent variant in use here: their ordinary setters
  // already leave OnChange and OnClickCheck alone.
  combo->SetItemIndex(1);
  list->SetChecked(1, true);
  EXPECT_TRUE(fired.empty());
  EXPECT_FALSE(check->Checked());
  EXPECT_TRUE(radio1->Checked());
  EXPECT_FALSE(radio2->Checked());
  EXPECT_EQ(group->ItemIndex(), 2);
  // Looks at the button itself as well, since a silent setter could store the index and forget to
  // update what is shown.
  EXPECT_TRUE(group->Buttons(2)->isChecked());
  EXPECT_EQ(track->Position(), 7);
  EXPECT_EQ(combo->Text(), QStringLiteral("y"));
  EXPECT_TRUE(list->Checked(1));
}

TEST_F(ControlsBasics, ClickOnCheckedRadioButtonRunsNothing)
{
  auto* radio = new TRadioButton(Parent());
  radio->SetBounds(0, 0, 100, 20);
  ShowWindow();
  int clicks = 0;
  radio->OnClick = [&](TObject*) { ++clicks; };
  QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  // The first click changes the state and counts; the second finds the button already checked and
  // must not count.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(radio->Checked());
}

TEST_F(ControlsBasics, RadioGroupRunsOnClickForTheUsersChoice)
{
  auto* group = new TRadioGroup(Parent());
  group->SetBounds(0, 0, 300, 100);
  // Three items in two columns make two rows filled downwards: items 0 and 1 stand on the left and
  // item 2 on the right.
  group->SetColumns(2);
  group->Items()->Assign({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  ShowWindow();
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  QRadioButton* third = group->Buttons(2);
  // Stops the test before the pointer is used for the position and the click.
  ASSERT_NE(third, nullptr);
  // Two columns: the third item heads the second column.
  EXPECT_GT(third->x(), group->Buttons(0)->x());
  QTest::mouseClick(third, Qt::LeftButton, Qt::NoModifier, QPoint(5, third->height() / 2));
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  // Fewer items: an index past the end goes.
  group->Items()->Delete(2);
  // The chosen index was 2 and two items remain, so the choice is dropped instead of moving to a
  // neighbour.
  EXPECT_EQ(group->ItemIndex(), -1);
}

TEST_F(ControlsBasics, ExceptionOfAClickShowsTheExceptionBoxAndTheProgramGoesOn)
{
  auto* button = new TButton(Parent());
  auto* check = new TCheckBox(Parent());
  button->SetBounds(0, 0, 80, 25);
  ShowWindow();
  DialogScript script;
  // Queued before the click, because the box opens and is answered while mouseClick is still
  // running.
  script.Queue(DialogAnswer::Button(IDOK));
  int clicks = 0;
  button->OnClick = [&](TObject*) {
    // Throws on the first click and passes on the second, so one handler shows both the failure
    // and the recovery.
    if (++clicks == 1)
      throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
  };
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  // An assertion rather than an expectation, since the next line indexes the first record.
  ASSERT_EQ(script.Log().size(), 1u);
  const DialogRecord& box = script.Log()[0];
  EXPECT_EQ(box.Caption, Application->Title());
  // The box adds a full stop that the exception message does not have.
  EXPECT_EQ(box.Text, QStringLiteral("'x' is not a valid integer value."));
  EXPECT_EQ(box.Icon, int(MB_ICONERROR));
  // The button still works.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(script.Log().size(), 1u);
  EXPECT_TRUE(script.Errors().isEmpty());

  // A handler that code starts throws back to that code.
  check->OnClick = [](TObject*) { throw EConvertError(QStringLiteral("from code")); };
  // SetChecked runs the handler inside the caller's own call, so the caller can catch the
  // exception. The box is for events that come from the user, where no program code waits above
  // the handler.
  EXPECT_THROW(check->SetChecked(true), EConvertError);
}

TEST_F(ControlsBasics, ScrollBoxChildrenMeasureFromTheScrolledOrigin)
{
  auto* box = new TScrollBox(Parent());
  box->SetBounds(0, 0, 200, 150);
  // The explicit range makes the area 1000 high, far more than the cell needs, so the positions
  // below do not depend on the children.
  box->VertScrollBar()->SetRange(1000);
  box->VertScrollBar()->SetIncrement(24);
  auto* cell = new TPanel(box);
  cell->SetBounds(10, 300, 50, 50);
  EXPECT_EQ(cell->Parent(), box);

  box->VertScrollBar()->SetPosition(100);
  EXPECT_EQ(box->VertScrollBar()->Position(), 100);
  // Top is measured from the visible edge: 300 in the area less the scrolled 100 gives 200. Left
  // is untouched by vertical scrolling.
  EXPECT_EQ(cell->Top(), 200);
  EXPECT_EQ(cell->Left(), 10);

  // Placed while scrolled, the cell stays put in the scrolled area.
  cell->SetTop(50);
  // Top 50 was set at scroll position 100, which is 150 in the area, and that is what shows once
  // the box is back at 0.
  box->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(cell->Top(), 150);

  // Position stops at the range less the visible height.
  box->VertScrollBar()->SetPosition(5000);
  EXPECT_EQ(box->VertScrollBar()->Position(), 1000 - box->ClientHeight());
  // The visible height is smaller than the outer 150, so the limit above is computed from
  // ClientHeight() and not written as 850.
  EXPECT_LT(box->ClientHeight(), 150);
  EXPECT_EQ(box->VertScrollBar()->Increment(), 24);

  // Without a range of its own the horizontal bar spans the children.
  auto* wide = new TPanel(box);
  // Reaches to 500, beyond the cell's right edge at 60, so it alone decides the automatic range.
  wide->SetBounds(0, 0, 500, 10);
  EXPECT_EQ(box->HorzScrollBar()->Range(), 500);
  box->HorzScrollBar()->SetPosition(40);
  EXPECT_EQ(wide->Left(), -40);
}

TEST_F(ControlsBasics, HintsColoursAndFonts)
{
  auto* panel = new TPanel(Parent());
  panel->SetHint(QStringLiteral("Short|Long help"));
  // The part before the bar becomes the tooltip. Switching ShowHint off empties the tooltip.
  EXPECT_EQ(panel->toolTip(), QStringLiteral("Short"));
  panel->SetShowHint(false);
  EXPECT_TRUE(panel->toolTip().isEmpty());

  EXPECT_EQ(panel->Color(), clBtnFace);
  panel->SetColor(RGB(230, 230, 230));
  EXPECT_EQ(panel->Color(), RGB(230, 230, 230));
  EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(230, 230, 230));
  // A system colour keeps its symbolic value in Color() and is resolved for the palette, here to
  // the tooltip background. Storing the resolved colour would break the comparison with clInfoBk.
  panel->SetColor(clInfoBk);
  EXPECT_EQ(panel->Color(), clInfoBk);
  EXPECT_EQ(panel->palette().color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));

  auto* label = new TLabel(Parent());
  label->SetCaption(QStringLiteral("Save &as && close"));
  // A single ampersand marks a shortcut letter and disappears, while a doubled one shows as one.
  EXPECT_EQ(label->text(), QStringLiteral("Save as & close"));
  const int plainWidth = label->Width();
  // Changing the font object must reach the widget without setting the font again. The width is
  // compared with greater or equal, as bold need not be wider in every font.
  label->Font()->SetStyle(label->Font()->Style() << fsBold);
  label->Font()->SetColor(clRed);
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->font().family(), label->Font()->Name());
  EXPECT_GE(label->Width(), plainWidth);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  label->SetCursor(crHandPoint);
  EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  // A program cursor registered after a control took it reaches the control.
  constexpr TCursor crLateCursor = 4711;
  panel->SetCursor(crLateCursor);
  // An unregistered number shows the arrow for now. The panel has to remember the number itself,
  // or the image registered next could not reach it.
  EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);
  Screen->SetCursorImage(crLateCursor, QCursor(Qt::CrossCursor));
  EXPECT_EQ(panel->cursor().shape(), Qt::CrossCursor);
  EXPECT_EQ(Screen->Cursors(crLateCursor).shape(), Qt::CrossCursor);
}

TEST_F(ControlsBasics, VisibleIsTheControlsOwnFlag)
{
  auto* panel = new TPanel(Parent());
  auto* child = new TPanel(panel);
  panel->Hide();
  EXPECT_FALSE(panel->Visible());
  // Hiding the panel leaves the child's own flag alone. Showing() also needs the ancestors to be
  // visible, so it is false here and turns true once the window and the panel are shown.
  EXPECT_TRUE(child->Visible());
  EXPECT_FALSE(child->Showing());
  ShowWindow();
  panel->Show();
  EXPECT_TRUE(child->Showing());
  // A control made while its parent is on screen shows at once.
  auto* late = new TPanel(panel);
  EXPECT_TRUE(late->Showing());
  // Moved to another parent it stays where it was within the new one.
  late->SetBounds(5, 6, 20, 20);
  // Qt hides a widget when its parent changes, so the check of Showing() below proves that
  // SetParent() makes it visible again.
  late->SetParent(child);
  EXPECT_EQ(late->Parent(), child);
  EXPECT_EQ(Geometry(late), QRect(5, 6, 20, 20));
  EXPECT_TRUE(late->Showing());
}

TEST(ControlsAccel, StripAccelChars)
{
  // A lone ampersand goes, also at the very end where no letter follows, and a pair becomes one: A
  // && B gives A & B. Dropping every ampersand would fail the third case.
  const std::vector<std::pair<QString, QString>> cases{
      {QStringLiteral("&File"), QStringLiteral("File")},
      {QStringLiteral("Save &As..."), QStringLiteral("Save As...")},
      {QStringLiteral("A && B"), QStringLiteral("A & B")},
      {QStringLiteral("end&"), QStringLiteral("end")},
      {QStringLiteral("plain"), QStringLiteral("plain")},
  };
  for (const auto& [caption, shown] : cases)
    EXPECT_EQ(StripAccelChars(caption), shown) << caption.toStdString();
}

} // namespace
