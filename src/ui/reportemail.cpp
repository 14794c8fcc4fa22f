#include "ui/reportemail.h"

#include "platform/error.h"

#include <QProcess>
#include <utility>

namespace tresvia {

namespace {

ReportEmail& installed()
{
    static ReportEmail email;
    return email;
}

}  // namespace

void MailClientPlugin::send(const QString& pdfFile, const QString& subject, const ReportEmailSettings&)
{
    // The mail program completes and sends the message itself, so there is nothing to wait for.
    if (!QProcess::startDetached(QStringLiteral("xdg-email"),
                                 {QStringLiteral("--subject"), subject, QStringLiteral("--attach"), pdfFile}))
        throw Error(QStringLiteral("No se pudo abrir el programa de correo (xdg-email)"));
}

const ReportEmail& currentReportEmail()
{
    return installed();
}

ScopedReportEmail::ScopedReportEmail(std::shared_ptr<EmailPlugin> plugin, ReportEmailSettings settings)
    : previous_(std::exchange(installed(), ReportEmail{std::move(plugin), settings}))
{
}

ScopedReportEmail::~ScopedReportEmail()
{
    installed() = std::move(previous_);
}

}  // namespace tresvia
