#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// System-wide hot keys: a combination of modifiers and a letter that reaches
// the program whichever application has the keyboard. Each registration
// belongs to an owner (the window that asked) under a number of its choice.
//
// One service serves the process. Where the display offers no such thing
// (no X server: offscreen, Wayland) the service is unavailable: every
// registration fails and the program goes on without hot keys.

// Modifier bits as the settings store them.
constexpr int HotKeyAlt = 1;
constexpr int HotKeyControl = 2;
constexpr int HotKeyShift = 4;

class THotKeyService {
public:
  // Called on the GUI thread when a held combination is pressed.
  using TFiredHandler = std::function<void(QObject* owner, int id)>;

  THotKeyService() = default;
  virtual ~THotKeyService();
  THotKeyService(const THotKeyService&) = delete;
  THotKeyService& operator=(const THotKeyService&) = delete;

  virtual bool Available() const = 0;

  // Holds the combination (modifier bits, an upper-case letter) for owner
  // under id. False when the service is unavailable, the key is not a
  // letter, or the combination is taken: by another application, or by
  // this one under another owner or id. A registration of the same owner
  // and id under another combination is replaced.
  bool Register(QObject* owner, int id, int modifiers, char key);
  // Lets the combination of owner's id go; false when it held none.
  bool Unregister(QObject* owner, int id);
  // Whether owner holds id.
  bool Holds(const QObject* owner, int id) const;

  void SetFiredHandler(TFiredHandler handler) { FFired = std::move(handler); }

protected:
  // The system's part: take or release the combination for this process.
  virtual bool Grab(int modifiers, char key) = 0;
  virtual void Release(int modifiers, char key) = 0;
  // The system reported a press of the combination.
  void Pressed(int modifiers, char key);
  // Lets every held combination go (a system service calls it from its
  // destructor, while its Release still works).
  void ReleaseAll();

private:
  struct Entry {
    QObject* Owner;
    int Id;
    int Modifiers;
    char Key;
    QMetaObject::Connection Watch;
  };
  void Drop(size_t index);
  void OwnerGone(QObject* owner);
  std::vector<Entry> FEntries;
  TFiredHandler FFired;
};

// The process's service: the X server's when the program runs on one, else
// an unavailable one. Made on first use, after the application object.
THotKeyService& HotKeys();
// Puts another service in place (tests put a fake there); returns the one
// that was in place (which may be null). Null restores the choice above.
std::unique_ptr<THotKeyService> SetHotKeyService(std::unique_ptr<THotKeyService> service);
