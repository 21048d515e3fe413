#pragma once

#include <QString>

#include <exception>

// What the program tells the user of a GIF file the library refused (or
// could not read): the file and the reason, in the edition's language. The
// library's own messages are English in both editions; this says them in
// the edition's words. `error` is what the load raised.
QString GIFRefusalText(const QString& fileName, const std::exception& error);
