#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/FormWindow.h"
#include "platform/X11Display.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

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
    if (event->type() == QEvent::WindowBlocked)
      FBlocked = true;
    else if (event->type() == QEvent::WindowUnblocked)
      FBlocked = false;
    if (event->type() == QEvent::WindowActivate)
      FForm->WindowActivated(true);
    else if (event->type() == QEvent::WindowDeactivate)
      FForm->WindowActivated(false);
    else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
      FForm->FrameGeometryChanged();
  }
  return QMainWindow::event(event);
}

void TFormWindow::closeEvent(QCloseEvent* event)
{
  // The form decides (OnCloseQuery, OnClose) and hides the window itself.
  event->ignore();
  FCloseDropped = false;
  if (FForm)
    FForm->WindowCloseRequested();
}

bool TFormWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
  // The main window's close box or Alt+F4 while a message box or a dialog
  // is up: Qt drops the request, and the program would stay open once the
  // box is gone. It is passed on as a termination signal is, and the main
  // form's close query decides when it may be done (it waits for the box).
  // Other windows keep Qt's way: they were not built to close under a box.
  if (FBlocked && FForm && Application && Application->MainForm() == FForm &&
      eventType == QByteArrayLiteral("xcb_generic_event_t") && XcbIsDeleteWindowRequest(message)) {
    FCloseDropped = true;
    QTimer::singleShot(0, this, [this] {
      if (!FCloseDropped || !FForm)
        return;
      FCloseDropped = false;
      FForm->WindowCloseRequested();
    });
  }
  return QMainWindow::nativeEvent(eventType, message, result);
}

void TFormWindow::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  if (FForm)
    FForm->FrameGeometryChanged();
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

// ---- the form ----------------------------------------------------------------

TForm::TForm(QWidget* owner) : QWidget(nullptr), FConstraints([this] { ResizeFrame(OuterSize()); })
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
    ResizeFrame(client + FrameExtra() + Decoration());
}

QString TForm::Caption() const { return FFrame->windowTitle(); }
void TForm::SetCaption(const QString& caption) { FFrame->setWindowTitle(caption); }

int TForm::Left() const { return FFrame->x(); }
int TForm::Top() const { return FFrame->y(); }
int TForm::Width() const { return OuterSize().width(); }
int TForm::Height() const { return OuterSize().height(); }
void TForm::SetLeft(int value) { FFrame->move(value, FFrame->y()); }
void TForm::SetTop(int value) { FFrame->move(FFrame->x(), value); }
void TForm::SetWidth(int value)
{
  FOuterSized.first = true;
  ResizeFrame(QSize(value, Height()));
}

void TForm::SetHeight(int value)
{
  FOuterSized.second = true;
  ResizeFrame(QSize(Width(), value));
}

void TForm::SetBounds(int left, int top, int width, int height)
{
  FFrame->move(left, top);
  FOuterSized = {true, true};
  ResizeFrame(QSize(width, height));
}

TRect TForm::BoundsRect() const { return Bounds(Left(), Top(), Width(), Height()); }

void TForm::SetClientWidth(int value)
{
  FOuterSized.first = false;
  ResizeFrame(QSize(value + FrameExtra().width() + Decoration().width(), Height()));
}

void TForm::SetClientHeight(int value)
{
  FOuterSized.second = false;
  ResizeFrame(QSize(Width(), value + FrameExtra().height() + Decoration().height()));
}

QSize TForm::Decoration() const
{
  if (!FFrame->isVisible())
    return FDecoration;
  return FFrame->frameGeometry().size() - FFrame->size();
}

QSize TForm::OuterSize() const { return FFrame->size() + Decoration(); }

void TForm::FrameGeometryChanged()
{
  // The window manager tells the size of its frame only after the window is
  // mapped. Once it is known, a width or height last set as an outer size
  // gives up to the frame what it has, one set for the client area keeps
  // the client area's, and the limits (outer sizes) follow.
  if (!FFrame->isVisible() || (FFrame->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  const QSize decoration = FFrame->frameGeometry().size() - FFrame->size();
  if (decoration == FDecoration)
    return;
  const QSize inner = FFrame->size();
  const QSize outer(inner.width() + (FOuterSized.first ? FDecoration.width() : decoration.width()),
                    inner.height() + (FOuterSized.second ? FDecoration.height() : decoration.height()));
  FDecoration = decoration;
  ResizeFrame(outer);
}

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

void TForm::FitFrameToMenuBar()
{
  QWidget* menu = FFrame->menuWidget();
  if (!menu || menu->isHidden() || FFrame->isVisible())
    return;
  // Only a client area already laid out under the bar has a size to keep.
  const int laidOut = menu->height();
  if (size().width() != FFrame->width() || size().height() + laidOut != FFrame->height())
    return;
  const int wanted = FrameExtra().height();
  if (wanted != laidOut)
    ResizeFrame(size() + QSize(0, wanted) + Decoration());
}

void TForm::ResizeFrame(QSize size)
{
  // Constraints limit sizes set from code too, as in the class library.
  size = FConstraints.Limit(size) - Decoration();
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
  FConstraints.ApplyTo(FFrame, Decoration());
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
  FitFrameToMenuBar();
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
    FFrame->move(area.x() + (area.width() - Width()) / 2, area.y() + (area.height() - Height()) / 2);
}

void TForm::Show()
{
  if (!FFrame->isVisible())
    PlaceBeforeShow();
  ApplyPopupParent();
  FFrame->show();
  BringToFront();
}

void TForm::BringToFront()
{
  FFrame->raise();
  FFrame->activateWindow();
}

void TForm::Hide() { FFrame->hide(); }

void TForm::SetPopupParent(TForm* parent)
{
  FPopupParent = parent == this ? nullptr : parent;
  if (FFrame->isVisible())
    ApplyPopupParent();
}

void TForm::ApplyPopupParent()
{
  // Qt lets a window through another's modality when it is that window's
  // transient child. The native window may be made anew between showings,
  // so the link is made again at every show.
  if (!FPopupParent && !FPopupLinked)
    return;
  QWidget* owner = FPopupParent ? FPopupParent->FrameWindow() : FFrame->parentWidget();
  QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
  FFrame->winId();
  if (QWindow* window = FFrame->windowHandle(); window && window->transientParent() != ownerWindow)
    window->setTransientParent(ownerWindow);
  FPopupLinked = FPopupParent != nullptr;
}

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
