// An error in a batch, as SQL Server raises it, and the messages the engine raises most.
#pragma once

#include "engine.h"

#include <stdexcept>
#include <string>

namespace standin {

// How far an error reaches: SQL Server ends only the failing statement for some errors
// (a duplicate key) and the whole batch for others (a conversion failure, a missing table).
enum class ErrorScope { Statement, Batch };

struct SqlError : std::runtime_error {
    SqlError(int number, std::string message, ErrorScope scope = ErrorScope::Batch, int severity = 16, int state = 1)
        : std::runtime_error(message), number(number), severity(severity), state(state), scope(scope), text(std::move(message)) {}
    int number;
    int severity;
    int state;
    ErrorScope scope;
    std::string text;
    int line = 0;  // 0: the line of the statement
};

namespace errors {

inline SqlError invalidObject(const std::string& name) { return {208, "Invalid object name '" + name + "'."}; }
inline SqlError invalidColumn(const std::string& name) { return {207, "Invalid column name '" + name + "'."}; }
inline SqlError ambiguousColumn(const std::string& name) { return {209, "Ambiguous column name '" + name + "'."}; }
inline SqlError unboundIdentifier(const std::string& name) { return {4104, "The multi-part identifier \"" + name + "\" could not be bound."}; }
inline SqlError syntax(const std::string& near) { return {102, "Incorrect syntax near '" + near + "'.", ErrorScope::Batch, 15}; }
inline SqlError syntaxKeyword(const std::string& keyword) { return {156, "Incorrect syntax near the keyword '" + keyword + "'.", ErrorScope::Batch, 15}; }
inline SqlError undeclared(const std::string& variable) { return {137, "Must declare the scalar variable \"" + variable + "\".", ErrorScope::Batch, 15, 2}; }
inline SqlError alreadyExists(const std::string& name)
{
    return {2714, "There is already an object named '" + name + "' in the database.", ErrorScope::Statement, 16, 6};
}
inline SqlError unsupported(const std::string& construct)
{
    return {unsupportedErrorNumber, "The SQL Server stand-in does not support " + construct + ".", ErrorScope::Batch};
}
inline SqlError divideByZero() { return {8134, "Divide by zero error encountered.", ErrorScope::Statement}; }

}  // namespace errors

}  // namespace standin
