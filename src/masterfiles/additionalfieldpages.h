// The pages of a master-file form that show the users' additional fields: one tab page per
// group, a control per field by its type, and for a transactional group a grid of its rows above
// the fields of the row on screen. The pages hold the controls and the groups' rows; when to
// load, save, enable and check them is the form's business.
#pragma once

#include "data/query.h"
#include "lookups/lookupgrid.h"
#include "masterfiles/additionalfields.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QLabel;
class QTabWidget;
class QWidget;

namespace tresvia {

class AdditionalFieldPages {
public:
    // At most this many fields get a control.
    static constexpr int MaxEntries = 1000;
    static constexpr int ControlLeft = 114;

    // One field with a control.
    struct Entry {
        AdditionalFieldDefinition field;
        int pageTag = 0;
        QWidget* control = nullptr;
        QLabel* requiredMark = nullptr;  // required fields only
    };
    // One transactional group: its rows for the record on screen, shown in its grid.
    struct DetailGroup {
        AdditionalFieldGroup group;
        int pageTag = 0;
        std::unique_ptr<Query> rows;
        QueryGrid* grid = nullptr;
        GridFiller* filler = nullptr;
    };
    // How the pages reach the form that shows them.
    struct Hooks {
        // Makes a new control part of the form's enter, exit and key handling.
        std::function<void(QWidget* control)> route;
        // A field's text or date changed.
        std::function<void()> changed;
        // The current row of a group's grid changed.
        std::function<void()> rowChanged;
        // A group's grid was double-clicked.
        std::function<void()> gridDoubleClicked;
        // Whether the grids' rows are shown in grey (the record is not being edited).
        std::function<bool()> greyed;
    };

    AdditionalFieldPages(QTabWidget* pages, Hooks hooks);
    ~AdditionalFieldPages();
    AdditionalFieldPages(const AdditionalFieldPages&) = delete;
    AdditionalFieldPages& operator=(const AdditionalFieldPages&) = delete;

    // Adds a page for each group of the table code; records each page's tag in the set of its
    // kind. The active page stays the one that was. Database errors reach the caller.
    void build(const QString& tableCode, std::set<int>& singlePages, std::set<int>& detailPages);

    // How far the pages have been built, so that what is built after it can be taken away again
    // (the pages of a second table code that changes with the record on screen).
    struct Mark {
        std::size_t entries = 0;
        std::size_t groups = 0;
        int pages = 0;
    };
    Mark mark() const;
    // Removes the pages built since the mark, with their fields and groups, and their tags from
    // the sets. The pages must be the last of the page control.
    void removeSince(const Mark& mark, std::set<int>& singlePages, std::set<int>& detailPages);

    bool hasFields() const { return !entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<DetailGroup>& detailGroups() { return detailGroups_; }
    DetailGroup* groupOfPage(int pageTag);

    // Shows the values of the single-record groups of the table codes for the record, and the
    // rows of every transactional group. Only when there are fields.
    void load(const QString& tableCode, const QString& secondTableCode, const QString& keyField, const QString& code);
    void refresh(DetailGroup& group, const QString& keyField, const QString& code);
    // The values of the groups whose pages are not transactional, one entry per group table.
    std::vector<GroupRowValues> singleRecordGroupRows(const std::set<int>& detailPages) const;
    // The columns and values of a page's fields, for a detail row's statement.
    void pageValues(int pageTag, QStringList& columns, TypedValues& values) const;
    // The fields of a transactional page take the current row's values.
    void showRow(DetailGroup& group);

    AdditionalFieldValue value(const Entry& entry) const;
    // Texts emptied, dates set to the working date, yes/no unticked.
    void clear(const Entry& entry);
    void clearAll();
    void clearPage(int pageTag);
    void setAllEnabled(bool on);
    // The page's fields follow `on`, and so do their required marks.
    void setPageEnabled(int pageTag, bool on);
    // The required marks of the fields on those pages.
    void showRequiredMarks(const std::set<int>& pages, bool show);
    // True unless the entry is on that page, required and empty.
    bool isFilled(int pageTag, const Entry& entry) const;
    // Every required field of the page is filled.
    bool pageFilled(int pageTag) const;
    // Every required field outside the transactional pages is filled.
    bool singleRecordFieldsFilled(const std::set<int>& detailPages) const;
    // The first required field outside the transactional pages that is empty; none when all are filled.
    const Entry* firstUnfilled(const std::set<int>& detailPages) const;
    // The control that takes the focus on a page, or none.
    QWidget* firstControl(int pageTag) const;

private:
    void addGroup(const AdditionalFieldGroup& group, std::set<int>& singlePages, std::set<int>& detailPages);
    QWidget* createControl(const AdditionalFieldDefinition& field, QWidget* parent);
    void setValue(const Entry& entry, const AdditionalFieldValue& value);

    QTabWidget* pages_;
    Hooks hooks_;
    std::vector<Entry> entries_;
    std::vector<DetailGroup> detailGroups_;
};

}  // namespace tresvia
