/*
 * Keeps a process-wide table of hot keys, each tied to an owner and an id, and reports presses
 * through FFired. Register and Drop pair each table entry with one Grab and one Release, which the
 * concrete service supplies. HotKeys creates that service on first use, falling back to one that
 * holds nothing, and SetHotKeyService can exchange it.
 */
#include "platform/HotKeyService.h"

#include "platform/X11Display.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Where no X server is there is nothing to hold a key with.
class TNoHotKeys final : public THotKeyService {
public:
  bool Available() const override { return false; }

protected:
  bool Grab(int, char) override { return false; }
  void Release(int, char) override {}
};

std::unique_ptr<THotKeyService>& Slot()
{
  static std::unique_ptr<THotKeyService> service;
  return service;
}

// Runs while the application object still has its display connection, so
// the X service can let its keys go on a live connection.
void DropService() { Slot().reset(); }

constexpr int kModifierBits = HotKeyAlt | HotKeyControl | HotKeyShift;

} // namespace

// The watches capture this, so they must not outlive the service. Keys are not released here, as
// the derived part that implements Release is already gone.
THotKeyService::~THotKeyService()
{
  for (Entry& entry : FEntries)
    QObject::disconnect(entry.Watch);
}

bool THotKeyService::Register(QObject* owner, int id, int modifiers, char key)
{
  if (!Available() || key < 'A' || key > 'Z')
    return false;
  // Pressed compares modifiers exactly, so other bits are dropped before storing.
  modifiers &= kModifierBits;
  // A combination has at most one entry. Repeating the same registration succeeds without a second
  // grab; another owner or id is refused.
  for (const Entry& entry : FEntries)
    if (entry.Modifiers == modifiers && entry.Key == key)
      return entry.Owner == owner && entry.Id == id;
  if (!Grab(modifiers, key))
    return false;
  // The new combination is held; only now does the old one of this id go.
  Unregister(owner, id);
  Entry entry{owner, id, modifiers, key, {}};
  // An entry without an owner has no watch and stays until it is unregistered or released.
  if (owner)
    entry.Watch = QObject::connect(owner, &QObject::destroyed, [this, owner] { OwnerGone(owner); });
  FEntries.push_back(std::move(entry));
  return true;
}

bool THotKeyService::Unregister(QObject* owner, int id)
{
  const auto it =
      std::find_if(FEntries.begin(), FEntries.end(), [&](const Entry& e) { return e.Owner == owner && e.Id == id; });
  if (it == FEntries.end())
    return false;
  Drop(static_cast<size_t>(it - FEntries.begin()));
  return true;
}

bool THotKeyService::Holds(const QObject* owner, int id) const
{
  return std::any_of(FEntries.begin(), FEntries.end(), [&](const Entry& e) { return e.Owner == owner && e.Id == id; });
}

void THotKeyService::ReleaseAll()
{
  while (!FEntries.empty())
    Drop(FEntries.size() - 1);
}

void THotKeyService::Pressed(int modifiers, char key)
{
  for (const Entry& entry : FEntries) {
    if (entry.Modifiers != modifiers || entry.Key != key)
      continue;
    // Copied: the handler may change the registrations.
    QObject* owner = entry.Owner;
    const int id = entry.Id;
    if (FFired)
      FFired(owner, id);
    // Leaves at once, because the handler may have changed FEntries and invalidated the loop's
    // iterators.
    return;
  }
}

void THotKeyService::Drop(size_t index)
{
  // Copied because the erase destroys the element while its watch and key are still needed.
  const Entry entry = FEntries[index];
  FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(index));
  QObject::disconnect(entry.Watch);
  Release(entry.Modifiers, entry.Key);
}

void THotKeyService::OwnerGone(QObject* owner)
{
  // Runs backwards so that erasing an entry does not shift those still to be visited.
  for (size_t i = FEntries.size(); i-- > 0;)
    if (FEntries[i].Owner == owner)
      Drop(i);
}

THotKeyService& HotKeys()
{
  std::unique_ptr<THotKeyService>& service = Slot();
  if (!service) {
    service = MakeXcbHotKeys();
    if (!service)
      service = std::make_unique<TNoHotKeys>();
    static bool routineAdded = false;
    if (!routineAdded && QCoreApplication::instance()) {
      qAddPostRoutine(DropService);
      routineAdded = true;
    }
  }
  return *service;
}

// Hands the previous service to the caller. After a null one is set, the next HotKeys call creates
// a new service.
std::unique_ptr<THotKeyService> SetHotKeyService(std::unique_ptr<THotKeyService> service)
{
  std::swap(Slot(), service);
  return service;
}
