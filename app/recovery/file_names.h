// A text made fit for a file name, for the copies and the entries of the support bundle.
#pragma once

#include <QString>

// Every character other than the ASCII letters and digits, the space, "_", "-" and the
// code points U+00C0 to U+00FF becomes one "_"; white space is trimmed at both ends; an empty
// result becomes "sem_nome"; the result is cut to its first 60 UTF-16 code units.
QString sanitizeFileName(QString text);
