#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// The machine's physical memory, in bytes.
struct TMemoryStatus {
  uint64_t TotalPhys = 0;
  uint64_t AvailPhys = 0;
};

// Measures the memory now; false when the measurement failed.
using TMemoryStatusProc = std::function<bool(TMemoryStatus& status)>;

// Reads MemTotal and MemAvailable (in kB) from meminfo text; false when
// either is missing or the total is 0.
bool ParseMemInfo(const QByteArray& text, TMemoryStatus& status);

// The memory measurement of this system, looked up when the caller needs
// it: an empty function when the system offers none (no /proc/meminfo, or
// one without the two figures).
TMemoryStatusProc FindMemoryStatusProc();

// Where FindMemoryStatusProc looks: tests put their own lookup in place
// (returning an empty function plays a system without the measurement);
// an empty lookup restores the system's.
void SetMemoryStatusLookup(std::function<TMemoryStatusProc()> lookup);
