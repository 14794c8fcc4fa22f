// A whole table as a dataset: every row, ordered by its index fields, read without locks.
#pragma once

#include "data/query.h"

namespace tresvia {

class Table : public Query {
public:
    // indexFieldNames as the ERP writes them: "Estado;Pais".
    Table(Connection& connection, QString tableName, QString indexFieldNames = {});

    const QString& tableName() const { return tableName_; }
    const QString& indexFieldNames() const { return indexFieldNames_; }

    // "SELECT * FROM t WITH (NOLOCK) ORDER BY a,b" for the names given.
    static QString selectStatement(const QString& tableName, const QString& indexFieldNames);

private:
    QString tableName_;
    QString indexFieldNames_;
};

}  // namespace tresvia
