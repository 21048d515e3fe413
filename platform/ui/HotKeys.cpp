#include "platform/ui/HotKeys.h"

#include "platform/HotKeyService.h"

#include <QWidget>

namespace {

// Presses become messages to the window that holds the key, queued like
// the system's, so they arrive between other events.
void PostToWindow(QObject* owner, int id)
{
  if (auto* window = qobject_cast<QWidget*>(owner))
    PostMessage(window, WM_HOTKEY, static_cast<WPARAM>(id), 0);
}

} // namespace

bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk)
{
  if (!window || vk > 0xFF)
    return false;
  THotKeyService& service = HotKeys();
  service.SetFiredHandler(PostToWindow);
  return service.Register(window, id, static_cast<int>(modifiers), static_cast<char>(vk));
}

bool UnregisterHotKey(HWND window, int id) { return HotKeys().Unregister(window, id); }
