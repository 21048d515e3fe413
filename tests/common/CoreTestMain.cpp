#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

// Tests of the widget-free libraries: a GUI application object gives them
// fonts, the palette and an event loop for threads, and no widgets.
int main(int argc, char** argv)
{
  return RunTestProgram(argc, argv, [](int& count, char** args) {
    QGuiApplication app(count, args);
    return RUN_ALL_TESTS();
  });
}
