// The detail rows of a record that is not stored yet. They belong to the record: they are written
// with its save, in its transaction, and until then live here as the statements that write them.
// A code changed meanwhile, a record abandoned, or a code another user took before the save so
// leaves nothing in the database, and nothing of this record lands in another one.
//
// What a page shows of them is read inside a transaction that writes them and is then rolled
// back (the page's own statement, its joins and sums included). A held row is known on its page
// by the values it showed there the last time it was written so: the row numbers the server
// gives are new each time.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tresvia {

class Query;

class HeldDetailRows {
public:
    struct Row {
        int page = 0;  // the tag of the page the row is on
        QString code;  // the record's code the statements were made with
        QStringList statements;
        QStringList shownAs;  // the rows of its page it gave when last shown
    };

    bool isEmpty() const { return rows_.empty(); }
    const std::vector<Row>& rows() const { return rows_; }
    void replaceAll(std::vector<Row> rows) { rows_ = std::move(rows); }
    void release(int index);
    void clear() { rows_.clear(); }

    // The row's statements for the record's code as it is now: the code they were made with
    // gives way to it.
    static QStringList statementsFor(const Row& row, const QString& code);
    // The held row that showed the page's row as `shown`; -1 when none (a row stored before).
    int rowShownAs(int page, const QString& shown) const;
    // The current row of the rows, as a held row is known by.
    static QString shownText(const Query& rows);
    // The rows of `after` that are not in `before`, each as often as it is more.
    static QStringList added(const QStringList& before, const QStringList& after);

private:
    std::vector<Row> rows_;
};

}  // namespace tresvia
