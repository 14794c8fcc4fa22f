// A dataset on the shared connection, shaped like the ERP's ADO queries: set the SQL text, open
// it and walk the rows of its last result set, or run it for its side effects. Rows are read
// into memory when the query opens (a client-side static cursor), so recordCount() is exact.
#pragma once

#include "data/field.h"
#include "data/resultrows.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tresvia {

class Connection;

class Query {
public:
    explicit Query(Connection& connection);
    virtual ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return *connection_; }
    // Changing the text closes the query.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    void setCommandTimeout(int seconds) { commandTimeout_ = seconds; }
    int commandTimeout() const { return commandTimeout_; }

    // Runs the text as one batch; the rows are those of its last result set that has columns
    // (a batch that fills temporary tables and ends in a SELECT gives that SELECT's rows). Connects the
    // connection first when it is closed. Does nothing when already open. Throws
    // DatabaseError; on failure the query stays closed.
    void open();
    // Opens the query over rows already read, as if its text had returned them; nothing is sent.
    // What reads a page (a list's paging conditions) can so be driven by any values at all.
    void openOver(ResultRows rows);
    void close();
    bool isOpen() const { return open_; }
    // Runs the text for its side effects; returns the rows affected by its last statement
    // that reported a count (-1 when none did). The query's rows are left as they were.
    qint64 execSql();

    bool isEmpty() const { return rows_.isEmpty(); }
    int recordCount() const { return static_cast<int>(rows_.rowCount()); }
    // eof: moved past the last row (or no rows); bof: on the first row after open(),
    // first() or a prior() that could not go further back.
    bool eof() const { return current_ >= rows_.rowCount(); }
    bool bof() const { return atBof_; }
    void first();
    void next();
    void prior();
    void last();
    int recordNumber() const { return static_cast<int>(current_); }  // 0-based
    void moveTo(int index);  // clamped to the rows; recordCount() means eof

    int fieldCount() const { return rows_.columnCount(); }
    QString fieldName(int index) const { return rows_.columnNames().at(index); }
    bool hasField(const QString& name) const;
    // Looks a column up by name, ignoring case; throws Error naming the field when missing or
    // when there is no current row.
    Field field(const QString& name) const;
    Field field(int index) const;
    // Replaces a value of the current row in memory; nothing is written to the database.
    // Throws Error when the column or the current row is missing. The compact row store stays
    // as it was fetched: changed values sit beside it, and takeRows() hands over the fetched ones.
    void setFieldValue(const QString& name, const QVariant& value);

    // Hands the rows over to a reader that keeps them (a report), without a copy; the query is
    // closed afterwards.
    ResultRows takeRows();

    // Expires when the query is destroyed. A view may outlive the query it shows: a form's
    // widgets are torn down after the form's own members, and a grid hidden on the way still
    // asks for its rows.
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

private:
    std::shared_ptr<const void> lifetime_ = std::make_shared<char>();

    void checkCurrentRow(const QString& fieldName) const;
    void ensureConnected();

    Connection* connection_;
    QString sql_;
    int commandTimeout_ = 30;
    bool open_ = false;
    bool atBof_ = true;
    ResultRows rows_;
    std::map<std::pair<std::size_t, int>, QVariant> changedValues_;  // by row and column
    std::size_t current_ = 0;
};

}  // namespace tresvia
