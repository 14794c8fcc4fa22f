#include "support/testdatabase.h"

#include "engine.h"
#include "initscript.h"
#include "server.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tresvia::test {

namespace {

namespace fs = std::filesystem;

// The fixture scripts in name order; none yet means an empty database.
std::vector<fs::path> fixtureScripts()
{
    std::vector<fs::path> scripts;
    std::error_code error;
    for (fs::directory_iterator it(TRESVIA_FIXTURE_DIR, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".sql")
            scripts.push_back(it->path());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// Runs the fixture scripts once per test process; every TestDatabase starts from a copy.
class FixtureTemplate {
public:
    FixtureTemplate()
    {
        if (!dir_.isValid())
            throw std::runtime_error("cannot create a temporary folder for the fixture database");
        file_ = (fs::path(dir_.path().toStdString()) / "erp.db").string();
        const standin::Database database(file_);
        standin::Session session(database);
        for (const fs::path& script : fixtureScripts())
            standin::runScriptFile(session, script.string());
    }
    const std::string& file() const { return file_; }

private:
    QTemporaryDir dir_;
    std::string file_;
};

const std::string& templateFile()
{
    static const FixtureTemplate fixture;
    return fixture.file();
}

std::string text(const standin::Value& value)
{
    switch (value.kind) {
    case standin::Value::Kind::Null: return {};
    case standin::Value::Kind::Integer: return std::to_string(value.integer);
    case standin::Value::Kind::Real: {
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.real).ptr;
        return std::string(buffer, end);
    }
    case standin::Value::Kind::Text:
    case standin::Value::Kind::Bytes: return value.bytes;
    }
    return {};
}

}  // namespace

TestDatabase::TestDatabase()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder for the test database");
    file_ = (fs::path(dir_.path().toStdString()) / "erp.db").string();
    fs::copy_file(templateFile(), file_);
    database_ = std::make_unique<standin::Database>(file_);
    standin::ServerOptions options;
    options.databaseFile = file_;
    options.user = kUser;
    options.password = kPassword;
    server_ = std::make_unique<standin::Server>(options);
    port_ = server_->port();
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::databaseName() const
{
    return QString::fromStdString(database_->name());
}

QString TestDatabase::adoConnectionString() const
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True; User ID=%1;Initial Catalog=%2;Password=%3;"
                          "Data Source=127.0.0.1,%4;Use Procedure for Prepare=1;Auto Translate=True;"
                          "Packet Size=4096;Use Encryption for Data=False;Tag with column collation when possible=False")
        .arg(QString::fromLatin1(kUser), databaseName(), QString::fromLatin1(kPassword))
        .arg(port_);
}

QString TestDatabase::odbcConnectionString() const
{
    return QStringLiteral("DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=%1;UID=%2;PWD=%3;DATABASE=%4;"
                          "TDS_Version=7.4;ClientCharset=UTF-8")
        .arg(port_)
        .arg(QString::fromLatin1(kUser), QString::fromLatin1(kPassword), databaseName());
}

standin::BatchOutcome TestDatabase::execute(const std::string& batch)
{
    if (!session_)
        session_ = std::make_unique<standin::Session>(*database_);
    standin::BatchOutcome outcome = session_->execute(batch);
    for (const standin::StatementOutcome& statement : outcome.statements)
        if (statement.error && statement.error->severity > 10)
            throw std::runtime_error(statement.error->message);
    return outcome;
}

std::string TestDatabase::scalar(const std::string& query)
{
    for (const standin::StatementOutcome& statement : execute(query).statements)
        if (statement.result)
            return statement.result->rows.empty() || statement.result->rows[0].empty()
                       ? std::string()
                       : text(statement.result->rows[0][0]);
    return {};
}

void TestDatabase::stopServer()
{
    server_.reset();
}

QString standinExecutable()
{
    return QStringLiteral(TRESVIA_STANDIN_EXECUTABLE);
}

}  // namespace tresvia::test
