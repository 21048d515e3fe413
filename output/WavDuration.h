#pragma once

#include <QString>

// The length in milliseconds of a PCM WAV file: the data chunk's bytes
// x 8000 / (bits per sample x channels x samples per second), truncated.
// -1 when the file cannot be opened (after the "cannot open" box), when a
// chunk is missing or cannot be read (after the MMIO error box), when it is
// not PCM, when its header has 0 channels, bits or rate, when the AVI
// writer would refuse it (no block align, data past the end of the file:
// after the writer's own message), and when the length does not fit an int.
int GetWavDurationMs(const QString& path);
