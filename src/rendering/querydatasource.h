// The rows of an open query as the report engine reads them.
#pragma once

#include "report/datasource.h"

namespace tresvia {

class Query;

class QueryDataSource : public DataSource {
public:
    // The query must be open and outlive the source.
    explicit QueryDataSource(Query& query) : query_(query) {}

    int fieldCount() const override;
    QString fieldName(int index) const override;
    void first() override;
    bool eof() const override;
    void next() override;
    QVariant value(int index) const override;

private:
    Query& query_;
};

}  // namespace tresvia
