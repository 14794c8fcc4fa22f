// The unit the service program writes for systemd, checked by systemd's own tools where the
// machine has them.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/stat.h>

namespace {

const QString kProgram = QStringLiteral(TRESVIA_SERVICE_EXECUTABLE);
constexpr int kDeadlineMs = 60000;

struct Finished {
    int exitCode = -1;
    QString output;
    QString errors;
};

Finished run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(kDeadlineMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

class ServiceUnit : public testing::Test {
protected:
    // Under the umask of a root shell, which must not decide who can read the unit.
    Finished install(QStringList arguments) {
        const mode_t previous = ::umask(077);
        const Finished result = run(kProgram, QStringList{"--install", "SILENT", "--unit-dir", units_.path()} + arguments);
        ::umask(previous);
        return result;
    }
    QString unitPath() const { return units_.filePath("ServiceTresvia.service"); }
    QString unitText() const {
        QFile file(unitPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir units_;
    QTemporaryDir root_;
};

TEST_F(ServiceUnit, IsWrittenReadableByAllWithoutAWordOnStandardError) {
    const Finished result = install({"--base", root_.filePath("base")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errors, "");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(unitPath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_TRUE(unitText().contains("ReadWritePaths=\"" + root_.filePath("base") + "\"\n")) << qPrintable(unitText());
}

TEST_F(ServiceUnit, StartsTheProgramAPackageNames) {
    ASSERT_EQ(install({"--program", "/usr/bin/tresvia-service"}).exitCode, 0);
    EXPECT_TRUE(unitText().contains("ExecStart=\"/usr/bin/tresvia-service\"\n")) << qPrintable(unitText());
    EXPECT_TRUE(unitText().contains("ReadWritePaths=\"/srv/DozizoruZazurUDE\"\n")) << qPrintable(unitText());
}

TEST_F(ServiceUnit, IsNotWrittenForABaseFolderTheSandboxHides) {
    const Finished result = install({"--base", "/home/erp"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errors.contains("/home/erp")) << qPrintable(result.errors);
    EXPECT_FALSE(QFileInfo::exists(unitPath()));
}

TEST_F(ServiceUnit, IsConfinedWellEnoughForSystemdToRateItOk) {
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty()) GTEST_SKIP() << "systemd-analyze is not installed";
    ASSERT_EQ(install({"--base", root_.filePath("base")}).exitCode, 0);

    const Finished security = run(analyze, {"security", "--offline=true", unitPath()});
    const QRegularExpressionMatch level =
        QRegularExpression(R"(Overall exposure level for ServiceTresvia\.service: (\d+\.\d) (\w+))").match(security.output);
    ASSERT_TRUE(level.hasMatch()) << qPrintable(security.output + security.errors);
    std::cout << "Exposure of the written unit: " << qPrintable(level.captured(1)) << ' '
              << qPrintable(level.captured(2)) << std::endl;
    RecordProperty("exposure", level.captured(1).toStdString());
    EXPECT_LE(level.captured(1).toDouble(), 3.0) << qPrintable(security.output);

    // Every directive is one this systemd knows, with a value it accepts.
    const Finished verify = run(analyze, {"verify", unitPath()});
    EXPECT_EQ(verify.exitCode, 0) << qPrintable(verify.errors);
    EXPECT_FALSE(verify.errors.contains("ServiceTresvia.service:")) << qPrintable(verify.errors);
}

}  // namespace
