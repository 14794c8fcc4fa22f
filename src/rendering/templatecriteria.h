// Search criteria: how a caller narrows the rows of a stored template. A criterion compares one
// column of the template's data view with a value; the values go into the statement as SQL
// literals, the column names only when they are plain names.
#pragma once

#include "data/typedvalue.h"
#include "rendering/storedtemplate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tresvia {

enum class SearchOperator { Equal, NotEqual, LessThan, LessThanOrEqualTo, GreaterThan, GreaterThanOrEqualTo, Like, NotLike };
using SearchOperators = QList<SearchOperator>;

// The plain text of a criterion value; a criterion whose text is empty is left out.
QString ValueText(const TypedValue& value);

// The data view's statement with "{Tag}" replaced by the tag, narrowed by the criteria (the
// three lists run in parallel) and sorted by the template's orderBy. Throws Error for lists of
// different lengths or a field that is not a plain name.
QString narrowedStatement(const StoredTemplate& storedTemplate, const QStringList& fields, const TypedValues& values,
                          const SearchOperators& operators, int tag);

// A price-list request: the first criterion's text is "LP".
bool isPriceListRequest(const TypedValues& values);
// The whole number after the first "_" of the second criterion's text (trimmed of blanks):
// V02_12 gives 12. Throws Error when there is none.
int priceListTag(const TypedValues& values);

}  // namespace tresvia
