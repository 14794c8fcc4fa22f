// The rows a report runs over. The engine reads them twice (measuring, then painting), so a
// source must be able to start again from its first row.
#pragma once

#include <QString>
#include <QVariant>

namespace tresvia {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int index) const = 0;
    virtual void first() = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;
    // The field of the current row; a null QVariant for NULL.
    virtual QVariant value(int index) const = 0;
};

}  // namespace tresvia
