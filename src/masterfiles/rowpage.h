// A page of rows that belong to the record on screen (a product's taxes, its stock per warehouse,
// its lots...): the rows' query, the grid that lists them and the boxes under the grid that edit
// the highlighted row. The form keeps the record and the detail-row cycle of its base (add,
// modify, delete, accept, cancel); it hands each step to the page that is showing, which knows
// what its rows are, how its boxes fill, when a row may be accepted and what a row saves.
#pragma once

#include "data/query.h"
#include "lookups/lookupgrid.h"

#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace tresvia {

class TfmArchiv;

// The form wires the grid's row change and double click to its detail-row handling.
class RowPage {
public:
    // Adds the page, tagged `tag`, to the form's page control, with a grid of `gridRows` rows.
    RowPage(TfmArchiv& form, int tag, const QString& caption, std::vector<GridColumn> columns, QString idColumn,
            int gridRows = 12);
    virtual ~RowPage();
    RowPage(const RowPage&) = delete;
    RowPage& operator=(const RowPage&) = delete;

    int tag() const { return tag_; }
    QWidget* page() const { return page_; }
    QueryGrid* grid() const { return grid_; }
    Query& rows() { return *rows_; }
    const Query& rows() const { return *rows_; }
    bool hasRows() const;
    // Whether the control is one of this page's.
    bool owns(const QObject* control) const;
    // The identifying column's value on the highlighted row; empty without rows.
    QString currentId() const;

    // Loads the rows of the record; a page with no rows for it (an empty statement) is closed.
    void open(const QString& code);
    void close();

    // The statement that loads the record's rows, or nothing when the record has none here.
    virtual QString statement(const QString& code) const = 0;
    // The boxes emptied for a new row.
    virtual void clear() = 0;
    // The highlighted row in the boxes.
    virtual void show(const Query& row) = 0;
    // The boxes enabled for editing the row (on) or not; returns the box that takes the focus.
    virtual QWidget* enable(bool on, bool adding) = 0;
    // Whether the row as typed may be accepted.
    virtual bool filled() const = 0;
    // Leaves the row's statement in the statement accumulator; a page that runs its own
    // statements leaves an empty one.
    virtual void save(const QString& code, bool adding) = 0;
    virtual void remove(const QString& code) = 0;
    // Whether the highlighted row may go; says why not.
    virtual bool mayRemove() { return true; }
    // Why the highlighted row may not go after all, from what the database holds now: runs
    // inside the delete's transaction and locks what it reads. Empty: it may.
    virtual QString removeRefusal(const QString&) { return {}; }
    // Remembers what one of its boxes holds as it is entered: a box's trimmed text comes back
    // when a code typed into it is not taken.
    virtual void enter(QWidget* box);
    // Leaving one of its boxes: formats it and checks a code typed into it.
    virtual void leave(QWidget*) {}
    // The lookup behind a code box (its button, or F1 in the box); false for a box without one.
    virtual bool pick(QWidget*) { return false; }
    // After the rows were loaded.
    virtual void opened() {}

protected:
    // The boxes of a row sit under the grid: a code box with its caption on the first line.
    QLineEdit* codeBox(int tag, int maxLength, const QString& caption, int width = 120);
    // The description of the code in a framed label right of the box (or of its button).
    QLabel* descriptionFor(QWidget* box, int width = 220);
    // A lookup button right of the box; it runs pick(box).
    QToolButton* lookupFor(QLineEdit* box, int tag);
    // A further line of the row's boxes, numbered from 1 under the code box.
    QLabel* placeLine(const QString& caption, QWidget* box, int line);
    // The grid's cells greyed while the record is not being edited.
    std::function<bool()> greyed() const;
    int boxesTop() const { return boxesTop_; }

    TfmArchiv& form_;

private:
    int tag_;
    QString idColumn_;
    QWidget* page_;
    std::unique_ptr<Query> rows_;
    QueryGrid* grid_;
    GridFiller* filler_;
    int boxesTop_;
};

}  // namespace tresvia
