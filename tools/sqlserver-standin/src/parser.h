// Parses a T-SQL batch into statements. Statements need no separator: like SQL Server's own
// parser, a statement ends where its grammar ends, so "UPDATE T SET A = 1 WHERE B = 2 SELECT 3"
// is two statements while the SET of that UPDATE, the SELECT of INSERT ... SELECT and the
// SELECT after UNION stay in theirs.
#pragma once

#include "ast.h"
#include "tokenizer.h"

#include <string_view>
#include <vector>

namespace standin {

// Throws SqlError (102, 156 ... or the stand-in's "not supported" error) for a batch that does
// not parse; SQL Server then runs none of its statements, and neither does the engine.
std::vector<StatementPtr> parseBatch(std::string_view batch);

// Reads a type name such as "decimal(28,3)" or "varchar"; `cast` gives the defaults of
// CONVERT/CAST (varchar means varchar(30)) instead of those of a declaration (varchar(1)).
SqlType typeFromName(const std::string& name, int first, int second, bool hasArguments, bool max, bool cast);

}  // namespace standin
