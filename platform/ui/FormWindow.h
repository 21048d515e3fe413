#pragma once

#include <QMainWindow>

class TForm;

// The top-level window around a form's client area. It only passes the
// window's events on to its form; the form owns it.
class TFormWindow : public QMainWindow {
public:
  TFormWindow(TForm* form, QWidget* parent);
  ~TFormWindow() override;
  TForm* Form() const { return FForm; }

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
  friend class TForm;
  TForm* FForm;
  // Qt's own record of whether a modal window blocks this one: while it
  // does, Qt drops the window manager's close request unseen.
  bool FBlocked = false;
  // A dropped close request still to be passed on to the form.
  bool FCloseDropped = false;
};
