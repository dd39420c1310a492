#pragma once
// The sheet window's words for a save that cannot go on: why a name cannot name the files of
// a sheet, and what failed in the file steps, in French.

#include "sheet/SheetSave.h"

#include <QString>

namespace SaveMessages {

// The last line of every message of a save that failed.
inline const QString kNotSaved = QStringLiteral("La feuille n'a pas été sauvegardée.");

// The text of the critical message that refuses a name.
QString fncNameRefusal(const SheetSave::NameFault& fault);

// The text of the critical message that ends a failed save.
QString fncFailure(const SheetSave::Failure& failure);

// The text of the message that tells the working folders a save set aside, each holding an
// earlier page that could not go back to its name.
QString fncKept(const QStringList& folders);

// The reason of a failed file operation, from its error number: a French phrase, the
// system's own text inside a French sentence for an uncommon one.
QString fncErrorReason(int error);

} // namespace SaveMessages
