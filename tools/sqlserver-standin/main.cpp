// sqlserver-standin: serves one SQLite-backed ERP database over TDS until SIGTERM or SIGINT.
#include "engine.h"
#include "initscript.h"
#include "server.h"

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const char* const usage =
    "usage: sqlserver-standin --port P --database FILE --user U --password W [--init FILE.sql ...]\n"
    "  --port 0 picks a free port; the port listened on is printed as the first line.\n"
    "  Every --init script runs before listening, in batches separated by GO lines.\n";

// What parse collects: the options the server starts with, and the --init scripts in command-line
// order.
struct Arguments {
    standin::ServerOptions server;
    std::vector<std::string> initScripts;
};

// Kept apart from other exceptions so main can answer a bad command line with the usage text and
// exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::uint16_t parsePort(const std::string& text)
{
    std::size_t used = 0;
    unsigned long port = 0;
    try {
        port = std::stoul(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Refuses empty or non-numeric text (used stays 0), trailing characters as in "80x", and
    // values over 65535. It also refuses a leading minus, which stoul would accept: "-0" parses as
    // 0.
    if (used == 0 || used != text.size() || port > 65535 || text[0] == '-')
        throw UsageError("not a port number: " + text);
    return static_cast<std::uint16_t>(port);
}

Arguments parse(int argc, char** argv)
{
    Arguments arguments;
    std::optional<std::string> port, database, user, password;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Returns the argument after the option and moves i past it, so the loop never reads a
        // value as an option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError(option + " needs a value");
            return argv[++i];
        };
        if (option == "--port")
            port = value();
        else if (option == "--database")
            database = value();
        else if (option == "--user")
            user = value();
        else if (option == "--password")
            password = value();
        else if (option == "--init") {
            arguments.initScripts.push_back(value());
            // Every following argument not starting with "--" is another script: "--init a.sql
            // b.sql --port 0" queues two.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                arguments.initScripts.push_back(argv[++i]);
        } else
            throw UsageError("unknown argument: " + option);
    }
    if (!port || !database || !user || !password)
        throw UsageError("--port, --database, --user and --password are required");
    arguments.server.port = parsePort(*port);
    arguments.server.databaseFile = *database;
    arguments.server.user = *user;
    arguments.server.password = *password;
    return arguments;
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    try {
        arguments = parse(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "sqlserver-standin: " << e.what() << '\n' << usage;
        return 2;
    }

    // Blocked before any thread starts, so that only sigwait() below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // Scripts run in order on a Database and Session of their own, which are destroyed at the
        // end of this block, before the server is built.
        if (!arguments.initScripts.empty()) {
            const standin::Database database(arguments.server.databaseFile);
            standin::Session session(database);
            for (const std::string& script : arguments.initScripts)
                standin::runScriptFile(session, script);
        }
        const standin::Server server(arguments.server);
        // endl flushes, so a caller that passed --port 0 can read the chosen port from the first
        // line at once.
        std::cout << server.port() << std::endl;
        int signal = 0;
        // Waits for SIGTERM or SIGINT; leaving the try block then destroys the server.
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& e) {
        std::cerr << "sqlserver-standin: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
