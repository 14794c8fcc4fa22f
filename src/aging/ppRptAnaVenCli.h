// The detailed aging layout: a group per client with its document lines, the client's
// sums and line count, running sums at the foot of every page but the last, and the grand
// sums and percentages at the end.
#pragma once

#include "aging/agingrequest.h"
#include "aging/agingtotals.h"
#include "report/reportdefinition.h"

namespace tresvia {

// Headers, titles and columns from the request; the percentages are the report summary's.
ReportDefinition ppRptAnaVenCli(const AgingRequest& request, const AgingPercentages& percentages);

}  // namespace tresvia
