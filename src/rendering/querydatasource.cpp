#include "rendering/querydatasource.h"

#include "data/query.h"

namespace tresvia {

int QueryDataSource::fieldCount() const { return query_.fieldCount(); }
QString QueryDataSource::fieldName(int index) const { return query_.fieldName(index); }
void QueryDataSource::first() { query_.first(); }
bool QueryDataSource::eof() const { return query_.eof(); }
void QueryDataSource::next() { query_.next(); }
// Field::value gives date-times as QDateTime, which the display formats understand.
QVariant QueryDataSource::value(int index) const { return query_.field(index).value(); }

}  // namespace tresvia
