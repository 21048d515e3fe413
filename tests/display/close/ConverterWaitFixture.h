// What the converter's wait tests share: the places of the converter
// window's frame field and check panel, a jump typed into the frame field,
// and the watch on the check panel counting on.
#pragma once

#include "tests/display/close/CloseTestFixture.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRect>
#include <QThread>

#include <vector>

namespace close_tests {

class ConverterWaitFixture : public CloseWhileBusyTest {
protected:
  // Places in the converter window (the same in both editions): the frame
  // field, the "only info" box, the view's top left corner, the status
  // bar's check panel (from the bottom).
  static constexpr int kFrameFieldLeft = 407;
  static constexpr int kFrameFieldTop = 30;
  static constexpr int kOnlyInfoLeft = 240;
  static constexpr int kOnlyInfoTop = 30;
  static constexpr int kViewLeft = 265;
  static constexpr int kViewTop = 48;
  static constexpr int kCheckPanelLeft = 328;
  static constexpr int kCheckPanelWidth = 76;

  // Types a frame number (1-based) into the converter's frame field and Enter.
  void JumpTo(xcb_window_t converter, int frame)
  {
    ClickAt(converter, kFrameFieldLeft, kFrameFieldTop);
    // The field takes the focus before the keys come (the check of the file
    // keeps the program from ever sitting idle, so no idleness is waited for).
    x.Sync();
    QThread::msleep(500);
    x.Tap(XK_End);
    for (int i = 0; i < 6; ++i)
      x.Tap(XK_BackSpace);
    x.Type(QByteArray::number(frame).constData());
    x.Tap(XK_Return);
  }
  // The status bar's check panel as it shows now.
  bool CheckPanel(xcb_window_t converter, std::vector<uint32_t>& pixels)
  {
    int w = 0, h = 0;
    return x.Size(converter, w, h) && x.Pixels(converter, kCheckPanelLeft, h - 20, kCheckPanelWidth, 16, pixels);
  }
  // Whether the status bar's check panel changes within the time: the
  // window paints the check counting on.
  bool CheckPanelCounts(xcb_window_t converter, int milliseconds)
  {
    int w = 0, h = 0;
    if (!x.Size(converter, w, h))
      return false;
    const QRect panel(kCheckPanelLeft, h - 20, kCheckPanelWidth, 16);
    std::vector<uint32_t> first, now;
    if (!x.Pixels(converter, panel.x(), panel.y(), panel.width(), panel.height(), first))
      return false;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < milliseconds && Program->state() == QProcess::Running) {
      QThread::msleep(50);
      if (x.Pixels(converter, panel.x(), panel.y(), panel.width(), panel.height(), now) && now != first)
        return true;
    }
    return false;
  }
};

} // namespace close_tests
