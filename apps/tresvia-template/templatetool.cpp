/*
 * Runs one tresvia-template command: list, put, get or render against stored templates, on the
 * database named in the given CONTROL.INI. run checks the shape of the arguments before
 * connecting, so a usage error never opens the database. runTemplateTool turns a usage error into
 * status 2 with the usage text. Any other exception gives status 1 with its message. The
 * connection is closed afterwards.
 */
#include "templatetool.h"

#include "data/fmdatam.h"
#include "platform/error.h"
#include "rendering/templaterenderer.h"
#include "rendering/templatestore.h"
#include "service/servicesettings.h"

#include <QFile>
#include <QSaveFile>

namespace tresvia {

namespace {

const char kUsage[] =
    "uso: tresvia-template --ini RUTA/CONTROL.INI list\n"
    "     tresvia-template --ini RUTA/CONTROL.INI put NOMBRE ARCHIVO\n"
    "     tresvia-template --ini RUTA/CONTROL.INI get NOMBRE ARCHIVO\n"
    "     tresvia-template --ini RUTA/CONTROL.INI render NOMBRE SALIDA.pdf [CAMPO=VALOR ...]\n";

// Carries nothing, because the only answer to it is the usage text.
struct UsageError {};

void connect(const QString& iniPath, QTextStream& err)
{
    // A missing file is reported by name before any settings are read.
    if (!QFile::exists(iniPath))
        throw Error(QStringLiteral("No existe el archivo de configuración ") + iniPath);
    const ServiceSettings settings = readServiceSettings(iniPath);
    // Warnings from the settings are printed, but they do not stop the command.
    for (const QString& warning : settings.warnings)
        err << warning << '\n';
    openDatabase(fmDataM().SrvConnection, settings);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("No se puede leer ") + path + QStringLiteral(": ") + file.errorString());
    return file.readAll();
}

// Written under a temporary name and renamed when complete, so a failure leaves no half file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // A short write also counts as a failure. Without commit(), QSaveFile discards the temporary
    // file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("No se puede escribir ") + path + QStringLiteral(": ") + file.errorString());
}

void put(const QString& name, const QString& path, QTextStream& out)
{
    const QByteArray document = readFile(path);
    try {
        // The parse only validates. The table receives the file's bytes unchanged.
        storedTemplateFromJson(document);  // a broken template never reaches the table
    } catch (const Error& error) {
        throw Error(path + QStringLiteral(": ") + error.message());
    }
    saveTemplate(name, document);
    out << QStringLiteral("Plantilla %1 guardada (%2 bytes)\n").arg(name).arg(document.size());
}

void render(const QString& name, const QString& outPath, const QStringList& criteria, QTextStream& out)
{
    QStringList fields;
    TypedValues values;
    SearchOperators operators;
    for (const QString& criterion : criteria) {
        // equals <= 0 rejects a missing '=' (-1) and an empty field name ("=5" gives 0).
        // "CLIENTE=" passes with an empty value, and "A=B=C" gives field A with value "B=C".
        const qsizetype equals = criterion.indexOf(u'=');
        if (equals <= 0)
            throw Error(QStringLiteral("Criterio no válido (se esperaba CAMPO=VALOR): ") + criterion);
        fields << criterion.left(equals);
        // Every value is sent as text and compared for equality.
        values << TypedValue::text(criterion.mid(equals + 1));
        operators << SearchOperator::Equal;
    }
    TemplateOutput output;
    output.fileName = outPath;
    // The same tag the service gives a price-list request.
    if (isPriceListRequest(values))
        output.tag = priceListTag(values);
    printStoredTemplate(readStoredTemplate(name), fields, values, operators, output);
    out << QStringLiteral("PDF escrito en %1\n").arg(outPath);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // For example, "--ini /srv/CONTROL.INI render LISTA out.pdf CLIENTE=7" gives command render
    // and rest [LISTA, out.pdf, CLIENTE=7].
    if (arguments.size() < 3 || arguments[0] != u"--ini")
        throw UsageError();
    const QString command = arguments[2];
    const QStringList rest = arguments.mid(3);
    // list takes no operands, put and get take exactly two, and render takes at least two.
    const bool known = (command == u"list" && rest.isEmpty()) || ((command == u"put" || command == u"get") && rest.size() == 2)
                       || (command == u"render" && rest.size() >= 2);
    if (!known)
        throw UsageError();

    connect(arguments[1], err);
    if (command == u"list") {
        for (const QString& name : templateNames())
            out << name << '\n';
    } else if (command == u"put") {
        put(rest[0], rest[1], out);
    } else if (command == u"get") {
        // The stored bytes go out through the temporary-file write, so a failure leaves no partial
        // copy.
        writeFile(rest[1], loadTemplate(rest[0]));
    } else {
        render(rest[0], rest[1], rest.mid(2), out);
    }
    return 0;
}

}  // namespace

int runTemplateTool(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // Stays 1 when an exception other than a usage error is caught.
    int status = 1;
    try {
        status = run(arguments, out, err);
    } catch (const UsageError&) {
        err << kUsage;
        status = 2;
    } catch (const std::exception& error) {
        // An Error's own message is preferred. Other exceptions fall back to what().
        const auto* own = dynamic_cast<const Error*>(&error);
        err << QStringLiteral("tresvia-template: ") << (own ? own->message() : QString::fromLocal8Bit(error.what())) << '\n';
    }
    // Reached on every path, success or failure, before the streams are flushed.
    fmDataM().SrvConnection.close();
    out.flush();
    err.flush();
    return status;
}

}  // namespace tresvia
