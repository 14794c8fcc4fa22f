#include "context/fieldreads.h"

#include "data/query.h"

namespace tresvia {

double FieldNumber(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asFloat();
}

int FieldInteger(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asInteger();
}

QString FieldText(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asString().trimmed();
}

ErpDateTime FieldDate(const Query& query, const QString& fieldName) {
    return query.field(fieldName).asDateTime();
}

}  // namespace tresvia
