// Sends a report to its device: the forms' one way of printing.
#pragma once

namespace tresvia {

class DataSource;
class Report;

// Prints the report over the dataset's rows on the report's device. Without rows the warning
// "No existe información con estos parámetros" is shown and nothing is printed. A "Screen"
// device shows its preview modally; a "Printer" device prints on the printer assigned to the
// current report option; while it prints, the preview may mail the report (reportemail.h).
// Errors of the device reach the caller.
void PrintReport(DataSource& dataset, Report& report);

}  // namespace tresvia
