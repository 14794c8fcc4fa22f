/*
 * Runs SQL text through runBatch() on a shared Connection, connecting it first if needed. The
 * returned rows are kept in a ResultRows. Navigation moves current_ and atBof_ over those rows.
 * Values set with setFieldValue() go into changedValues_, keyed by row and column, and field()
 * reads them in place of the fetched value. close() clears the rows, the edits and the cursor.
 */
#include "data/query.h"

#include "data/batch.h"
#include "data/connection.h"
#include "platform/error.h"

namespace tresvia {

Query::Query(Connection& connection) : connection_(&connection) {}

Query::~Query() = default;

void Query::setSql(const QString& sql) {
    // Closing first means rows fetched for the old text never remain under the new one.
    close();
    sql_ = sql;
}

void Query::ensureConnected() {
    if (!connection_->isOpen()) connection_->open();
}

void Query::open() {
    // A query that is already open is not run again; it must be closed, or given new SQL, first.
    if (open_) return;
    ensureConnected();
    openOver(runBatch(*connection_, sql_, commandTimeout_).rows);
}

void Query::openOver(ResultRows rows) {
    rows_ = std::move(rows);
    changedValues_.clear();
    open_ = true;
    first();
}

void Query::close() {
    open_ = false;
    rows_ = ResultRows();
    changedValues_.clear();
    current_ = 0;
    atBof_ = true;
}

qint64 Query::execSql() {
    ensureConnected();
    // Uses the same batch runner as open(), but keeps only the affected-row count and leaves any
    // open rows as they are.
    return runBatch(*connection_, sql_, commandTimeout_).rowsAffected;
}

void Query::first() {
    current_ = 0;
    atBof_ = true;
}

void Query::next() {
    // The cursor can step to rowCount(), one past the last row, and stays there on further calls.
    if (current_ < rows_.rowCount()) ++current_;
    atBof_ = false;
}

void Query::prior() {
    // At the first row, prior() only sets BOF and does not move the cursor.
    if (current_ == 0) {
        atBof_ = true;
        return;
    }
    --current_;
    atBof_ = false;
}

void Query::last() {
    current_ = rows_.isEmpty() ? 0 : rows_.rowCount() - 1;
    atBof_ = rows_.isEmpty();
}

void Query::moveTo(int index) {
    // The index is clamped to 0 through recordCount(). For example, with 3 rows, moveTo(7) lands
    // on 3, one past the last row.
    current_ = static_cast<std::size_t>(qBound(0, index, recordCount()));
    atBof_ = rows_.isEmpty();
}

bool Query::hasField(const QString& name) const { return rows_.columnIndex(name) >= 0; }

void Query::checkCurrentRow(const QString& fieldName) const {
    if (eof())
        throw Error(QStringLiteral("No hay registro actual para leer el campo %1").arg(fieldName));
}

Field Query::field(const QString& name) const {
    const int index = rows_.columnIndex(name);
    if (index < 0) throw Error(QStringLiteral("Campo no encontrado: %1").arg(name));
    return field(index);
}

void Query::setFieldValue(const QString& name, const QVariant& value) {
    const int index = rows_.columnIndex(name);
    if (index < 0) throw Error(QStringLiteral("Campo no encontrado: %1").arg(name));
    checkCurrentRow(name);
    changedValues_[{current_, index}] = value;
}

Field Query::field(int index) const {
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Campo no encontrado: número %1").arg(index));
    const QString& name = rows_.columnNames().at(index);
    checkCurrentRow(name);
    // An edited value takes precedence over the value fetched for the same row and column.
    const auto changed = changedValues_.find({current_, index});
    if (changed != changedValues_.end()) return Field(name, changed->second);
    return Field(name, rows_.value(current_, index));
}

ResultRows Query::takeRows() {
    // The rows are moved out to the caller, and close() then resets the cursor and drops any
    // pending edits.
    ResultRows rows = std::move(rows_);
    close();
    return rows;
}

}  // namespace tresvia
