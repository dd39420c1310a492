#pragma once

#include "refdata/Report.h"

#include <QString>

namespace Tools {

// Reads the eight reference files of `folder` into the global collections. Reports every
// problem through `report` and always returns normally.
void prcLoadReferenceData(const ReportFn& report, const QString& folder = QStringLiteral("."));

// Replaces every "[return]" marker by a carriage return and a line feed.
QString fncExpandReturnMarkers(const QString& text);

} // namespace Tools
