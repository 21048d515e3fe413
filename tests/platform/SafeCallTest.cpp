/*
 * Checks that SafeCall stops exceptions at its boundary and passes their text to the installed
 * reporter, or to standard error when there is none. The reporter is global, so each test holds a
 * ReporterGuard.
 */
#include "platform/SafeCall.h"

#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace {

// Restores the default report (standard error) however a test ends.
struct ReporterGuard {
  ~ReporterGuard() { SetExceptionReporter(nullptr); }
};

} // namespace

TEST(SafeCall, ReportsWhatEscapesAHandlerToTheInstalledReporterAndGoesOn)
{
  ReporterGuard guard;
  QStringList reports;
  SetExceptionReporter([&](const Exception& e) { reports << e.Message(); });

  SafeCall([] { throw Exception(QStringLiteral("disk full")); });
  SafeCall([] { throw std::runtime_error("bad state"); });
  // A thrown int carries no text, so the report falls back to "Unknown exception".
  SafeCall([] { throw 42; });
  SafeCall([] { throw EAbort(QString()); });  // silent, as an abort is
  bool ran = false;
  SafeCall([&] { ran = true; });

  EXPECT_TRUE(ran);
  // Comparing the whole list also proves the order and that EAbort added no entry.
  EXPECT_EQ(reports, (QStringList{QStringLiteral("disk full"), QStringLiteral("bad state"),
                                  QStringLiteral("Unknown exception")}));
}

TEST(SafeCall, WithoutAReporterTheReportGoesToStandardError)
{
  ReporterGuard guard;
  SetExceptionReporter(nullptr);
  testing::internal::CaptureStderr();
  SafeCall([] { throw Exception(QStringLiteral("no reporter here")); });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no reporter here"), std::string::npos) << err;
}
