/*
 * Runs TServiceTresvia::ServiceExecute in this process, with a QueuePass lambda run as each queue
 * pass, then reads the HISTORIAL.TXT log it writes in Windows-1252 with CRLF ends. ServiceRun
 * keeps one temporary base folder holding CONTROL.INI, plus one Connection and ServiceControl
 * shared by every service it builds. A test stops a run by posting ControlRequest::Stop on that
 * control, from a pass or from another thread. The tests fix the log order: the startup database
 * error, the passes' own lines, then Finalizo, with any error out of a pass written after it.
 */
#include "service/servicetresvia.h"

#include "data/connection.h"
#include "platform/error.h"
#include "platform/windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

using namespace tresvia;
using namespace std::chrono_literals;

namespace {

// Runs the service module in this process. The database is out of reach (nothing listens on
// port 1), which StartUp logs and goes on from; the passes are the test's own.
class ServiceRun : public testing::Test {
protected:
    void SetUp() override { writeSettings(""); }

    // PASS holds a ';' so masking must cover a password with a separator in it; SERVER names port
    // 1 so the startup connect fails.
    void writeSettings(const QByteArray& extraLines) {
        QFile ini(base_.filePath("CONTROL.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuraci\xF3n]\r\nSERVER=127.0.0.1,1\r\nUSER=sa\r\nPASS=pw;1\r\nDB=erp\r\nCLAVE=mail-pw\r\n" +
                  extraLines);
    }
    // A missing log gives a single <no log> entry, so the size checks fail with a readable
    // message.
    QStringList logLines() const {
        QFile file(base_.filePath("HISTORIAL.TXT"));
        if (!file.open(QIODevice::ReadOnly)) return {"<no log>"};
        QStringList lines = fromWindows1252(file.readAll()).split(QStringLiteral("\r\n"));
        // Every line ends with CR LF, so the split leaves an empty string at the end.
        lines.removeLast();  // after the last CR LF
        return lines;
    }
    // Builds a fresh service on the shared connection and control. Its result is true in these
    // tests when a stop or a finished drain ends the run, and false when an error ends it.
    bool run(TServiceTresvia::QueuePass pass, bool drain = false) {
        TServiceTresvia service(connection_, control_, std::move(pass));
        service.setBaseFolder(base_.path());
        service.setDrain(drain);
        return service.ServiceExecute();
    }

    QTemporaryDir base_;
    Connection connection_;
    ServiceControl control_;
};

TEST_F(ServiceRun, AStopIsSeenOnlyOnceThePassThatWasRunningHasFinished) {
    int passes = 0;
    // A Stop posted during the third pass takes effect only after that pass returns, so no fourth
    // pass runs.
    EXPECT_TRUE(run([&](TServiceTresvia& service) {
        if (++passes == 3) {
            control_.post(ControlRequest::Stop);
            service.WriteLog("************************************");
        }
        return false;
    }));
    EXPECT_EQ(passes, 3);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('|'));
    EXPECT_TRUE(lines[0].startsWith("Error")) << qPrintable(lines[0]);
    EXPECT_EQ(lines.mid(1), QStringList({"************************************", "Finalizo"}));
    // The run creates the PDF folder under the base.
    EXPECT_TRUE(QDir(base_.filePath("PDF")).exists());
}

TEST_F(ServiceRun, AnErrorOutOfAPassFollowsFinalizoWithEchoedPasswordsMasked) {
    EXPECT_FALSE(run([](TServiceTresvia& service) -> bool {
        // The message echoes the ADO string and an ODBC-style PWD={...}, both carrying the
        // password pw;1.
        throw Error("Login failed; " + service.ConnectionString + "; DRIVER={FreeTDS};PWD={pw;1};UID=sa");
    }));
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('|'));
    EXPECT_EQ(lines[1], "Finalizo");
    // Both forms are masked to ****, including the ';' inside the braces.
    EXPECT_TRUE(lines[2].startsWith("Login failed; Provider=SQLOLEDB.1;")) << qPrintable(lines[2]);
    EXPECT_TRUE(lines[2].contains("Password=****;Data Source=127.0.0.1,1;")) << qPrintable(lines[2]);
    EXPECT_TRUE(lines[2].endsWith("; DRIVER={FreeTDS};PWD=****;UID=sa")) << qPrintable(lines[2]);
    for (const QString& line : lines) EXPECT_FALSE(line.contains("pw;1")) << qPrintable(line);
}

// Mail settings that cannot work are said once at start; the passes run on.
TEST_F(ServiceRun, MailSettingsThatCannotWorkAreLoggedAtStartAndTheRunGoesOn) {
    // STARTTLS on the default port 465 is the first problem found, so it is the one logged, ahead
    // of the database error.
    writeSettings("TLS_SMTP=STARTTLS\r\nAUTENTICACION_SMTP=OAUTH2\r\nOAUTH2_SECRETO=s3cret\r\n");
    int passes = 0;
    QString problemSeenByThePass;
    EXPECT_TRUE(run([&](TServiceTresvia& service) {
        problemSeenByThePass = service.Submission.problem;
        if (++passes == 2) control_.post(ControlRequest::Stop);
        return false;
    }));
    EXPECT_EQ(passes, 2);
    const QString problem =
        "CONTROL.INI: TLS_SMTP=STARTTLS no sirve en el puerto 465, que habla TLS desde el primer byte; use "
        "PUERTO_SMTP=587 o TLS_SMTP=IMPLICITO";
    EXPECT_EQ(problemSeenByThePass, problem);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('|'));
    EXPECT_EQ(lines[0], problem);
    EXPECT_TRUE(lines[1].startsWith("Error")) << qPrintable(lines[1]);
    EXPECT_EQ(lines[2], "Finalizo");
    for (const QString& line : lines) EXPECT_FALSE(line.contains("s3cret")) << qPrintable(line);
}

TEST_F(ServiceRun, ARequestEndsTheWaitForAnEmptyQueueAtOnce) {
    // A wait of one hour: the run can finish within 60 seconds only if the Stop cuts the wait
    // short at once.
    writeSettings("ESPERA_MS=3600000\r\n");
    std::promise<void> firstPass;
    auto stopper = std::async(std::launch::async, [&] {
        firstPass.get_future().wait();
        control_.post(ControlRequest::Stop);
    });
    auto ran = std::async(std::launch::async, [&] {
        int passes = 0;
        return run([&](TServiceTresvia&) {
            // Set only on the first pass, since a promise can be set just once.
            if (++passes == 1) firstPass.set_value();
            return false;
        });
    });
    ASSERT_EQ(ran.wait_for(60s), std::future_status::ready) << "still waiting out ESPERA_MS";
    EXPECT_TRUE(ran.get());
    EXPECT_EQ(logLines().last(), "Finalizo");
}

// The passes report changes twice, then nothing: a drain ends there by itself.
TEST_F(ServiceRun, ADrainEndsAfterThePassThatChangedNothing) {
    int passes = 0;
    EXPECT_TRUE(run(
        [&](TServiceTresvia& service) {
            // A run that missed the end would go on; this stops it all the same.
            if (++passes == 10) control_.post(ControlRequest::Stop);
            service.WriteLog(QString::number(passes));
            // true means the pass changed something; the third pass returns false and so ends the
            // drain.
            return passes < 3;
        },
        true));
    EXPECT_EQ(passes, 3);
    // mid(1) skips the startup database error line.
    EXPECT_EQ(logLines().mid(1), QStringList({"1", "2", "3", "Finalizo"}));
}

struct BrokenBaseCase {
    const char* name;
    bool createBase;  // otherwise the base folder does not exist
    bool logged;      // a log could be written: it holds the error alone
};

void PrintTo(const BrokenBaseCase& c, std::ostream* os) { *os << c.name; }

class BrokenBase : public ServiceRun, public testing::WithParamInterface<BrokenBaseCase> {};

// When the base folder is missing, or PDF cannot be created in it, ServiceExecute returns false
// before any pass runs.
TEST_P(BrokenBase, EndsTheRunBeforeTheLoopWithoutFinalizo) {
    QTemporaryDir root;
    const QString base = root.filePath("base");
    if (GetParam().createBase) {
        ASSERT_TRUE(QDir().mkdir(base));
        QFile pdf(QDir(base).filePath("PDF"));  // a file where the folder should be
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    }
    bool passed = false;
    // Built directly rather than through run(), because this base folder is not base_.
    TServiceTresvia service(connection_, control_, [&](TServiceTresvia&) { return passed = true; });
    service.setBaseFolder(base);
    EXPECT_FALSE(service.ServiceExecute());
    EXPECT_FALSE(passed);
    QFile log(QDir(base).filePath("HISTORIAL.TXT"));
    if (!GetParam().logged) {
        EXPECT_FALSE(log.exists());
        return;
    }
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds only the error line, with no Finalizo after it.
    EXPECT_EQ(log.readAll(), toWindows1252("No se pudo crear la carpeta " + QDir(base).filePath("PDF") + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BrokenBase,
    testing::Values(BrokenBaseCase{"Missing", false, false}, BrokenBaseCase{"PdfFolderCannotBeMade", true, true}),
    [](const testing::TestParamInfo<BrokenBaseCase>& info) { return std::string(info.param.name); });

}  // namespace
