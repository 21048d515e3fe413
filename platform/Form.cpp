#include "platform/Form.h"

#include "platform/Application.h"
#include "platform/FormWindow.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWindow>

namespace {

// Set on a button once its form listens to it.
constexpr const char* kHookedProperty = "_velto_modalHook";

bool PlainDialogKey(const QKeyEvent* event)
{
  return (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

bool Clickable(const QAbstractButton* button, const QWidget* form)
{
  return button->isEnabled() && button->isVisibleTo(form);
}

} // namespace

// ---- the window around the form ------------------------------------------

TFormWindow::TFormWindow(TForm* form, QWidget* parent) : QMainWindow(parent, Qt::Window), FForm(form) {}

TFormWindow::~TFormWindow()
{
  // Deleted by its owner: the form goes with it as a child, and must not
  // delete this window a second time.
  if (FForm)
    FForm->FFrame = nullptr;
}

bool TFormWindow::event(QEvent* event)
{
  if (FForm) {
    if (AsMessageEvent(event))
      return FForm->event(event);
    if (event->type() == QEvent::WindowActivate)
      FForm->WindowActivated(true);
    else if (event->type() == QEvent::WindowDeactivate)
      FForm->WindowActivated(false);
  }
  return QMainWindow::event(event);
}

void TFormWindow::closeEvent(QCloseEvent* event)
{
  // The form decides (OnCloseQuery, OnClose) and hides the window itself.
  event->ignore();
  if (FForm)
    FForm->WindowCloseRequested();
}

void TFormWindow::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  if (FForm && !event->spontaneous())
    FForm->WindowShown();
}

void TFormWindow::hideEvent(QHideEvent* event)
{
  QMainWindow::hideEvent(event);
  if (FForm && !event->spontaneous())
    FForm->WindowHidden();
}

void TFormWindow::keyPressEvent(QKeyEvent* event)
{
  // Keys typed while no control has the focus come to the window itself.
  if (FForm && FForm->OwnKey(event) && event != FForm->FPreviewedEvent)
    FForm->keyPressEvent(event);
  else
    QMainWindow::keyPressEvent(event);
}

void TFormWindow::keyReleaseEvent(QKeyEvent* event)
{
  if (FForm && FForm->OwnKey(event) && event != FForm->FPreviewedEvent)
    FForm->keyReleaseEvent(event);
  else
    QMainWindow::keyReleaseEvent(event);
}

// ---- constraints -----------------------------------------------------------

void TSizeConstraints::SetMinWidth(int value)
{
  FMinWidth = std::max(0, value);
  FForm->ResizeFrame(FForm->FFrame->size());
}

void TSizeConstraints::SetMinHeight(int value)
{
  FMinHeight = std::max(0, value);
  FForm->ResizeFrame(FForm->FFrame->size());
}

void TSizeConstraints::SetMaxWidth(int value)
{
  FMaxWidth = std::max(0, value);
  FForm->ResizeFrame(FForm->FFrame->size());
}

void TSizeConstraints::SetMaxHeight(int value)
{
  FMaxHeight = std::max(0, value);
  FForm->ResizeFrame(FForm->FFrame->size());
}

// ---- the form ----------------------------------------------------------------

TForm::TForm(QWidget* owner) : QWidget(nullptr), FConstraints(this)
{
  FFrame = new TFormWindow(this, owner ? owner->window() : nullptr);
  FFrame->setCentralWidget(this);
  FFrame->resize(320, 240);
  ApplyWindowFlags();
}

TForm::~TForm()
{
  if (FModalLoop)
    FModalLoop->quit();
  if (FFrame) {
    TFormWindow* frame = FFrame;
    FFrame = nullptr;
    frame->FForm = nullptr;
    frame->takeCentralWidget();
    delete frame;
  }
}

QWidget* TForm::FrameWindow() const { return FFrame; }

void TForm::SetMenuBar(QMenuBar* menuBar)
{
  const QSize client = size();
  FFrame->setMenuBar(menuBar);
  // The client area keeps its size; the window grows by the bar.
  if (!FFrame->isVisible())
    ResizeFrame(client + FrameExtra());
}

QString TForm::Caption() const { return FFrame->windowTitle(); }
void TForm::SetCaption(const QString& caption) { FFrame->setWindowTitle(caption); }

int TForm::Left() const { return FFrame->x(); }
int TForm::Top() const { return FFrame->y(); }
int TForm::Width() const { return FFrame->width(); }
int TForm::Height() const { return FFrame->height(); }
void TForm::SetLeft(int value) { FFrame->move(value, FFrame->y()); }
void TForm::SetTop(int value) { FFrame->move(FFrame->x(), value); }
void TForm::SetWidth(int value) { ResizeFrame(QSize(value, FFrame->height())); }
void TForm::SetHeight(int value) { ResizeFrame(QSize(FFrame->width(), value)); }

void TForm::SetBounds(int left, int top, int width, int height)
{
  FFrame->move(left, top);
  ResizeFrame(QSize(width, height));
}

TRect TForm::BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }

void TForm::SetClientWidth(int value) { ResizeFrame(QSize(value + FrameExtra().width(), FFrame->height())); }
void TForm::SetClientHeight(int value) { ResizeFrame(QSize(FFrame->width(), value + FrameExtra().height())); }

QSize TForm::FrameExtra() const
{
  if (FFrame->isVisible())
    return FFrame->size() - size();
  int height = 0;
  if (QWidget* menu = FFrame->menuWidget(); menu && !menu->isHidden())
    height = menu->hasHeightForWidth() ? menu->heightForWidth(FFrame->width()) : menu->sizeHint().height();
  return QSize(0, height);
}

bool TForm::FixedSize() const
{
  return FBorderStyle == bsDialog || FBorderStyle == bsSingle || FBorderStyle == bsToolWindow || FBorderStyle == bsNone;
}

void TForm::ResizeFrame(QSize size)
{
  // Constraints limit sizes set from code too, as in the class library.
  if (FConstraints.FMinWidth)
    size.setWidth(std::max(size.width(), FConstraints.FMinWidth));
  if (FConstraints.FMinHeight)
    size.setHeight(std::max(size.height(), FConstraints.FMinHeight));
  if (FConstraints.FMaxWidth)
    size.setWidth(std::min(size.width(), FConstraints.FMaxWidth));
  if (FConstraints.FMaxHeight)
    size.setHeight(std::min(size.height(), FConstraints.FMaxHeight));
  FFrame->setMinimumSize(0, 0);
  FFrame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  FFrame->resize(size.expandedTo(QSize(1, 1)));
  UpdateSizeLimits();
  // A hidden window lays out its client area only when shown; do it now so
  // that ClientWidth and ClientHeight are right at once.
  if (!FFrame->isVisible()) {
    if (QLayout* layout = FFrame->layout()) {
      layout->invalidate();
      layout->activate();
    }
  }
}

void TForm::UpdateSizeLimits()
{
  if (FixedSize()) {
    FFrame->setFixedSize(FFrame->size());
    return;
  }
  FFrame->setMinimumSize(FConstraints.FMinWidth, FConstraints.FMinHeight);
  FFrame->setMaximumSize(FConstraints.FMaxWidth ? FConstraints.FMaxWidth : QWIDGETSIZE_MAX,
                         FConstraints.FMaxHeight ? FConstraints.FMaxHeight : QWIDGETSIZE_MAX);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
  FBorderStyle = style;
  ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style)
{
  FFormStyle = style;
  ApplyWindowFlags();
}

void TForm::ApplyWindowFlags()
{
  Qt::WindowFlags flags;
  switch (FBorderStyle) {
  case bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
  case bsSingle:
    flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    break;
  case bsSizeable: flags = Qt::Window; break;
  case bsDialog:
    flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
            Qt::WindowCloseButtonHint;
    break;
  case bsToolWindow:
  case bsSizeToolWin: flags = Qt::Tool; break;
  }
  if (FFormStyle == fsStayOnTop)
    flags |= Qt::WindowStaysOnTopHint;
  if (FFrame->isVisible() && FFrame->windowHandle()) {
    // Changing the widget's flags would hide the window; change the native
    // window's instead and keep the widget's record in step.
    FFrame->overrideWindowFlags(flags);
    FFrame->windowHandle()->setFlags(flags);
  } else {
    FFrame->setWindowFlags(flags);
  }
  UpdateSizeLimits();
}

TWindowState TForm::WindowState() const
{
  const Qt::WindowStates state = FFrame->windowState();
  if (state & Qt::WindowMinimized)
    return wsMinimized;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
    return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
  switch (state) {
  case wsNormal: FFrame->setWindowState(Qt::WindowNoState); break;
  case wsMinimized: FFrame->setWindowState(Qt::WindowMinimized); break;
  case wsMaximized: FFrame->setWindowState(Qt::WindowMaximized); break;
  }
}

QWidget* TForm::ActiveControl() const
{
  QWidget* focus = FFrame->focusWidget();
  if (focus && focus != this && focus != FFrame && isAncestorOf(focus))
    return focus;
  return FActiveControl.data();
}

void TForm::SetActiveControl(QWidget* control)
{
  FActiveControl = control;
  if (control)
    control->setFocus(Qt::OtherFocusReason);
}

void TForm::SetColor(TColor color)
{
  FColor = color;
  QPalette palette = this->palette();
  if (color & clSystemColor) {
    palette.setColor(QPalette::Window, QApplication::palette(this).color(QPalette::Window));
    setAutoFillBackground(false);
  } else {
    palette.setColor(QPalette::Window, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    setAutoFillBackground(true);
  }
  setPalette(palette);
}

int TForm::PixelsPerInch() const { return logicalDpiY(); }

// ---- showing and closing -----------------------------------------------------

bool TForm::Visible() const { return FFrame->isVisible(); }

void TForm::SetVisible(bool value)
{
  if (value)
    Show();
  else
    Hide();
}

void TForm::PlaceBeforeShow()
{
  QRect area;
  switch (FPosition) {
  case poScreenCenter:
  case poDesktopCenter:
    if (QScreen* screen = QGuiApplication::primaryScreen())
      area = screen->availableGeometry();
    break;
  case poMainFormCenter:
  case poOwnerFormCenter: {
    QWidget* over = nullptr;
    if (FPosition == poOwnerFormCenter && FFrame->parentWidget())
      over = FFrame->parentWidget()->window();
    else if (Application && Application->MainForm() && Application->MainForm() != this)
      over = Application->MainForm()->FrameWindow();
    if (over && over->isVisible())
      area = over->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
      area = screen->availableGeometry();
    break;
  }
  default: return;
  }
  if (area.isValid())
    FFrame->move(area.x() + (area.width() - FFrame->width()) / 2, area.y() + (area.height() - FFrame->height()) / 2);
}

void TForm::Show()
{
  if (!FFrame->isVisible())
    PlaceBeforeShow();
  FFrame->show();
  BringToFront();
}

void TForm::BringToFront()
{
  FFrame->raise();
  FFrame->activateWindow();
}

void TForm::Hide() { FFrame->hide(); }

void TForm::WindowShown()
{
  HookModalButtons();
  if (FActiveControl)
    FActiveControl->setFocus(Qt::OtherFocusReason);
  if (OnShow)
    SafeCall([this] { OnShow(this); });
}

void TForm::WindowHidden()
{
  if (OnHide)
    SafeCall([this] { OnHide(this); });
}

void TForm::WindowActivated(bool active)
{
  const TNotifyEvent& handler = active ? OnActivate : OnDeactivate;
  if (handler)
    SafeCall([&] { handler(this); });
}

void TForm::WindowCloseRequested() { Close(); }

bool TForm::CloseQuery()
{
  bool canClose = true;
  if (OnCloseQuery) {
    try {
      OnCloseQuery(this, canClose);
    } catch (...) {
      // A failing handler keeps the form open, as an exception in the close
      // path of the class library does.
      HandleCurrentException();
      return false;
    }
  }
  return canClose;
}

bool TForm::DoClose(TCloseAction& action)
{
  if (!OnClose)
    return true;
  try {
    OnClose(this, action);
  } catch (...) {
    HandleCurrentException();
    action = caNone;
    return false;
  }
  return true;
}

void TForm::Close()
{
  if (Modal()) {
    SetModalResult(mrCancel);
    return;
  }
  if (!CloseQuery())
    return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone)
    return;
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
  case caHide: Hide(); break;
  case caMinimize: SetWindowState(wsMinimized); break;
  case caFree:
    Hide();
    deleteLater();
    break;
  case caNone: break;
  }
}

bool TForm::CloseModal()
{
  if (!CloseQuery()) {
    FModalResult = mrNone;
    return false;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) {
    FModalResult = mrNone;
    return false;
  }
  if (action == caFree)
    deleteLater();
  return true;
}

void TForm::SetModalResult(TModalResult value)
{
  FModalResult = value;
  ++FModalResultSets;
  // The loop looks at the result once the running handler has returned.
  if (FModalLoop && value != mrNone)
    FModalLoop->quit();
}

TModalResult TForm::ShowModal()
{
  if (Visible() || Modal())
    throw Exception(QStringLiteral("Cannot make a visible window modal"));
  FModalResult = mrNone;
  FFrame->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  FModalLoop = &loop;
  QPointer<TForm> self(this);
  Show();
  for (;;) {
    const bool terminated = Application && Application->Terminated();
    if (terminated) {
      FModalResult = mrCancel;
      break;
    }
    if (FModalResult == mrNone)
      loop.exec(QEventLoop::DialogExec);
    if (!self)
      return mrCancel;
    if (Application && Application->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    if (FModalResult != mrNone && CloseModal())
      break;
  }
  FModalLoop = nullptr;
  Hide();
  FFrame->setWindowModality(Qt::NonModal);
  return FModalResult;
}

// ---- modal buttons -----------------------------------------------------------

void TForm::HookModalButtons()
{
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    HookButton(button);
}

void TForm::HookButton(QAbstractButton* button)
{
  if (button->property(kHookedProperty).toBool())
    return;
  button->setProperty(kHookedProperty, true);
  // Connected after the button's own OnClick (made in its constructor), so
  // that this runs once the handlers of the click are done.
  QPointer<QAbstractButton> guard(button);
  connect(button, &QAbstractButton::released, this, [this, guard] {
    if (guard)
      ButtonReleased(guard);
  });
  connect(button, &QAbstractButton::clicked, this, [this, guard] {
    if (guard)
      ButtonClicked(guard);
  });
}

void TForm::ButtonReleased(QAbstractButton* button)
{
  const int value = button->property(kModalResultProperty).toInt();
  if (value == mrNone || GetParentForm(button) != this)
    return;
  // QAbstractButton emits released() just before clicked(), so the result
  // is in place when the OnClick handlers run. Without the click (the mouse
  // left the button) the old result comes back once the event is over.
  FProvisional = {button, FModalResult, FModalResultSets, true};
  FModalResult = static_cast<TModalResult>(value);
  QPointer<TForm> self(this);
  QPointer<QAbstractButton> guard(button);
  TApplication::AtEndOfDelivery([self, guard] {
    if (self && self->FProvisional.Pending && self->FProvisional.Button == guard) {
      self->FModalResult = self->FProvisional.Previous;
      self->FProvisional.Pending = false;
    }
  });
}

void TForm::ButtonClicked(QAbstractButton* button)
{
  const int value = button->property(kModalResultProperty).toInt();
  if (value == mrNone || GetParentForm(button) != this)
    return;
  const bool provisional = FProvisional.Pending && FProvisional.Button == button;
  FProvisional.Pending = false;
  // A handler that set ModalResult itself has decided (mrNone keeps the form open).
  if (provisional && FModalResultSets != FProvisional.Sets)
    return;
  SetModalResult(static_cast<TModalResult>(value));
}

QAbstractButton* TForm::DefaultButton() const
{
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (button->property(kDefaultButtonProperty).toBool() && Clickable(button, this))
      return button;
  return nullptr;
}

QAbstractButton* TForm::CancelButton() const
{
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (button->property(kCancelButtonProperty).toBool() && Clickable(button, this))
      return button;
  return nullptr;
}

// ---- keys --------------------------------------------------------------------

bool TForm::OwnKey(const QKeyEvent*) const
{
  if (FKeyTarget)
    return FKeyTarget == this || FKeyTarget == FFrame;
  QWidget* focus = QApplication::focusWidget();
  return !focus || focus == this || focus == FFrame;
}

bool TForm::FormKeyDown(QKeyEvent* event)
{
  if (OnKeyDown) {
    WORD key = VirtualKeyOf(*event);
    if (key) {
      SafeCall([&] { OnKeyDown(this, key, ShiftStateOf(*event)); });
      if (key == 0)
        return true;
    }
  }
  if (OnKeyPress) {
    char16_t ch = KeyCharOf(*event);
    if (ch) {
      SafeCall([&] { OnKeyPress(this, ch); });
      if (ch == 0)
        return true;
    }
  }
  return false;
}

void TForm::keyPressEvent(QKeyEvent* event)
{
  if (event != FPreviewedEvent && OwnKey(event) && FormKeyDown(event)) {
    event->accept();
    return;
  }
  const int key = event->key();
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && PlainDialogKey(event)) {
    // A focused push button takes Enter, as it becomes the default while focused.
    QAbstractButton* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!button || GetParentForm(button) != this || !Clickable(button, this))
      button = DefaultButton();
    if (button) {
      button->click();
      event->accept();
      return;
    }
  } else if (key == Qt::Key_Escape && PlainDialogKey(event)) {
    if (QAbstractButton* button = CancelButton()) {
      button->click();
      event->accept();
      return;
    }
  }
  event->ignore();
}

void TForm::keyReleaseEvent(QKeyEvent* event)
{
  if (event != FPreviewedEvent && OwnKey(event) && OnKeyUp) {
    WORD key = VirtualKeyOf(*event);
    if (key) {
      SafeCall([&] { OnKeyUp(this, key, ShiftStateOf(*event)); });
      if (key == 0) {
        event->accept();
        return;
      }
    }
  }
  event->ignore();
}

TKeyPreviewScope::TKeyPreviewScope(QObject* receiver, QEvent* event)
{
  const QEvent::Type type = event->type();
  const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  if ((!key && type != QEvent::MouseButtonPress) || !receiver->isWidgetType())
    return;
  auto* widget = static_cast<QWidget*>(receiver);
  TForm* form = GetParentForm(widget);
  if (!form)
    return;
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    form->HookButton(button);
  if (!key)
    return;
  FForm = form;
  FSavedPreviewed = form->FPreviewedEvent;
  FSavedTarget = form->FKeyTarget;
  form->FKeyTarget = receiver;
  if (!form->FKeyPreview || receiver == form || receiver == form->FFrame)
    return;
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  form->FPreviewedEvent = event;
  if (type == QEvent::KeyPress) {
    FSwallowed = form->FormKeyDown(keyEvent);
  } else if (form->OnKeyUp) {
    WORD vk = VirtualKeyOf(*keyEvent);
    if (vk) {
      SafeCall([&] { form->OnKeyUp(form, vk, ShiftStateOf(*keyEvent)); });
      FSwallowed = vk == 0;
    }
  }
}

TKeyPreviewScope::~TKeyPreviewScope()
{
  if (FForm) {
    FForm->FPreviewedEvent = FSavedPreviewed;
    FForm->FKeyTarget = FSavedTarget;
  }
}

// ---- size, files, messages ---------------------------------------------------

void TForm::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  if (OnResize)
    SafeCall([this] { OnResize(this); });
}

void TForm::AcceptFiles(bool accept) { setAcceptDrops(accept); }

namespace {
std::vector<QString> LocalFiles(const QMimeData* data)
{
  std::vector<QString> paths;
  if (!data || !data->hasUrls())
    return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile())
      paths.push_back(url.toLocalFile());
  return paths;
}
} // namespace

void TForm::dragEnterEvent(QDragEnterEvent* event)
{
  if (!LocalFiles(event->mimeData()).empty())
    event->acceptProposedAction();
}

void TForm::dragMoveEvent(QDragMoveEvent* event)
{
  if (!LocalFiles(event->mimeData()).empty())
    event->acceptProposedAction();
}

void TForm::dropEvent(QDropEvent* event)
{
  const std::vector<QString> paths = LocalFiles(event->mimeData());
  if (paths.empty())
    return;
  event->acceptProposedAction();
  if (OnDropFiles)
    SafeCall([&] { OnDropFiles(paths); });
}

bool TForm::event(QEvent* event)
{
  if (TMessageEvent* message = AsMessageEvent(event)) {
    SafeCall([&] { Dispatch(message->Message); });
    return true;
  }
  return QWidget::event(event);
}

LRESULT TForm::Perform(UINT msg, WPARAM wParam, LPARAM lParam)
{
  TMessage message{msg, wParam, lParam, 0};
  Dispatch(message);
  return message.Result;
}

void TForm::Dispatch(TMessage& message) { DefaultHandler(message); }

void TForm::DefaultHandler(TMessage& message) { message.Result = 0; }

TForm* GetParentForm(const QWidget* widget)
{
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* form = qobject_cast<const TForm*>(w))
      return const_cast<TForm*>(form);
    if (auto* frame = dynamic_cast<const TFormWindow*>(w))
      return frame->Form();
    if (w->isWindow())
      break;
  }
  return nullptr;
}
