// T-SQL script files as SQL Server's command-line tools read them: batches separated by lines
// that hold only GO (any case).
#pragma once

#include "engine.h"

#include <string>
#include <vector>

namespace standin {

struct ScriptBatch {
    std::string text;
    int firstLine = 1;  // line of the file the batch starts on
};

std::vector<ScriptBatch> splitScript(const std::string& script);

// Runs every batch of the file through the session and stops at the first failing statement:
// throws std::runtime_error with the file, the line and SQL Server's message.
void runScriptFile(Session& session, const std::string& path);

}  // namespace standin
