#include "initscript.h"

#include "tdstext.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace standin {

namespace {

bool isGoLine(std::string_view line)
{
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return false;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    return line.size() == 2 && (line[0] == 'G' || line[0] == 'g') && (line[1] == 'O' || line[1] == 'o');
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Script files come as UTF-8, with or without a byte order mark, or as UTF-16 with one (as
// SQL Server's own tools often save them).
std::string scriptText(const std::string& bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return bytes.substr(3);
    if (bytes.starts_with("\xFF\xFE"))
        return tds::utf16leToUtf8(std::string_view(bytes).substr(2));
    return bytes;
}

}  // namespace

std::vector<ScriptBatch> splitScript(const std::string& script)
{
    std::vector<ScriptBatch> batches;
    ScriptBatch current;
    int lineNumber = 0;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (isGoLine(line)) {
            if (!isBlank(current.text))
                batches.push_back(std::move(current));
            current = ScriptBatch{{}, lineNumber + 1};
            continue;
        }
        current.text += line;
        current.text += '\n';
    }
    if (!isBlank(current.text))
        batches.push_back(std::move(current));
    return batches;
}

void runScriptFile(Session& session, const std::string& path)
{
    std::error_code error;
    std::ifstream file(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(path, error) || !file)
        throw std::runtime_error("cannot read script " + path);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        throw std::runtime_error("cannot read script " + path);
    for (const ScriptBatch& batch : splitScript(scriptText(bytes))) {
        for (const StatementOutcome& statement : session.execute(batch.text).statements) {
            if (!statement.error || statement.error->severity <= 10)
                continue;
            const ServerError& e = *statement.error;
            throw std::runtime_error(path + ":" + std::to_string(batch.firstLine + e.line - 1) + ": Msg "
                                     + std::to_string(e.number) + ", Level " + std::to_string(e.severity)
                                     + ", State " + std::to_string(e.state) + ": " + e.message);
        }
    }
}

}  // namespace standin
