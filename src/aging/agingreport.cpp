/*
 * Pairs an aging request's rows with the detailed or summary layout its detail level chooses.
 */
#include "aging/agingreport.h"

#include "aging/ppRptAnaVenCli.h"
#include "aging/ppRptAnaVenCliResum.h"

namespace tresvia {

// data_, declared first, is built first, so the layout gets its percentages.
AgingReport::AgingReport(const AgingRequest& request, ResultRows rows)
    : data_(std::move(rows), request.parameters.detail),
      report_(request.parameters.detail == AgingDetail::Detailed
                  ? ppRptAnaVenCli(request, data_.percentages())
                  : ppRptAnaVenCliResum(request, data_.percentages())) {
    report_.setDataSource(&data_);
}

}  // namespace tresvia
