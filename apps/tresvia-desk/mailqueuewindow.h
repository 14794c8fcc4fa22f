// "Correos": the mail queue for office users. The rows of DOCUMENTOSEMAIL newest first, a page at
// a time, narrowed by status, type, days and document number; for the row chosen, the subject
// and recipients the service gives its message, its PDF, and the way back to pending. What it
// shows and does is the service's own code (src/service, src/queue); this is its window.
#pragma once

#include "lookups/keysetpager.h"
#include "service/queueadmin.h"
#include "service/serviceview.h"

#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTableView;
class QToolButton;

namespace tresvia {

class DateEdit;
class QueueRowsModel;

// Opens a file with the program the desktop chooses for it; false when none would.
using DocumentOpener = std::function<bool(const QString& path)>;
// The desktop's opener: the file alone is handed over, no shell reads it.
DocumentOpener desktopOpener();

class MailQueueWindow : public QDialog {
public:
    static constexpr int PageSize = 15;
    // The lines the row's details show before they scroll.
    static constexpr int DetailLines = 7;
    // How often the status line reads the queue again by itself.
    static constexpr int StatusRereadSeconds = 30;

    MailQueueWindow(ServiceView service, DocumentOpener opener, QWidget* parent = nullptr);
    ~MailQueueWindow() override;

    // Handlers; database errors reach the caller.
    // The first page of the rows that pass the filters and match the search box.
    void search();
    bool nextPage();
    void previousPage();
    // The PDF the service wrote for the row, handed to the opener.
    void viewDocument();
    // Enter on a row: the service's file when it is there, else one printed here.
    void showDocument();
    // The row's order or price list printed here into a temporary file, handed to the opener.
    void generateDocument();
    // The rows chosen back to pending when the user (and whoever authorizes it) says so; the
    // outcome is shown and the rows read again.
    void retry();
    // The status line: the pending rows and the wait of the oldest.
    void refreshStatus();

    std::optional<QueueRow> currentRow() const;
    // The rows selected, in the page's order; the current row when none is.
    QList<QueueRow> chosenRows() const;
    // The rows of the page shown, in their order.
    QList<QueueRow> pageRows() const;
    // What the detail area says of the row chosen: subject, recipients, document, and why it failed.
    QString details() const;
    QString statusText() const;

    // Controls, for the keys and the tests.
    QComboBox* statusFilter;
    QComboBox* typeFilter;
    DateEdit* fromDate;
    DateEdit* toDate;
    QLineEdit* searchBox;
    QTableView* grid;
    QLabel* subjectText;
    QLabel* recipientsText;
    QLabel* documentText;
    QLabel* reasonText;  // why the service failed on the row, when it recorded why
    QScrollArea* detailArea;
    QToolButton* previousButton;
    QToolButton* nextButton;
    QPushButton* viewButton;
    QPushButton* generateButton;
    QPushButton* retryButton;
    QPushButton* closeButton;
    QStatusBar* statusLine;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QueueFilter filter();
    // The date typed in the box, or nothing; a text that is no date is said so and emptied.
    QDate filterDate(DateEdit* box);
    void showPage();
    void rowChanged();
    void updateButtons();
    void offerTypes(const QueueStatus& status);
    void showStatus();
    QString failureText(const QueueRow& row);
    void tickStatus();
    void open(const QString& path);

    ServiceView service_;
    DocumentOpener opener_;
    KeySetPager pager_;
    QueueAdmin admin_;
    Query detailQuery_;
    QueueRowsModel* model_;
    QFormLayout* detailForm_;
    QString documentPath_;  // the service's file for the row chosen; empty when it has none
    bool printable_ = false;  // whether Generar can print the row's document here
    QueueStatus status_;
    QElapsedTimer statusRead_;  // since status_ was read
    QLabel* statusLabel_;
    std::pair<QString, QString> searchedDays_;  // the day boxes' texts at the last search
};

// The window over the desk, on the queue of the service whose CONTROL.INI is given.
void ShowMailQueue(QWidget* parent, const QString& serviceIniPath);

}  // namespace tresvia
