// The two passes of a report run. The first reads every row, measures the bands, keeps the
// totals that must be printed before their rows (group totals in a group header, the grand
// totals of percentages) and decides where pages break; the second reads the rows again and
// paints each page straight onto the device, so the page count is known on page 1 and no page
// is held in memory.
#pragma once

#include "report/datasource.h"
#include "report/reportdefinition.h"

#include <QDateTime>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace tresvia {

class ReportEngine {
public:
    // The definition and the source must outlive the engine. Throws Error for a definition that
    // names a field the source lacks or a group that does not exist.
    ReportEngine(const ReportDefinition& definition, DataSource& source, int tag = 0,
                 const QDateTime& printTime = QDateTime::currentDateTime());
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // The first pass; returns the page count.
    int paginate();
    int pageCount() const;
    // The second pass, onto a device whose painter is active and whose origin is the corner of
    // the page; scales to the device's resolution. paginate() must have run.
    void paint(QPainter& painter, QPagedPaintDevice& device);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace tresvia
