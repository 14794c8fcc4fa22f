// E-mail from the report preview: the preview offers to send the report, which goes as a PDF
// attachment to the user's own mail program, where the message is completed and sent.
#pragma once

#include <QString>
#include <memory>

namespace tresvia {

struct ReportEmailSettings {
    bool enabled = false;
    // Ask for recipients and subject in a dialog of our own before handing the report over.
    bool showEmailDialog = false;
    // Open the message in the mail program instead of sending it from here.
    bool previewInEmailClient = false;
};

class EmailPlugin {
public:
    virtual ~EmailPlugin() = default;
    // Hands the PDF file to the mail program under the subject. Throws Error when it cannot.
    virtual void send(const QString& pdfFile, const QString& subject, const ReportEmailSettings& settings) = 0;
};

// The desktop's mail program, reached through xdg-email: a new message opens with the file
// attached, ready for the user to address and send.
class MailClientPlugin : public EmailPlugin {
public:
    void send(const QString& pdfFile, const QString& subject, const ReportEmailSettings& settings) override;
};

// The e-mail plug-in and settings of the report being printed, read by the preview.
struct ReportEmail {
    std::shared_ptr<EmailPlugin> plugin;
    ReportEmailSettings settings;
};
const ReportEmail& currentReportEmail();

// Registers the plug-in and settings for as long as it lives, so they belong to one print only.
class ScopedReportEmail {
public:
    ScopedReportEmail(std::shared_ptr<EmailPlugin> plugin, ReportEmailSettings settings);
    ~ScopedReportEmail();
    ScopedReportEmail(const ScopedReportEmail&) = delete;
    ScopedReportEmail& operator=(const ScopedReportEmail&) = delete;

private:
    ReportEmail previous_;
};

}  // namespace tresvia
