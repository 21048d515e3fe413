#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class TAVIForm;

// The per-user values of the registry key: one row per value, in the order
// the reader reads them. The reader and the writer both go through this table.

// The key the edition's values live in (under HKEY_CURRENT_USER).
QString RegistryKeyPath();

// The main window's normal (restored) rectangle and whether it is maximised.
struct WindowPlacementValues {
  int Left = 0;
  int Right = 750;
  int Top = 100;
  int Bottom = 700;
  int WindowState = 1;
  bool operator==(const WindowPlacementValues&) const = default;
};

// Makes stored placement values give a window on a screen of that size: an
// empty or too large rectangle falls back to 100..900 x 100..700, a window
// off the left or right edge moves to the left edge at least 780 wide, one
// off the top or bottom edge moves to the top at least 700 high; a window
// state other than 0 or 1 becomes 0.
void RepairPlacement(WindowPlacementValues& placement, int screenWidth, int screenHeight);

// What the reader is filling in: the form, and the placement until all of
// its values are read.
struct RegistryReading {
  TAVIForm& Form;
  WindowPlacementValues Placement;
};

enum class RegistryType {
  Dword,  // a 32-bit number
  Text,   // a text
  Letter, // a text of exactly one key letter (A..Z, 0..9)
};

struct RegistryValue {
  QString Name;
  RegistryType Type;
  // The value in force when the stored one is missing or refused; an
  // invalid QVariant leaves the form as it is.
  std::function<QVariant(const TAVIForm&)> Default;
  // Whether a stored value is taken.
  std::function<bool(const TAVIForm&, const QVariant&)> Accept;
  std::function<void(RegistryReading&, const QVariant&)> Set;
  // What the writer stores.
  std::function<QVariant(TAVIForm&)> Get;
  int WriteRank; // position in the writer's order
};

const std::vector<RegistryValue>& RegistryValues();
