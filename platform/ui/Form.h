#pragma once

// TForm: a window of the program, with the class library's members.
//
// Shape: TForm is the window's client area (a QWidget); the top-level window
// around it (a QMainWindow, so the main form can carry a menu bar) is made
// and owned by the form. Controls are created with the form as their parent
// and placed in client coordinates, as in the class library; ClientWidth is
// the form widget's width, Width the window's.
//
// Ownership: a form created with an owner widget is deleted with the owner's
// window; without one, whoever created it deletes it (or the application,
// for forms made by Application->CreateForm).
//
// Modal buttons (the contract every button class follows, see also
// platform/ModalResult.h): a QAbstractButton anywhere inside the form with the
// dynamic property "velto_modalResult" set to a non-zero int is a modal
// button. When it is clicked, the form's ModalResult becomes that value
// before the button's OnClick handlers run; a handler may set it back to
// mrNone to keep the form open. Once the handlers are done, a modal form with
// a non-zero ModalResult closes (asking OnCloseQuery and OnClose). The
// property "velto_default" (bool) marks the button Enter clicks, and
// "velto_cancel" (bool) the one Escape clicks; a form without a cancel button
// ignores Escape. A button only needs to emit QAbstractButton's usual
// released() and clicked() signals (click() and the mouse and keyboard do),
// connecting its own OnClick to clicked() in its constructor. The form looks
// for buttons when it is shown and when a button is pressed; call
// HookModalButtons() after adding one from code to a visible form if it may
// be clicked from code before any press.
//
// Keys: with KeyPreview the form's OnKeyDown/OnKeyPress see a key before the
// focused control and swallow it by setting Key to 0 (this needs the
// TApplication, which routes every event). Without it they see only the keys
// typed while the form itself has the focus. Enter and Escape that the
// focused control leaves click the default and cancel buttons.
//
// Messages: PostMessage(form->Handle(), WM_APP + n, w, l) queues a message
// (handled after the current handler, first in first out), SendMessage
// handles it at once, Perform calls Dispatch directly. A form handles its
// messages by overriding Dispatch and passing the rest to TForm::Dispatch.

#include "platform/ui/BorderStyle.h"
#include "platform/ui/ControlsEvents.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/SizeConstraints.h"
#include "platform/Types.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;
class QEventLoop;
class QMenuBar;
class TForm;
class TFormWindow;

enum TFormStyle { fsNormal, fsStayOnTop };
enum TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TDropFilesEvent = std::function<void(const std::vector<QString>& paths)>;

class TForm : public QWidget, public TObject {
  Q_OBJECT
public:
  explicit TForm(QWidget* owner = nullptr);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  const char* ClassName() const override { return "TForm"; }

  // The window handle messages are addressed to (the form widget itself).
  QWidget* Handle() { return this; }
  // The top-level window around the client area.
  QWidget* FrameWindow() const;
  // Puts a menu bar above the client area (the form's window takes it over).
  void SetMenuBar(QMenuBar* menuBar);

  QString Caption() const;
  void SetCaption(const QString& caption);

  // Window bounds in screen coordinates, the window manager's frame included
  // once it is known (the class library's sizes are outer sizes).
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const;
  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }
  void SetClientWidth(int value);
  void SetClientHeight(int value);
  TSizeConstraints* Constraints() { return &FConstraints; }

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  TFormStyle FormStyle() const { return FFormStyle; }
  // fsStayOnTop keeps the window above others without hiding it.
  void SetFormStyle(TFormStyle style);
  TPosition Position() const { return FPosition; }
  // Applied every time the form is shown.
  void SetPosition(TPosition position) { FPosition = position; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);

  QWidget* ActiveControl() const;
  void SetActiveControl(QWidget* control);
  TColor Color() const { return FColor; }
  // Plain colours paint the client area; a system colour gives the default look.
  void SetColor(TColor color);
  QFont Font() const { return font(); }
  void SetFont(const QFont& value) { setFont(value); }
  // Logical dots per inch of the screen the form is on.
  int PixelsPerInch() const;

  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }

  bool Visible() const;
  void SetVisible(bool value);
  void Show();
  void Hide();
  // Asks OnCloseQuery, then OnClose; hides the form (caHide), or ends a
  // modal form with mrCancel; closing the main form terminates the program.
  void Close();
  virtual bool CloseQuery();
  void BringToFront();
  // The form whose window this one's belongs to while both are shown (the
  // class library's popup parent): the window manager keeps it above that
  // window, and while that window is modal this one still takes input, as
  // a tool window of a modal window must. Nullptr makes it independent.
  // Who deletes the form does not change.
  void SetPopupParent(TForm* parent);
  TForm* PopupParent() const { return FPopupParent; }

  // Shows the form modally and returns how it ended (mrCancel for the close
  // box or Escape on a Cancel button with that result). Raises Exception when
  // the form is already visible.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  // A non-zero value ends a modal form once the current handler returns.
  void SetModalResult(TModalResult value);
  bool Modal() const { return FModalLoop != nullptr; }

  // Files dropped on the form arrive in OnDropFiles, in the order given.
  void AcceptFiles(bool accept);

  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);
  // The form's message map: override, handle your messages and pass the
  // others on to TForm::Dispatch.
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  // Connects the modal buttons inside the form (see the top of this file).
  void HookModalButtons();
  // The button Enter or Escape would click, or nullptr.
  QAbstractButton* DefaultButton() const;
  QAbstractButton* CancelButton() const;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnResize;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TDropFilesEvent OnDropFiles;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  friend class TFormWindow;
  friend class TKeyPreviewScope;

  // Calls from the window.
  void WindowShown();
  void WindowHidden();
  void WindowActivated(bool active);
  void WindowCloseRequested();

  void ApplyWindowFlags();
  void UpdateSizeLimits();
  bool FixedSize() const;
  void PlaceBeforeShow();
  void ApplyPopupParent();
  QSize FrameExtra() const;
  bool CloseModal();
  bool DoClose(TCloseAction& action);
  // Runs OnKeyDown and OnKeyPress; true when the key was swallowed.
  bool FormKeyDown(QKeyEvent* event);
  void HookButton(QAbstractButton* button);
  bool ButtonClickable(const QAbstractButton* button) const;
  void ButtonReleased(QAbstractButton* button);
  void ButtonClicked(QAbstractButton* button);
  // True when the key event was sent to the form or its window itself.
  bool OwnKey(const QKeyEvent* event) const;
  // Resizes the window to an outer size (the window manager's frame included).
  void ResizeFrame(QSize size);
  // The window manager's frame around the window (0x0 where there is none,
  // or before it is known), and the window's size with it.
  QSize Decoration() const;
  QSize OuterSize() const;
  void FrameGeometryChanged();
  // A menu bar that grew or shrank while the window was hidden (items added
  // after SetMenuBar) changes the window's height, not the client area's.
  void FitFrameToMenuBar();

  TFormWindow* FFrame = nullptr;
  TSizeConstraints FConstraints;
  QSize FDecoration{0, 0};
  // Whether the width and the height were last set as outer sizes (true)
  // or for the client area.
  std::pair<bool, bool> FOuterSized{true, true};
  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TColor FColor = clSystemColor | 15;
  bool FKeyPreview = false;
  QPointer<QWidget> FActiveControl;
  QPointer<TForm> FPopupParent;
  bool FPopupLinked = false;
  TModalResult FModalResult = mrNone;
  QEventLoop* FModalLoop = nullptr;
  unsigned FModalResultSets = 0;
  QEvent* FPreviewedEvent = nullptr;
  QObject* FKeyTarget = nullptr;
  // The result a modal button put in place while its click is delivered.
  struct {
    QPointer<QAbstractButton> Button;
    TModalResult Previous = mrNone;
    unsigned Sets = 0;
    bool Pending = false;
  } FProvisional;
};

// The form a widget belongs to (the class library's GetParentForm), or nullptr.
TForm* GetParentForm(const QWidget* widget);

// Routes a key event through the KeyPreview of the receiver's form while
// the event is delivered (used by TApplication::notify).
class TKeyPreviewScope {
public:
  TKeyPreviewScope(QObject* receiver, QEvent* event);
  ~TKeyPreviewScope();
  TKeyPreviewScope(const TKeyPreviewScope&) = delete;
  TKeyPreviewScope& operator=(const TKeyPreviewScope&) = delete;
  bool Swallowed() const { return FSwallowed; }

private:
  QPointer<TForm> FForm;
  QEvent* FSavedPreviewed = nullptr;
  QObject* FSavedTarget = nullptr;
  bool FSwallowed = false;
};
