#include "tests/common/TestEnvironment.h"

#include "platform/ui/Application.h"
#include "platform/ui/DialogScript.h"

#include <gtest/gtest.h>

// Tests of forms and everything above them: the program's application object,
// so that tests see its exception box and key routing; a box or dialog nobody
// answered fails the test.
int main(int argc, char** argv)
{
  return RunTestProgram(argc, argv, [](int& count, char** args) {
    TApplication app(count, args);
    DialogScript::SetFailureHandler([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    return RUN_ALL_TESTS();
  });
}
