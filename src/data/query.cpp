#include "data/query.h"

#include "data/batch.h"
#include "data/connection.h"
#include "platform/error.h"

namespace tresvia {

Query::Query(Connection& connection) : connection_(&connection) {}

Query::~Query() = default;

void Query::setSql(const QString& sql) {
    close();
    sql_ = sql;
}

void Query::ensureConnected() {
    if (!connection_->isOpen()) connection_->open();
}

void Query::open() {
    if (open_) return;
    ensureConnected();
    BatchResult batch = runBatch(*connection_, sql_, commandTimeout_);
    columns_ = std::move(batch.columns);
    rows_ = std::move(batch.rows);
    open_ = true;
    first();
}

void Query::close() {
    open_ = false;
    columns_.clear();
    rows_.clear();
    current_ = 0;
    atBof_ = true;
}

qint64 Query::execSql() {
    ensureConnected();
    return runBatch(*connection_, sql_, commandTimeout_).rowsAffected;
}

void Query::first() {
    current_ = 0;
    atBof_ = true;
}

void Query::next() {
    if (current_ < rows_.size()) ++current_;
    atBof_ = false;
}

void Query::prior() {
    if (current_ == 0) {
        atBof_ = true;
        return;
    }
    --current_;
    atBof_ = false;
}

void Query::last() {
    current_ = rows_.empty() ? 0 : rows_.size() - 1;
    atBof_ = rows_.empty();
}

void Query::moveTo(int index) {
    current_ = static_cast<std::size_t>(qBound(0, index, recordCount()));
    atBof_ = rows_.empty();
}

qsizetype Query::columnIndex(const QString& name) const {
    for (qsizetype i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Query::hasField(const QString& name) const { return columnIndex(name) >= 0; }

const std::vector<QVariant>& Query::currentRow(const QString& fieldName) const {
    if (eof())
        throw Error(QStringLiteral("No hay registro actual para leer el campo %1").arg(fieldName));
    return rows_[current_];
}

Field Query::field(const QString& name) const {
    const qsizetype index = columnIndex(name);
    if (index < 0) throw Error(QStringLiteral("Campo no encontrado: %1").arg(name));
    return Field(columns_.at(index), &currentRow(name)[index]);
}

void Query::setFieldValue(const QString& name, const QVariant& value) {
    const qsizetype index = columnIndex(name);
    if (index < 0) throw Error(QStringLiteral("Campo no encontrado: %1").arg(name));
    currentRow(name);  // throws without a current row
    rows_[current_][index] = value;
}

Field Query::field(int index) const {
    if (index < 0 || index >= columns_.size())
        throw Error(QStringLiteral("Campo no encontrado: número %1").arg(index));
    return Field(columns_.at(index), &currentRow(columns_.at(index))[index]);
}

}  // namespace tresvia
