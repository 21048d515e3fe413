#pragma once

#include "app/MainFormState.h"

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

// The keys of the settings file "velto.dat": one row per key, in the order
// the reader reads them. The built-in defaults, the reader and the writer all
// go through this table.

// How a key's text becomes the member's value and back.
enum class SettingRule {
  Colour,     // a number, "$" hexadecimal or a colour name; anything else keeps the value
  Integer,    // decimal; a text that is no number keeps the value
  Word,       // as Integer, keeping the low 16 bits
  Flag,       // true when the number is not 0; written "1" or "0"
  FlagNumber, // an int read as it stands, written 1 when not 0
  Text,       // any text
  BaseName,   // a file base name passing the name test, else the value stays
  FilmName,   // the same, but colons may occur (the converter's frame names)
  Folder,     // an absolute folder passing the path test, given a trailing '/'; default: the images folder
  Program,    // a program path passing the path test; default: the desktop's program for the kind
};

using SettingMember =
    std::variant<int TMainFormState::*, uint16_t TMainFormState::*, bool TMainFormState::*, QString TMainFormState::*>;

struct SettingKey {
  const char* Section;
  const char* Key;
  SettingMember Member;
  SettingRule Rule;
  int DefaultNumber;       // numbers, colours and flags
  const char* DefaultText; // texts and base names
  int WriteRank;           // position in the writer's order; 0: read but never written
  bool RussianOnly;        // the English edition has no such setting
};

std::span<const SettingKey> SettingsKeys();

// The keys the writer writes in this edition, in the writer's order.
std::vector<const SettingKey*> WrittenSettingsKeys();

// Takes a key's text as the reader does: a value the rule refuses leaves
// the member as it is.
void ApplySettingText(TMainFormState& state, const SettingKey& key, const QString& text);
// The text the writer stores for the key.
QString SettingText(TMainFormState& state, const SettingKey& key);

// The settings file's name within the settings folder.
inline const QString SettingsFileName = QStringLiteral("velto.dat");
