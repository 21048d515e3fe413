#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

// A top-level window that holds the controls of one test, shown and active
// so that clicks, keys and focus behave as on screen.
class ControlsGallery : public ::testing::Test {
protected:
  void SetUp() override
  {
    window = std::make_unique<QWidget>();
    window->resize(640, 480);
  }
  void TearDown() override
  {
    window.reset();
  }
  void ShowWindow()
  {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  QWidget* Parent() const { return window.get(); }

  std::unique_ptr<QWidget> window;
};
