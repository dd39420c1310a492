#include "refdata/Loader.h"

// Placeholder until the loader lands.
namespace Tools {
void prcLoadReferenceData(const ReportFn&, const QString&) {}
QString fncExpandReturnMarkers(const QString& text) { return text; }
}
