#pragma once

#include "refdata/Report.h"

#include <QString>

// The largest reference table read; a larger one ends the loading unread. The program's own
// tables are at most 5 kB. At this bound a table of the worst shape (the shortest records, a
// code list of every skill, fields of a single word) loads, and "New PJ" fills an editor from
// it, in well under a second each, with a few tens of megabytes.
constexpr qint64 kMaxTableSize = 64 * 1024;

namespace Tools {

// Reads the eight reference files of `folder` into the global collections. Reports every
// problem through `report` and always returns normally.
void prcLoadReferenceData(const ReportFn& report, const QString& folder = QStringLiteral("."));

// Replaces every "[return]" marker by a carriage return and a line feed.
QString fncExpandReturnMarkers(const QString& text);

} // namespace Tools
