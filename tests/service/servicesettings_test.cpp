/*
 * Checks readServiceSettings, which turns a CONTROL.INI file plus optional per-key credential
 * files into a ServiceSettings value, and adoConnectionString, which renders those settings as an
 * ADO connection string. The SettingsFile fixture writes the INI into a temporary folder with
 * chosen permissions. It can also place credential files in a folder named by
 * CREDENTIALS_DIRECTORY, which TearDown clears so no later test inherits it. A malformed number
 * must throw Error. A readable password file or a cut recipient list gives a warning instead, and
 * mail submission keys that cannot work give a problem string.
 */
#include "service/servicesettings.h"

#include "data/connectionstring.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

// The section header is written as single-byte text, not UTF-8, with the CRLF line ends the files
// use; AFileSavedAsUtf8MissesTheSectionAndGivesTheDefaults shows the UTF-8 form is not matched.
const QByteArray kSection = "[Configuraci\xF3n]\r\n";

class SettingsFile : public testing::Test {
protected:
    // Tests that call giveCredential leave the variable set; unsetting it here keeps the next test
    // reading only its own INI file.
    void TearDown() override { qunsetenv("CREDENTIALS_DIRECTORY"); }

    // Opening WriteOnly truncates, so each call replaces the whole file. Permissions are set after
    // the contents are written, and the path is returned so a call can feed readServiceSettings
    // directly.
    QString write(const QByteArray& contents, QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                                                      QFileDevice::WriteOwner) {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        file.setPermissions(permissions);
        return path();
    }
    // Every test uses the same file name; each fixture's own QTemporaryDir keeps the files apart.
    QString path() const { return dir_.filePath("CONTROL.INI"); }
    // Writes one credential file named after the INI key and points CREDENTIALS_DIRECTORY at its
    // folder; the QFile closes when it leaves scope, before the test reads settings.
    void giveCredential(const char* name, const QByteArray& value) {
        ASSERT_TRUE(QDir(dir_.path()).mkpath("credentials"));
        QFile file(dir_.filePath(QStringLiteral("credentials/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(value);
        qputenv("CREDENTIALS_DIRECTORY", QFile::encodeName(dir_.filePath("credentials")));
    }

    QTemporaryDir dir_;
};

// With no file at all the reader gives the defaults and no warning, rather than throwing.
TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
    const ServiceSettings settings = readServiceSettings(path());
    for (const QString& value : {settings.server, settings.user, settings.password, settings.database,
                                 settings.senderAddress, settings.fixedRecipients, settings.senderPassword,
                                 settings.smtpCaBundle, settings.metricsFile})
        EXPECT_EQ(value, "");
    EXPECT_TRUE(settings.sendToCustomers);
    EXPECT_EQ(settings.odbcDriver, "FreeTDS");
    EXPECT_EQ(settings.smtpServer, "smtp.gmail.com");
    EXPECT_EQ(settings.smtpPort, 465);
    EXPECT_EQ(settings.waitMilliseconds, 0);
    EXPECT_FALSE(settings.claimRows);
    EXPECT_TRUE(settings.warnings.isEmpty());
}

// A value is cut where the INI reader stops: what is left of the last address may still read
// as one, of someone else's domain. It is dropped, with a warning that names the key.
TEST_F(SettingsFile, DropsTheLastAddressOfARecipientListCutByTheReader) {
    QStringList addresses;
    // arg with width 4 and fill '0' pads the counter from ventas0000 to ventas0079, so every
    // address has the same length.
    for (int i = 0; i < 80; ++i) addresses << QStringLiteral("ventas%1@tienda.com.ve").arg(i, 4, 10, QLatin1Char('0'));
    QString kept = addresses.join(u';');
    kept.prepend(QString(2047 - int(QStringLiteral(";ultimo@tienda.co").size()) - kept.size(), u'x'));
    const QString value = kept + QStringLiteral(";ultimo@tienda.com.ve;otro@tienda.com.ve");
    const ServiceSettings settings = readServiceSettings(write(kSection + "DESTINATARIOS=" + value.toLatin1() + "\r\n"));
    // The fragment and its separator are removed; kept itself is left whole.
    EXPECT_EQ(settings.fixedRecipients, kept);
    ASSERT_EQ(settings.warnings.size(), 1);
    EXPECT_TRUE(settings.warnings[0].contains("DESTINATARIOS")) << settings.warnings[0].toStdString();
    EXPECT_TRUE(settings.warnings[0].endsWith("\"ultimo@tienda.co\"")) << settings.warnings[0].toStdString();

    // One character short of the limit, nothing is cut.
    const ServiceSettings whole = readServiceSettings(write(kSection + "DESTINATARIOS=" + value.left(2046).toLatin1() + "\r\n"));
    EXPECT_EQ(whole.fixedRecipients, value.left(2046));
    EXPECT_TRUE(whole.warnings.isEmpty());
}

TEST_F(SettingsFile, EveryKeyIsRead) {
    // One line per key, in the file's CRLF form; ENVIAR_CLIENTES=NO and RECLAMAR_FILAS=SI flip
    // both boolean defaults.
    const ServiceSettings settings = readServiceSettings(write(
        kSection +
        "SERVER=db\\erp\r\nUSER=sa\r\nPASS=p1\r\nDB=EMPRESA\r\nEMAIL=envios@x.com\r\nDESTINATARIOS=a@x.com;b@x.com\r\n"
        "CLAVE=p2\r\nENVIAR_CLIENTES=NO\r\nODBC_DRIVER=ODBC Driver 18 for SQL Server\r\nSERVIDOR_SMTP=mail.x.com\r\n"
        "PUERTO_SMTP=2465\r\nCA_SMTP=/etc/ca.pem\r\nESPERA_MS=250\r\nRECLAMAR_FILAS=SI\r\n"
        "METRICAS_ARCHIVO=/var/lib/prometheus/node-exporter/tresvia.prom\r\n"));
    // The backslash in an instance name comes through unchanged.
    EXPECT_EQ(settings.server, "db\\erp");
    EXPECT_EQ(settings.user, "sa");
    EXPECT_EQ(settings.password, "p1");
    EXPECT_EQ(settings.database, "EMPRESA");
    EXPECT_EQ(settings.senderAddress, "envios@x.com");
    EXPECT_EQ(settings.fixedRecipients, "a@x.com;b@x.com");
    EXPECT_EQ(settings.senderPassword, "p2");
    EXPECT_FALSE(settings.sendToCustomers);
    EXPECT_EQ(settings.odbcDriver, "ODBC Driver 18 for SQL Server");
    EXPECT_EQ(settings.smtpServer, "mail.x.com");
    EXPECT_EQ(settings.smtpPort, 2465);
    EXPECT_EQ(settings.smtpCaBundle, "/etc/ca.pem");
    EXPECT_EQ(settings.waitMilliseconds, 250);
    EXPECT_TRUE(settings.claimRows);
    EXPECT_EQ(settings.metricsFile, "/var/lib/prometheus/node-exporter/tresvia.prom");
}

// The header here is UTF-8, so the reader does not find the section. Every key under it is ignored
// and the defaults stand, with no error thrown.
TEST_F(SettingsFile, AFileSavedAsUtf8MissesTheSectionAndGivesTheDefaults) {
    const ServiceSettings settings =
        readServiceSettings(write("[Configuraci\xC3\xB3n]\r\nSERVER=db\r\nENVIAR_CLIENTES=NO\r\nPUERTO_SMTP=25\r\n"));
    EXPECT_EQ(settings.server, "");
    EXPECT_TRUE(settings.sendToCustomers);
    EXPECT_EQ(settings.smtpPort, 465);
}

// One ENVIAR_CLIENTES line and the flag it must produce; name labels the case in gtest output.
struct CustomersCase {
    const char* name;
    QByteArray line;
    bool sendToCustomers;
};

// Prints the case by its name, so gtest does not dump the raw QByteArray.
void PrintTo(const CustomersCase& c, std::ostream* os) { *os << c.name; }

class SendToCustomers : public SettingsFile, public testing::WithParamInterface<CustomersCase> {};

// Only the exact upper-case value SI, with blanks around key and value trimmed, gives true, and an
// absent key keeps the true default; si, an empty value and NO all give false.
TEST_P(SendToCustomers, OnlyAnExactSiTurnsItOn) {
    EXPECT_EQ(readServiceSettings(write(kSection + GetParam().line)).sendToCustomers, GetParam().sendToCustomers);
}

INSTANTIATE_TEST_SUITE_P(Values, SendToCustomers,
                         testing::Values(CustomersCase{"Absent", "DB=x\r\n", true},
                                         CustomersCase{"Si", "ENVIAR_CLIENTES=SI\r\n", true},
                                         CustomersCase{"SiWithBlanks", "ENVIAR_CLIENTES = SI \r\n", true},
                                         CustomersCase{"LowerCase", "ENVIAR_CLIENTES=si\r\n", false},
                                         CustomersCase{"Empty", "ENVIAR_CLIENTES=\r\n", false},
                                         CustomersCase{"No", "ENVIAR_CLIENTES=NO\r\n", false}),
                         [](const testing::TestParamInfo<CustomersCase>& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* name;
    QByteArray line;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class MalformedNumber : public SettingsFile, public testing::WithParamInterface<NumberCase> {};

// A value that is not a whole number in range makes readServiceSettings throw Error instead of
// falling back to a default.
TEST_P(MalformedNumber, IsAnErrorNamingTheKey) {
    const QByteArray& line = GetParam().line;
    write(kSection + line + "\r\n");
    try {
        readServiceSettings(path());
        FAIL() << "accepted " << line.constData();
    } catch (const Error& error) {
        // The key is the text before '=', for example PUERTO_SMTP from PUERTO_SMTP=0, and the
        // message must name it.
        EXPECT_TRUE(error.message().contains(QString::fromLatin1(line.left(line.indexOf('=')))))
            << qPrintable(error.message());
    }
}

// PortZero and PortTooHigh test the port range at both ends; a wait with a unit suffix counts as
// malformed just like a negative one.
INSTANTIATE_TEST_SUITE_P(Values, MalformedNumber,
                         testing::Values(NumberCase{"PortNotANumber", "PUERTO_SMTP=smtps"},
                                         NumberCase{"PortZero", "PUERTO_SMTP=0"},
                                         NumberCase{"PortTooHigh", "PUERTO_SMTP=65536"},
                                         NumberCase{"WaitNegative", "ESPERA_MS=-1"},
                                         NumberCase{"WaitWithUnit", "ESPERA_MS=1s"},
                                         NumberCase{"LimitZero", "LIMITE_SMTP_S=0"},
                                         NumberCase{"RetriesNegative", "REINTENTOS_SMTP=-1"}),
                         [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

// A credential replaces the INI value key by key, and its trailing newline is removed.
TEST_F(SettingsFile, CredentialsTakePrecedenceOverTheFile) {
    write(kSection + "PASS=from-ini\r\nCLAVE=mail-from-ini\r\n");
    giveCredential("PASS", "from-credential\n");
    const ServiceSettings settings = readServiceSettings(path());
    EXPECT_EQ(settings.password, "from-credential");
    EXPECT_EQ(settings.senderPassword, "mail-from-ini");  // no CLAVE credential given
}

struct WarningCase {
    const char* name;
    QByteArray keys;
    QFileDevice::Permissions permissions;
    bool warned;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class ReadableSettings : public SettingsFile, public testing::WithParamInterface<WarningCase> {};

// A warning is expected only when a password key (PASS, CLAVE or OAUTH2_SECRETO) is set and group
// or others can read the file. The warning names the file, never the value.
TEST_P(ReadableSettings, WarnOnlyWhenOthersCanReadAPassword) {
    const ServiceSettings settings = readServiceSettings(write(kSection + GetParam().keys, GetParam().permissions));
    EXPECT_EQ(settings.warnings.size(), GetParam().warned ? 1 : 0);
    for (const QString& warning : settings.warnings) {
        EXPECT_TRUE(warning.contains(path()));
        EXPECT_FALSE(warning.contains("s3cret"));
    }
}

// Owner read and write, the same as write()'s default; every case builds on it.
constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
INSTANTIATE_TEST_SUITE_P(
    Files, ReadableSettings,
    testing::Values(WarningCase{"PassReadableByAll", "PASS=s3cret\r\n", kOwner | QFileDevice::ReadOther, true},
                    WarningCase{"ClaveReadableByGroup", "CLAVE=s3cret\r\n", kOwner | QFileDevice::ReadGroup, true},
                    WarningCase{"ClientSecretReadableByAll", "OAUTH2_SECRETO=s3cret\r\n", kOwner | QFileDevice::ReadOther, true},
                    WarningCase{"OwnerOnly", "PASS=s3cret\r\nCLAVE=s3cret\r\n", kOwner, false},
                    WarningCase{"NoPassword", "SERVER=db\r\n", kOwner | QFileDevice::ReadOther, false}),
    [](const testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

// Without the submission keys the service sends as it always did.
TEST_F(SettingsFile, SubmissionKeysDefaultToImplicitTlsAndThePassword) {
    // With no TLS_SMTP the default port 465 means implicit TLS. The time limit defaults to 300
    // seconds and retries to 0, and the problem string is empty.
    const SubmissionSettings submission = readServiceSettings(write(kSection + "EMAIL=envios@x.com\r\n")).submission;
    EXPECT_FALSE(submission.startTls);
    EXPECT_EQ(submission.timeLimitSeconds, 300);
    EXPECT_EQ(submission.retries, 0);
    EXPECT_FALSE(submission.oauth2);
    EXPECT_EQ(submission.refreshTokenFile, "");
    EXPECT_EQ(submission.problem, "");
}

TEST_F(SettingsFile, SubmissionKeysAreRead) {
    // Port 587 with STARTTLS passes the check that rejects STARTTLS on 465.
    write(kSection +
          "EMAIL=envios@x.com\r\nPUERTO_SMTP=587\r\nTLS_SMTP=STARTTLS\r\nLIMITE_SMTP_S=120\r\nREINTENTOS_SMTP=3\r\n"
          "AUTENTICACION_SMTP=OAUTH2\r\nOAUTH2_URL_TOKEN=https://login.microsoftonline.com/t/oauth2/v2.0/token\r\n"
          "OAUTH2_CLIENTE=app-id\r\nOAUTH2_SECRETO=from-ini\r\nOAUTH2_ALCANCE=https://outlook.office365.com/.default\r\n"
          "OAUTH2_GUARDAR_REFRESCO=SI\r\n");
    // The credential wins over OAUTH2_SECRETO=from-ini; OAUTH2_REFRESCO has no INI key here and
    // comes only from its credential.
    giveCredential("OAUTH2_SECRETO", "from-credential\n");
    giveCredential("OAUTH2_REFRESCO", "1//refresh\n");
    const SubmissionSettings submission = readServiceSettings(path()).submission;
    EXPECT_TRUE(submission.startTls);
    EXPECT_EQ(submission.timeLimitSeconds, 120);
    EXPECT_EQ(submission.retries, 3);
    EXPECT_TRUE(submission.oauth2);
    EXPECT_EQ(submission.tokenUrl, "https://login.microsoftonline.com/t/oauth2/v2.0/token");
    EXPECT_EQ(submission.clientId, "app-id");
    EXPECT_EQ(submission.clientSecret, "from-credential");
    EXPECT_EQ(submission.scope, "https://outlook.office365.com/.default");
    EXPECT_EQ(submission.refreshToken, "1//refresh");
    // With OAUTH2_GUARDAR_REFRESCO=SI, the refresh token file is OAUTH2_REFRESCO beside the INI
    // file; without it the path stays empty, as the defaults test shows.
    EXPECT_EQ(submission.refreshTokenFile, QFileInfo(path()).absoluteDir().filePath("OAUTH2_REFRESCO"));
    EXPECT_EQ(submission.problem, "");
}

// Settings that cannot send leave the service running with a clear line, never a secret.
TEST_F(SettingsFile, SubmissionKeysThatCannotWorkGiveAProblem) {
    const QByteArray oauth = "EMAIL=envios@x.com\r\nAUTENTICACION_SMTP=OAUTH2\r\n";
    const QByteArray complete = oauth + "OAUTH2_URL_TOKEN=https://t.test/token\r\nOAUTH2_CLIENTE=app\r\n"
                                        "OAUTH2_SECRETO=s3cret\r\n";
    struct Case {
        const char* name;
        QByteArray keys;
        QString problem;
    };
    // Each case adds what the one before lacked, which fixes the order of checks: TLS value,
    // STARTTLS on the default port 465, authentication value, EMAIL, token URL, https scheme,
    // client id, client secret, then a scope or refresh token. Values are case-sensitive, so
    // starttls is rejected. A scope with no refresh token gives no problem.
    const Case cases[] = {
        {"unknown TLS", "TLS_SMTP=starttls\r\n",
         "CONTROL.INI: el valor de TLS_SMTP debe ser IMPLICITO o STARTTLS, no \"starttls\""},
        {"STARTTLS on 465", "TLS_SMTP=STARTTLS\r\n",
         "CONTROL.INI: TLS_SMTP=STARTTLS no sirve en el puerto 465, que habla TLS desde el primer byte; use "
         "PUERTO_SMTP=587 o TLS_SMTP=IMPLICITO"},
        {"unknown authentication", "AUTENTICACION_SMTP=XOAUTH2\r\n",
         "CONTROL.INI: el valor de AUTENTICACION_SMTP debe ser CLAVE u OAUTH2, no \"XOAUTH2\""},
        {"no sender", "AUTENTICACION_SMTP=OAUTH2\r\n",
         "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita EMAIL, la cuenta que envía"},
        {"no endpoint", oauth, "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita OAUTH2_URL_TOKEN"},
        {"plain endpoint", oauth + "OAUTH2_URL_TOKEN=http://t.test/token\r\n",
         "CONTROL.INI: el valor de OAUTH2_URL_TOKEN debe ser una dirección https://, no \"http://t.test/token\""},
        {"no client", oauth + "OAUTH2_URL_TOKEN=https://t.test/token\r\n",
         "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita OAUTH2_CLIENTE"},
        {"no secret", oauth + "OAUTH2_URL_TOKEN=https://t.test/token\r\nOAUTH2_CLIENTE=app\r\n",
         "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita el secreto del cliente (la credencial o la clave "
         "OAUTH2_SECRETO)"},
        {"no grant", complete, "CONTROL.INI: AUTENTICACION_SMTP=OAUTH2 necesita OAUTH2_ALCANCE o la credencial OAUTH2_REFRESCO"},
        {"client credentials", complete + "OAUTH2_ALCANCE=x\r\n", ""},
    };
    // Each case rewrites the same file with no credentials, so the secret can come only from the
    // INI.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceSettings settings = readServiceSettings(write(kSection + c.keys));
        EXPECT_EQ(settings.submission.problem, c.problem);
        // Several cases put s3cret in the INI, and no message may echo it.
        EXPECT_FALSE(settings.submission.problem.contains("s3cret"));
    }
}

// Ordinary values go in bare, between the fixed provider options; the space after Persist Security
// Info=True; is part of the expected text.
TEST(AdoConnectionString, PlainValuesGiveTheErpText) {
    ServiceSettings settings;
    settings.server = "SRV\\ERP";
    settings.user = "sa";
    settings.password = "Secreto1";
    settings.database = "EMPRESA";
    EXPECT_EQ(adoConnectionString(settings),
              "Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;Initial Catalog=EMPRESA;Password=Secreto1;"
              "Data Source=SRV\\ERP;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
              "Use Encryption for Data=False;Tag with column collation when possible=False");
}

struct QuotedCase {
    const char* name;
    QString value;
    QString written;
};

void PrintTo(const QuotedCase& c, std::ostream* os) { *os << c.name; }

class QuotedValue : public testing::TestWithParam<QuotedCase> {};

// A value that would split the string or lose its blanks is wrapped in double quotes, with inner
// double quotes doubled, and parseAdoConnectionString must give back the exact value.
TEST_P(QuotedValue, CannotChangeWhatTheStringSays) {
    ServiceSettings settings;
    // The chained assignment puts the one value into all four fields.
    settings.server = settings.user = settings.password = settings.database = GetParam().value;
    const QString text = adoConnectionString(settings);
    // Another entry follows each checked key, so each value must end at ';'.
    for (const char* key : {"User ID=", "Initial Catalog=", "Password=", "Data Source="})
        EXPECT_TRUE(text.contains(key + GetParam().written + u';')) << qPrintable(text);
    // The data layer reads every value back as it was, and nothing else.
    const ConnectionSettings parsed = parseAdoConnectionString(text);
    EXPECT_EQ(parsed.dataSource, GetParam().value);
    EXPECT_EQ(parsed.userId, GetParam().value);
    EXPECT_EQ(parsed.password, GetParam().value);
    EXPECT_EQ(parsed.initialCatalog, GetParam().value);
}

// Semicolon shows why quoting is needed: left bare, its text would read as a second Data Source
// entry. Plain keeps = and ! bare, since neither needs quotes.
INSTANTIATE_TEST_SUITE_P(
    Values, QuotedValue,
    testing::Values(QuotedCase{"Semicolon", "x;Data Source=evil", "\"x;Data Source=evil\""},
                    QuotedCase{"DoubleQuote", "a\"b", "\"a\"\"b\""},
                    QuotedCase{"SingleQuote", "o'hara", "\"o'hara\""},
                    QuotedCase{"LeadingBlank", " pw", "\" pw\""},
                    QuotedCase{"TrailingBlank", "pw ", "\"pw \""},
                    QuotedCase{"Plain", "p@ss=word!", "p@ss=word!"}),
    [](const testing::TestParamInfo<QuotedCase>& info) { return std::string(info.param.name); });

}  // namespace
