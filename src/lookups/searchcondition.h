// The search patterns of the lists: what a person types into a search box and the condition it
// becomes.
#pragma once

#include <QString>

namespace tresvia {

// "*" stands for any run of characters and "?" for one character. A plain text matches values
// that begin with it; each further piece after a "*" must appear somewhere after the first:
// A*B gives column LIKE 'A%' AND column LIKE '%B%', *B gives column LIKE '%B%'. An empty
// pattern, or one made only of "*", gives no condition (empty text). The pieces are quoted, so
// the text can only ever be a LIKE pattern.
QString BuildSearchCondition(const QString& column, const QString& pattern);

}  // namespace tresvia
