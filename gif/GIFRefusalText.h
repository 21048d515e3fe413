#pragma once

#include <QString>

#include <exception>

// What the program tells the user of a GIF file the library refused (or
// could not read): the file and the reason, in the edition's language. The
// library's own messages are English in both editions; this says them in
// the edition's words. `error` is what the load raised.
QString GIFRefusalText(const QString& fileName, const std::exception& error);

// True when the load was refused because the file is not a GIF at all (it
// lacks the signature): a place that has words of its own for a file that is
// not a GIF says them; any other refusal is of a GIF, told by GIFRefusalText.
bool GIFRefusedAsNotGif(const std::exception& error);
