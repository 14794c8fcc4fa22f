// A report as callers use it: a definition, the rows, the device and its settings, print().
//
//     Report report(definition);
//     report.setDataSource(&rows);
//     report.setDeviceType("PDFFile");
//     report.setFileName(path);
//     report.print();  // throws Error
#pragma once

#include "report/datasource.h"
#include "report/reportdefinition.h"

#include <QDateTime>
#include <QString>

namespace tresvia {

class Report {
public:
    Report() = default;
    explicit Report(ReportDefinition definition) : definition_(std::move(definition)) {}

    ReportDefinition& definition() { return definition_; }
    const ReportDefinition& definition() const { return definition_; }

    // Not owned; read twice per print.
    void setDataSource(DataSource* source) { source_ = source; }
    DataSource* dataSource() const { return source_; }

    // "PDFFile", "Printer" or "Screen", without regard to case. Any other name leaves the device
    // as it was and returns false.
    bool setDeviceType(const QString& name);
    const QString& deviceType() const { return deviceType_; }

    void setFileName(const QString& fileName) { fileName_ = fileName; }  // PDFFile
    const QString& fileName() const { return fileName_; }
    void setPrinterName(const QString& name) { printerName_ = name; }   // Printer; "Default"
    const QString& printerName() const { return printerName_; }
    void setCopies(int copies) { copies_ = copies; }                    // Printer
    int copies() const { return copies_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    // The date and time the system values show; the moment print() starts when not set.
    void setPrintTime(const QDateTime& time) { printTime_ = time; }

    // Runs both passes onto the device. Throws Error; a PDF file is then left as it was.
    void print();
    int pageCount() const { return pageCount_; }  // of the last print

private:
    ReportDefinition definition_;
    DataSource* source_ = nullptr;
    QString deviceType_ = QStringLiteral("Screen");
    QString fileName_;
    QString printerName_ = QStringLiteral("Default");
    int copies_ = 1;
    int tag_ = 0;
    QDateTime printTime_;
    int pageCount_ = 0;
};

}  // namespace tresvia
