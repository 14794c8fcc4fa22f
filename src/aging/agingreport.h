// An aging request's rows put into the layout its detail level chooses, ready for a device:
// the form sets the device and prints through its print routine, the service writes a file.
#pragma once

#include "aging/agingreportdata.h"
#include "aging/agingrequest.h"
#include "data/resultrows.h"
#include "report/report.h"

namespace tresvia {

class AgingReport {
public:
    AgingReport(const AgingRequest& request, ResultRows rows);
    // The report reads its rows from here, so neither may move.
    AgingReport(const AgingReport&) = delete;
    AgingReport& operator=(const AgingReport&) = delete;

    bool isEmpty() const { return data_.isEmpty(); }
    const AgingReportData& data() const { return data_; }
    Report& report() { return report_; }

private:
    AgingReportData data_;
    Report report_;
};

}  // namespace tresvia
