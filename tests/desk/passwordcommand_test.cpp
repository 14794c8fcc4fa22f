/*
 * Runs the desk executable as a child process with --set-password against the connected test
 * database, then checks its exit status, both output streams, the hash stored in SSUSRS.ClaveHash
 * and whether SignIn accepts the new password. SetUp writes a CONTROL.INI that points at the
 * database. runProgram passes that file with --ini, strips the display variables, moves the XDG
 * folders into the test's temporary folder and can hand the password over as a CLAVE_NUEVA
 * credential file. TearDown clears the signed-in state that SignIn leaves behind before the base
 * class tears down the database.
 */
#include "passwordcommand.h"

#include "context/contextglobals.h"
#include "context/parametermemory.h"
#include "context/userprofile.h"
#include "servicesettingsfile.h"
#include "signin.h"
#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// What runProgram reads back from the child: its exit code and both output streams, decoded with
// the local 8-bit encoding.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// The program as an administrator runs it on a server: no display at all, the new password
// typed (here piped, two lines) or handed over as a credential.
class PasswordCommandTest : public test::ConnectedDatabaseTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because writeServiceSettings copies db's server, user,
        // password and database name into the file.
        test::ConnectedDatabaseTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        iniPath_ = folder_.filePath(QStringLiteral("CONTROL.INI"));
        test::writeServiceSettings(iniPath_, db);
    }
    void TearDown() override
    {
        // SignIn sets the current user code, and the tests check that it is empty before success,
        // so it is cleared together with the default user code and parameter memory.
        contextGlobals().currentUserCode.clear();
        setDefaultUserCode({});
        setParameterMemory(std::nullopt);
        test::ConnectedDatabaseTest::TearDown();
    }

    Outcome runProgram(const QStringList& arguments, const QByteArray& input, const QByteArray& credential = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With all three removed, the child has no display or platform named, as on a server.
        for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(display));
        // Anything the child writes under its data or config home lands in the folder that is
        // deleted with the test.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder_.filePath(QStringLiteral("xdg")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder_.filePath(QStringLiteral("xdg")));
        // Declared outside the if so the credential directory lives until runProgram returns,
        // which is after the child has finished.
        QTemporaryDir credentials;
        // With an empty credential, no file is written and CREDENTIALS_DIRECTORY stays unset.
        if (!credential.isEmpty()) {
            QFile file(QDir(credentials.path()).filePath(QStringLiteral("CLAVE_NUEVA")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this block, so the bytes are on disk before the
            // program starts.
            file.write(credential);
            environment.insert(QStringLiteral("CREDENTIALS_DIRECTORY"), credentials.path());
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        // The settings path always comes first, ahead of the case's own arguments. The
        // executable's path comes from the TRESVIA_DESK_EXECUTABLE macro.
        program.start(QStringLiteral(TRESVIA_DESK_EXECUTABLE), QStringList{QStringLiteral("--ini"), iniPath_} + arguments);
        program.write(input);
        // Closing the channel gives the child end of input after the piped lines. The "nothing
        // typed" case depends on this, since it sends no bytes at all.
        program.closeWriteChannel();
        // After 60 s the expectation fails, but the outputs are still read and returned.
        EXPECT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
                QString::fromLocal8Bit(program.readAllStandardError())};
    }

    std::string storedHash(const char* code)
    {
        // Returns the hash as text, so comparing it before and after shows any change to that
        // user's row.
        return db.scalar(std::string("SELECT ClaveHash FROM SSUSRS WHERE CodUsua = '") + code + "'");
    }

    QTemporaryDir folder_;
    QString iniPath_;
    // No log, and a wait that returns at once, so repeated failures never pause the test.
    SignInAttempts attempts{{}, [](std::chrono::milliseconds) {}};
};

}  // namespace

TEST_F(PasswordCommandTest, AUserGetsAPasswordAndSignsInWithIt)
{
    struct Case {
        const char* name;
        const char* code;
        QByteArray typed;
        QByteArray credential;
        const char* password;  // as the user then types it at the sign-in
    };
    const Case cases[] = {
        {"typed twice", "vend03", "nueva.3\nnueva.3\n", {}, "NUEVA.3"},
        // The sign-in takes both as one password: so does the repetition.
        {"typed twice in another case", "vend02", "Nueva.2\nNUEVA.2\n", {}, "nueva.2"},
        {"as the credential CLAVE_NUEVA", "VEND01", {}, "Otra Clave1\n", "otra clave1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The credential case pipes no input, so the password can only come from the file.
        const Outcome result = runProgram({QStringLiteral("--set-password"), QString::fromLatin1(c.code)}, c.typed, c.credential);
        const QString code = QString::fromLatin1(c.code).toUpper();
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, QStringLiteral("Clave nueva del usuario %1 guardada en SSUSRS.ClaveHash\n").arg(code));
        // Neither stream may echo the password, in any letter case.
        EXPECT_FALSE((result.out + result.err).contains(QString::fromLatin1(c.password), Qt::CaseInsensitive));
        EXPECT_EQ(SignIn(code, QString::fromLatin1(c.password), attempts), std::nullopt);
        EXPECT_EQ(contextGlobals().currentUserCode, code);
    }
    // The old password of VEND01 is gone.
    EXPECT_EQ(SignIn(QStringLiteral("VEND01"), QStringLiteral("VENTA1"), attempts),
              std::optional<QString>(WrongCredentialsMessage()));
}

TEST_F(PasswordCommandTest, NothingChangesForAWrongCodeOrPassword)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray typed;
        int status;
        const char* error;  // the start of standard error
    };
    // Status 1 means the input was refused and status 2 means the arguments were wrong. Every case
    // must leave ADMIN's hash untouched.
    const Case cases[] = {
        {"unknown user", {"--set-password", "NADIE"}, "secreta\nsecreta\n", 1,
         "SSUSRS no tiene el usuario NADIE; no se cambió nada"},
        {"a quote in the code", {"--set-password", "X' OR '1'='1"}, "secreta\nsecreta\n", 1,
         "SSUSRS no tiene el usuario X' OR '1'='1; no se cambió nada"},
        {"empty password", {"--set-password", "ADMIN"}, "\n\n", 1, "La clave no puede quedar vacía; no se cambió nada"},
        {"two different entries", {"--set-password", "ADMIN"}, "secreta\nsecreto\n", 1,
         "Las dos claves escritas no coinciden; no se cambió nada"},
        {"longer than the boxes take", {"--set-password", "ADMIN"}, "1234567890123456\n1234567890123456\n", 1,
         "La clave tiene más de 15 caracteres, que los cuadros de clave no admiten; no se cambió nada"},
        {"nothing typed", {"--set-password", "ADMIN"}, "", 1, "No llegó la clave nueva; no se cambió nada"},
        {"a column without the command", {"--add-column"}, "", 2, "--add-column acompaña a --set-password"},
        {"with a sign-in", {"--set-password", "ADMIN", "--user", "ADMIN"}, "", 2,
         "--set-password no se combina con --user ni con --screenshot"},
    };
    // Captured once. Every case compares against it, and at the end ADMIN1 must still sign in.
    const std::string before = storedHash("ADMIN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome result = runProgram(c.arguments, c.typed);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(result.err.startsWith(QString::fromUtf8(c.error))) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        // "secret" matches both "secreta" and "secreto", so neither typed entry may show up in the
        // error.
        EXPECT_FALSE(result.err.contains(QStringLiteral("secret"), Qt::CaseInsensitive));
        EXPECT_EQ(storedHash("ADMIN"), before);
    }
    EXPECT_EQ(SignIn(QStringLiteral("ADMIN"), QStringLiteral("ADMIN1"), attempts), std::nullopt);
}

// A database from before the passwords: the command says what is missing and adds it only
// when told to, saying so.
TEST_F(PasswordCommandTest, TheColumnIsAddedOnlyWhenAskedFor)
{
    // The table is rebuilt without ClaveHash and given a single ADMIN row, as in a database from
    // before the passwords.
    db.execute("DROP TABLE SSUSRS");
    db.execute("CREATE TABLE SSUSRS (CodUsua VARCHAR(20) NOT NULL, Descrip VARCHAR(60) NULL, CodVend VARCHAR(10) NULL, "
               "SData1 VARCHAR(255) NULL, SData2 VARCHAR(255) NULL, SData3 VARCHAR(255) NULL, UsrDta1 VARCHAR(50) NULL, "
               "UsrDta2 VARCHAR(50) NULL, UsrDta3 VARCHAR(50) NULL, UsrDta4 VARCHAR(50) NULL, UsrDta5 VARCHAR(50) NULL, "
               "CONSTRAINT PK_SSUSRS PRIMARY KEY CLUSTERED (CodUsua))");
    db.execute("INSERT INTO SSUSRS (CodUsua, Descrip, CodVend, SData1, SData2, SData3) "
               "VALUES ('ADMIN', 'Administrador del sistema', '', '                      0', '  0', '      1')");

    const Outcome refused = runProgram({QStringLiteral("--set-password"), QStringLiteral("ADMIN")}, "primera\nprimera\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, QStringLiteral("SSUSRS no tiene la columna ClaveHash, donde se guardan las claves; "
                                          "--add-column la agrega (ALTER TABLE SSUSRS ADD ClaveHash VARCHAR(255) "
                                          "NULL); no se cambió nada\n"));
    // The refused run must not have added the column either: the count stays at zero.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'SSUSRS' AND "
                        "COLUMN_NAME = 'ClaveHash'"),
              "0");

    const Outcome added = runProgram({QStringLiteral("--set-password"), QStringLiteral("ADMIN"), QStringLiteral("--add-column")},
                          "primera\nprimera\n");
    EXPECT_EQ(added.status, 0) << added.err.toStdString();
    // Two lines in order: first the column is announced as added, then the password is saved.
    EXPECT_EQ(added.out, QStringLiteral("Se agrega a SSUSRS la columna ClaveHash: ALTER TABLE SSUSRS ADD ClaveHash "
                                        "VARCHAR(255) NULL\nClave nueva del usuario ADMIN guardada en SSUSRS.ClaveHash\n"));
    EXPECT_EQ(SignIn(QStringLiteral("ADMIN"), QStringLiteral("PRIMERA"), attempts), std::nullopt);

    // Asked again, the column is there: nothing to add, and the command says so.
    const Outcome again = runProgram({QStringLiteral("--set-password"), QStringLiteral("ADMIN"), QStringLiteral("--add-column")},
                          "segunda\nsegunda\n");
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    // Only the start is checked: the first line says nothing is added, and the save line follows
    // it.
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("SSUSRS ya tiene la columna ClaveHash: --add-column no cambia nada\n")));
}
