// The "PDFFile" device: a PDF with its fonts embedded, written under a temporary name beside the
// target and renamed over it only when complete, so a reader never sees half a file and a
// failure leaves an older file as it was.
#pragma once

#include "report/reportdevice.h"

#include <QString>

namespace tresvia {

class PdfFileDevice : public ReportDevice {
public:
    explicit PdfFileDevice(QString fileName) : fileName_(std::move(fileName)) {}
    void print(ReportEngine& engine, const ReportDefinition& definition) override;

private:
    QString fileName_;
};

}  // namespace tresvia
