/*
 * Checks how numbered messages travel to a form's Dispatch and what happens to exceptions that
 * escape from handlers. Posted messages wait for the event loop, while sent ones return the
 * handler's result; both may come from a worker thread. TMessageForm logs what it handles, and the
 * tests compare that log after pumping events. In the exception tests a DialogScript answers the
 * error boxes, so its answers are queued before the events that raise them.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/Timer.h"
#include "tests/platform/ui/GuiTestSupport.h"

#include <QPushButton>

#include <string>
#include <thread>

namespace {

constexpr UINT WM_FIRST = WM_APP + 1;
constexpr UINT WM_SECOND = WM_APP + 2;
constexpr UINT WM_ASK = WM_APP + 1004;
constexpr UINT WM_FAIL = WM_APP + 7;
constexpr UINT WM_QUIET_FAIL = WM_APP + 8;

// A form with a message map that logs what it handles.
class TMessageForm : public TForm {
public:
  TMessageForm() : TForm(nullptr) {}

  // Messages without a case here go on to TForm::Dispatch and leave no entry in the log.
  void Dispatch(TMessage& message) override
  {
    switch (message.Msg) {
    case WM_FIRST:
      Log.push_back("first " + std::to_string(message.WParam));
      // Posting from inside a handler must not run the new message on the spot, so "first done"
      // has to be logged before this message's "second".
      PostMessage(Handle(), WM_SECOND, 0, 0);
      Log.push_back("first done");
      break;
    case WM_SECOND: Log.push_back("second"); break;
    case WM_ASK:
      Log.push_back("ask " + std::to_string(message.LParam));
      // Kept so that a test can prove on which thread the handler ran.
      Threads.push_back(std::this_thread::get_id());
      message.Result = message.LParam * 2;
      break;
    case WM_FAIL: throw EFCreateError(QStringLiteral("Cannot create file /x/y.avi"));
    // Abort leaves by throwing, so control does not fall through to the default case.
    case WM_QUIET_FAIL: Abort();
    default: TForm::Dispatch(message);
    }
  }

  std::vector<std::string> Log;
  std::vector<std::thread::id> Threads;
};

} // namespace

TEST(GuiMessages, PrivateMessagesKeepTheirNumbersAsEventTypes)
{
  // WM_APP is 32768, so WM_APP + 1000 gives event type 33768 with its number unchanged. That lies
  // within Qt's range for user events, 1000 to 65535.
  EXPECT_EQ(MessageEventType(WM_APP + 1000), QEvent::Type(33768));
  EXPECT_NE(MessageEventType(WM_APP + 1), MessageEventType(WM_APP + 1000));
  // Numbers below the private range share one registered type.
  EXPECT_EQ(MessageEventType(786), MessageEventType(0x10));
  EXPECT_GE(int(MessageEventType(786)), int(QEvent::User));
}

TEST(GuiMessages, PostedMessageIsHandledAfterTheCurrentHandlerInOrder)
{
  TMessageForm form;
  PostMessage(form.Handle(), WM_FIRST, 7, 0);
  PostMessage(form.Handle(), WM_APP + 99, 0, 0);  // unknown: the default handler
  PostMessage(form.Handle(), WM_SECOND, 0, 0);
  EXPECT_TRUE(form.Log.empty());
  // Four entries are expected from three posts: WM_FIRST logs two and posts one more WM_SECOND
  // behind those already queued, the unknown message logs none, and each WM_SECOND logs one.
  ASSERT_TRUE(PumpEventsUntil([&] { return form.Log.size() == 4; }));
  EXPECT_EQ(form.Log, (std::vector<std::string>{"first 7", "first done", "second", "second"}));
}

TEST(GuiMessages, SentMessageIsHandledAtOnceAndGivesItsResult)
{
  TMessageForm form;
  EXPECT_EQ(SendMessage(form.Handle(), WM_ASK, 0, 21), 42);
  EXPECT_EQ(form.Perform(WM_ASK, 0, 5), 10);
  // A message that no handler knows gives the result 0.
  EXPECT_EQ(form.Perform(WM_APP + 99, 0, 5), 0);
  EXPECT_EQ(form.Log, (std::vector<std::string>{"ask 21", "ask 5"}));
}

TEST(GuiMessages, WorkerThreadsPostAndSendToTheGuiThread)
{
  TMessageForm form;
  LRESULT sent = 0;
  // SendMessage makes the worker wait until the GUI thread has handled the message. The main
  // thread therefore has to pump events before it joins; joining first would leave each waiting
  // for the other.
  std::thread worker([&] {
    PostMessage(form.Handle(), WM_SECOND, 0, 0);
    sent = SendMessage(form.Handle(), WM_ASK, 0, 4);
  });
  ASSERT_TRUE(PumpEventsUntil([&] { return form.Log.size() == 2; }));
  worker.join();
  // Read only after the join, so the worker has finished writing it: 4 * 2 = 8.
  EXPECT_EQ(sent, 8);
  EXPECT_EQ(form.Log, (std::vector<std::string>{"second", "ask 4"}));
  ASSERT_EQ(form.Threads.size(), 1u);
  EXPECT_EQ(form.Threads[0], std::this_thread::get_id());
}

TEST(GuiExceptions, ExceptionLeavingAHandlerIsShownAndTheProgramGoesOn)
{
  Application->SetTitle(QStringLiteral("Velto"));
  TMessageForm form;
  DialogScript script;
  // One answer is enough for two failing messages, because the second fails with an EAbort and
  // must show no box.
  script.Queue(DialogAnswer::Button(IDOK));
  PostMessage(form.Handle(), WM_FAIL, 0, 0);
  PostMessage(form.Handle(), WM_QUIET_FAIL, 0, 0);  // EAbort: no box
  PostMessage(form.Handle(), WM_SECOND, 0, 0);
  // WM_SECOND was posted last, so its entry shows that the loop got past both failures and kept
  // delivering.
  ASSERT_TRUE(PumpEventsUntil([&] { return !form.Log.empty(); }));
  EXPECT_EQ(form.Log, (std::vector<std::string>{"second"}));
  ASSERT_EQ(script.Log().size(), 1u);
  const DialogRecord& box = script.Log()[0];
  EXPECT_EQ(box.Caption, QStringLiteral("Velto"));
  EXPECT_EQ(box.Text, QStringLiteral("Cannot create file /x/y.avi."));
  EXPECT_EQ(box.Icon, int(MB_ICONERROR));
  EXPECT_EQ(box.Buttons, QStringList{QStringLiteral("OK")});
  // A sent message's handler fails the same way; the caller gets 0.
  script.Queue(DialogAnswer::Button(IDOK));
  EXPECT_EQ(SendMessage(form.Handle(), WM_FAIL, 0, 0), 0);
  EXPECT_EQ(script.Log().size(), 2u);
  EXPECT_TRUE(script.Errors().isEmpty());
}

TEST(GuiExceptions, ExceptionsFromUnwrappedSlotsAndTimersAreShownToo)
{
  DialogScript script;
  script.Queue(DialogAnswer::Button(IDOK)).Queue(DialogAnswer::Button(IDOK));
  // A plain Qt connection, not wrapped by the code that made it.
  QPushButton button;
  QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("plain failure"); });
  // The click is queued so that the exception leaves the slot inside the event loop and does not
  // unwind through the test body.
  QMetaObject::invokeMethod(&button, [&] { button.click(); }, Qt::QueuedConnection);
  ASSERT_TRUE(PumpEventsUntil([&] { return script.Log().size() == 1; }));
  EXPECT_EQ(script.Log()[0].Text, QStringLiteral("plain failure."));

  TTimer timer;
  int ticks = 0;
  timer.SetInterval(1);
  timer.OnTimer = [&](TObject*) {
    // Only the first tick throws. Waiting for three ticks shows that the timer keeps running after
    // its handler has failed.
    if (++ticks == 1)
      throw EConvertError(QStringLiteral("'abc' is not a valid integer value"));
  };
  ASSERT_TRUE(PumpEventsUntil([&] { return ticks >= 3; }));
  timer.SetEnabled(false);
  ASSERT_EQ(script.Log().size(), 2u);
  EXPECT_EQ(script.Log()[1].Text, QStringLiteral("'abc' is not a valid integer value."));
}

TEST(GuiExceptions, BoxTextGetsAFinalPeriodUnlessItEndsInPunctuation)
{
  // A closing bracket counts as an ending just like a period or an exclamation mark, but a slash
  // does not, so "path/" becomes "path/.". Empty text stays empty and does not turn into a lone
  // period.
  const std::pair<const char*, const char*> cases[] = {
      {"Out of memory", "Out of memory."}, {"Done.", "Done."}, {"Stop!", "Stop!"},
      {"", ""},                            {"(x)", "(x)"},   {"path/", "path/."}};
  for (const auto& [in, out] : cases)
    EXPECT_EQ(ExceptionBoxText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
