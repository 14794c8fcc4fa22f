// aging-pdf: one salesperson's customer aging analysis, in the detailed layout the service
// mails or in the summary one, written to a PDF file from the database a CONTROL.INI names.
// scripts/pictures uses it for the summary layout, which the service never produces.
#include "aging/agingrequest.h"
#include "aging/runagingreport.h"
#include "context/contextglobals.h"
#include "data/fmdatam.h"
#include "platform/error.h"
#include "report/headlessapplication.h"
#include "service/servicesettings.h"

#include <QFile>
#include <QTextStream>

using namespace tresvia;

namespace {

const char kUsage[] = "uso: aging-pdf --ini RUTA/CONTROL.INI [--resumido] VENDEDOR SALIDA.pdf\n";

int run(const QStringList& arguments, QTextStream& err) {
    QStringList rest = arguments;
    const bool summary = rest.removeAll(QStringLiteral("--resumido")) > 0;
    if (rest.size() != 4 || rest[0] != u"--ini") {
        err << kUsage;
        return 2;
    }
    const QString iniPath = rest[1];
    if (!QFile::exists(iniPath)) throw Error(QStringLiteral("No existe el archivo de configuración ") + iniPath);
    openDatabase(fmDataM().SrvConnection, readServiceSettings(iniPath));
    const AgingDetail detail = summary ? AgingDetail::Summary : AgingDetail::Detailed;
    if (!PrintAgingReport(ServiceAgingRequest(rest[2], detail), rest[3]))
        throw Error(QStringLiteral("El vendedor %1 no tiene documentos pendientes").arg(rest[2]));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    HeadlessApplication application(argc, argv);
    InitContext();
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    QTextStream err(stderr);
    int status = 1;
    try {
        status = run(arguments, err);
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const Error*>(&error);
        err << QStringLiteral("aging-pdf: ") << (own ? own->message() : QString::fromLocal8Bit(error.what())) << '\n';
    }
    fmDataM().SrvConnection.close();
    return status;
}
