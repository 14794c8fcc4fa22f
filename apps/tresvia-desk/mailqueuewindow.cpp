#include "mailqueuewindow.h"

#include "context/librarymessage.h"
#include "data/databaseerror.h"
#include "data/fmdatam.h"
#include "lookups/lookupgrid.h"
#include "platform/error.h"
#include "queue/documentfile.h"
#include "queue/processqueue.h"
#include "service/queuecommand.h"
#include "service/queueddocument.h"
#include "service/queuedmessage.h"
#include "service/queuelistsource.h"
#include "service/queuenames.h"
#include "service/queueretry.h"
#include "ui/dateedit.h"
#include "ui/gridpainting.h"
#include "ui/guardedhandler.h"
#include "ui/waitcursor.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace tresvia {

namespace {

constexpr int StatusColourRole = Qt::UserRole;

QColor statusColour(const QString& status)
{
    if (status == u"A")
        return QColor(0xE0, 0xA0, 0x00);
    if (status == u"B")
        return QColor(0x2E, 0x8B, 0x3E);
    if (status == u"C")
        return QColor(0xC6, 0x28, 0x28);
    return QColor(Qt::gray);
}

// Documents printed here live as long as the program, so that the viewer that opened one can
// still print it after this window closes; they go when the program ends.
QString generatedDocumentsFolder()
{
    static QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("tresvia-correos-XXXXXX")));
    if (!folder.isValid())
        throw Error(QStringLiteral("No se puede crear una carpeta temporal: ") + folder.errorString());
    return folder.path();
}

bool isBlankDate(const QLineEdit* box)
{
    return QString(box->text()).remove(u'/').trimmed().isEmpty();
}

}  // namespace

// The rows of the page shown, as the list names them.
class QueueRowsModel : public QAbstractTableModel {
public:
    enum Column { Number, Date, Type, Document, Status, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    const QList<QueueRow>& rows() const { return rows_; }
    void setRows(QList<QueueRow> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    void replace(int row, const QueueRow& value)
    {
        rows_[row] = value;
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QueueRow& row = rows_.at(index.row());
        if (role == StatusColourRole)
            return index.column() == Status ? QVariant(statusColour(row.status)) : QVariant();
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignVCenter | (index.column() == Number ? Qt::AlignRight : Qt::AlignLeft));
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case Number:
            return QString::number(row.identifier);
        case Date:
            return queueDateText(row.queuedAt);
        case Type:
            return queueTypeCaption(row.type);
        case Document:
            return row.number;
        case Status:
            return queueStatusName(row.status);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const QStringList titles{QStringLiteral("Fila"), QStringLiteral("Fecha"), QStringLiteral("Tipo"),
                                        QStringLiteral("Número"), QStringLiteral("Estado")};
        return titles.value(section);
    }

private:
    QList<QueueRow> rows_;
};

namespace {

// The library's cells, with a round mark in the status's colour before the status's name.
class StatusMarkDelegate : public GridCellDelegate {
public:
    using GridCellDelegate::GridCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant colour = index.data(StatusColourRole);
        if (!colour.isValid())
            return GridCellDelegate::paint(painter, option, index);
        painter->save();
        PaintGridCellBackground(option.state.testFlag(QStyle::State_Selected), *painter, option.rect, false);
        const QPen text = painter->pen();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(colour.value<QColor>().darker(130), 1));
        painter->setBrush(colour.value<QColor>());
        const int diameter = 10;
        painter->drawEllipse(QRect(option.rect.left() + 4, option.rect.center().y() - diameter / 2, diameter, diameter));
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(text);
        PaintGridCellText(*painter, option.rect.adjusted(diameter + 6, 0, 0, 0), index.data().toString(), false);
        painter->restore();
    }
};

QToolButton* pageButton(QWidget* parent, const QString& caption, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton* commandButton(QWidget* parent, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setFocusPolicy(Qt::NoFocus);
    // Enter belongs to the box or the grid that has the focus.
    button->setAutoDefault(false);
    return button;
}

QLabel* detailText(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

DocumentOpener desktopOpener()
{
    return [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

MailQueueWindow::MailQueueWindow(ServiceView service, DocumentOpener opener, QWidget* parent)
    : QDialog(parent),
      service_(std::move(service)),
      opener_(std::move(opener)),
      pager_(fmDataM().SrvConnection),
      admin_(fmDataM().SrvConnection),
      detailQuery_(fmDataM().SrvConnection)
{
    buildControls();
    if (!admin_.tableExists())
        throw Error(QStringLiteral("La base de datos todavía no tiene la cola de correos DOCUMENTOSEMAIL: el servicio la "
                                   "crea cuando empieza"));
    refreshStatus();
    search();
}

MailQueueWindow::~MailQueueWindow() = default;

void MailQueueWindow::buildControls()
{
    setWindowTitle(QStringLiteral("Correos"));

    statusFilter = new QComboBox(this);
    statusFilter->addItem(QStringLiteral("Todos"), QString());
    for (const char* status : {"A", "B", "C"})
        statusFilter->addItem(queueStatusName(QString::fromLatin1(status)), QString::fromLatin1(status));
    typeFilter = new QComboBox(this);
    typeFilter->addItem(QStringLiteral("Todos"), QString());
    for (const char* type : {"E", "LP", "AV"})
        typeFilter->addItem(queueTypeCaption(QString::fromLatin1(type)), QString::fromLatin1(type));
    fromDate = new DateEdit(this);
    toDate = new DateEdit(this);
    searchBox = new QLineEdit(this);
    searchBox->setMaxLength(20);  // NUMEROD's length
    searchBox->setStatusTip(QStringLiteral("Número de documento: * sustituye varios caracteres, ? uno solo"));

    model_ = new QueueRowsModel(this);
    grid = new QTableView(this);
    grid->setModel(model_);
    grid->setItemDelegate(new StatusMarkDelegate(grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows at once for Reintentar (Ctrl and Shift); the details follow the current one.
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(QueryGrid::RowHeight);
    grid->verticalHeader()->setDefaultSectionSize(QueryGrid::RowHeight);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(false);
    // The type and the number take what the window gives beyond their widths.
    grid->horizontalHeader()->setSectionResizeMode(QueueRowsModel::Type, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(QueueRowsModel::Document, QHeaderView::Stretch);
    QPalette colours = grid->palette();
    colours.setColor(QPalette::Base, GridColours::background);
    grid->setPalette(colours);
    grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    const int widths[] = {70, 140, 200, 160, 120};
    for (int column = 0; column < QueueRowsModel::ColumnCount; ++column)
        grid->setColumnWidth(column, widths[column]);
    // A page at least, and more of the window when it grows.
    grid->setMinimumSize(std::accumulate(std::begin(widths), std::end(widths), 2),
                         grid->horizontalHeader()->sizeHint().height() + PageSize * QueryGrid::RowHeight + 2);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    subjectText = detailText(this);
    recipientsText = detailText(this);
    documentText = detailText(this);

    previousButton = pageButton(this, QStringLiteral("Anterior"), QStyle::SP_ArrowLeft);
    nextButton = pageButton(this, QStringLiteral("Siguiente"), QStyle::SP_ArrowRight);
    previousButton->setToolTip(QStringLiteral("Página anterior (RePág)"));
    nextButton->setToolTip(QStringLiteral("Página siguiente (AvPág)"));
    viewButton = commandButton(this, QStringLiteral("&Ver documento"));
    generateButton = commandButton(this, QStringLiteral("&Generar"));
    retryButton = commandButton(this, QStringLiteral("&Reintentar"));
    closeButton = commandButton(this, QStringLiteral("&Salir"));
    statusLine = new QStatusBar(this);
    statusLine->setSizeGripEnabled(false);
    statusLabel_ = new QLabel(statusLine);
    statusLine->addWidget(statusLabel_, 1);

    const auto labelled = [this](const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        return label;
    };
    auto* filters = new QHBoxLayout;
    filters->setSpacing(6);
    filters->addWidget(labelled(QStringLiteral("&Estado"), statusFilter));
    filters->addWidget(statusFilter);
    filters->addWidget(labelled(QStringLiteral("&Tipo"), typeFilter));
    filters->addWidget(typeFilter);
    filters->addWidget(labelled(QStringLiteral("&Desde"), fromDate));
    filters->addWidget(fromDate);
    filters->addWidget(labelled(QStringLiteral("&Hasta"), toDate));
    filters->addWidget(toDate);
    filters->addStretch(1);

    // Under the list, where the lookups have their search box.
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(6);
    searchRow->addWidget(labelled(QStringLiteral("&Número"), searchBox));
    searchRow->addWidget(searchBox, 1);

    // The rows' details take lines enough for most rows and scroll beyond: the window keeps its
    // size and its grid its place whichever row is chosen.
    auto* detailPanel = new QWidget;
    auto* detail = new QFormLayout(detailPanel);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setLabelAlignment(Qt::AlignLeft);
    detail->addRow(QStringLiteral("Asunto:"), subjectText);
    detail->addRow(QStringLiteral("Destinatarios:"), recipientsText);
    detail->addRow(QStringLiteral("Documento:"), documentText);
    reasonText = detailText(this);
    detail->addRow(QStringLiteral("Motivo:"), reasonText);
    detailForm_ = detail;
    detailArea = new QScrollArea(this);
    detailArea->setWidget(detailPanel);
    detailArea->setWidgetResizable(true);
    detailArea->setFrameShape(QFrame::NoFrame);
    detailArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailArea->setFocusPolicy(Qt::NoFocus);
    detailArea->setFixedHeight(fontMetrics().lineSpacing() * DetailLines + (detail->rowCount() - 1) * detail->verticalSpacing());

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(previousButton);
    buttons->addWidget(nextButton);
    buttons->addStretch(1);
    buttons->addWidget(viewButton);
    buttons->addWidget(generateButton);
    buttons->addWidget(retryButton);
    buttons->addWidget(closeButton);

    auto* area = new QVBoxLayout;
    area->setContentsMargins(6, 6, 6, 6);
    area->setSpacing(6);
    area->addLayout(filters);
    area->addWidget(grid, 1);
    area->addLayout(searchRow);
    area->addWidget(detailArea);
    area->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addLayout(area);
    main->addWidget(statusLine);

    const auto guarded = [this](void (MailQueueWindow::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(statusFilter, &QComboBox::activated, this, guarded(&MailQueueWindow::search));
    connect(typeFilter, &QComboBox::activated, this, guarded(&MailQueueWindow::search));
    // Leaving a day box unchanged keeps the page shown.
    const auto searchIfChanged = [this] {
        RunGuarded([this] {
            if (searchedDays_ != std::pair(fromDate->text(), toDate->text()))
                search();
        });
    };
    connect(fromDate, &QLineEdit::editingFinished, this, searchIfChanged);
    connect(toDate, &QLineEdit::editingFinished, this, searchIfChanged);
    connect(searchBox, &QLineEdit::returnPressed, this, guarded(&MailQueueWindow::search));
    connect(previousButton, &QToolButton::clicked, this, guarded(&MailQueueWindow::previousPage));
    connect(nextButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { nextPage(); }); });
    connect(viewButton, &QPushButton::clicked, this, guarded(&MailQueueWindow::viewDocument));
    connect(generateButton, &QPushButton::clicked, this, guarded(&MailQueueWindow::generateDocument));
    connect(retryButton, &QPushButton::clicked, this, guarded(&MailQueueWindow::retry));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(&MailQueueWindow::rowChanged));
    connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MailQueueWindow::updateButtons);
    // F5: the queue as it is now, the service having sent or failed rows meanwhile.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, [this] {
        RunGuarded([this] {
            refreshStatus();
            search();
        });
    });
    // The page keys turn the page wherever the focus is: in a filter, the search box or the grid.
    const auto pageKey = [this](Qt::Key key, auto turn) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, turn] { RunGuarded([this, turn] { turn(); }); });
    };
    pageKey(Qt::Key_PageDown, [this] { nextPage(); });
    pageKey(Qt::Key_PageUp, [this] { previousPage(); });
    // The "hace" of the oldest pending row keeps counting, and the counts come afresh now and then.
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &MailQueueWindow::tickStatus);
    clock->start(1000);
    grid->installEventFilter(this);
    searchBox->installEventFilter(this);
    setTabOrder(statusFilter, typeFilter);
    setTabOrder(typeFilter, fromDate);
    setTabOrder(fromDate, toDate);
    setTabOrder(toDate, searchBox);
    setTabOrder(searchBox, grid);
    grid->setFocus();
}

bool MailQueueWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == grid) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { showDocument(); });
            return true;
        }
    } else if (watched == searchBox && key == Qt::Key_Down && model_->rowCount() > 0) {
        grid->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QDate MailQueueWindow::filterDate(DateEdit* box)
{
    if (isBlankDate(box))
        return {};
    if (box->validate())
        return box->date().date();
    const QString typed = box->text();
    box->clear();
    ShowLibraryMessage(QStringLiteral("%1 no es una fecha: escríbala como dd/mm/aaaa").arg(typed));
    return {};
}

QueueFilter MailQueueWindow::filter()
{
    return {statusFilter->currentData().toString(), typeFilter->currentData().toString(), filterDate(fromDate),
            filterDate(toDate)};
}

void MailQueueWindow::search()
{
    const QueueListSource source = queueListSource(filter());
    KeySetPagerSettings& settings = pager_.settings();
    settings.tableName = source.tableName;
    settings.keyField = source.keyField;
    settings.descending = source.descending;
    settings.baseFilter = source.baseFilter;
    settings.pageSize = PageSize;
    pager_.setSortOrder(source.keyField, source.searchColumn);
    searchedDays_ = {fromDate->text(), toDate->text()};
    pager_.search(searchBox->text().trimmed());
    showPage();
}

bool MailQueueWindow::nextPage()
{
    const bool moved = pager_.nextPage();
    if (moved)
        showPage();
    else
        updateButtons();
    return moved;
}

void MailQueueWindow::previousPage()
{
    if (!pager_.canGoBack())
        return;
    pager_.previousPage();
    showPage();
}

void MailQueueWindow::showPage()
{
    QList<QueueRow> rows;
    Query& page = pager_.page();
    for (page.first(); !page.eof(); page.next())
        rows << readQueueRow(page);
    page.first();
    {
        const QSignalBlocker quiet(grid->selectionModel());
        model_->setRows(rows);
        if (!rows.isEmpty())
            grid->setCurrentIndex(model_->index(0, 0));
    }
    rowChanged();
}

std::optional<QueueRow> MailQueueWindow::currentRow() const
{
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.row() >= model_->rowCount())
        return std::nullopt;
    return model_->rows().at(current.row());
}

QList<QueueRow> MailQueueWindow::pageRows() const
{
    return model_->rows();
}

QList<QueueRow> MailQueueWindow::chosenRows() const
{
    QList<int> positions;
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        if (index.row() < model_->rowCount())
            positions << index.row();
    std::sort(positions.begin(), positions.end());
    QList<QueueRow> rows;
    for (int position : positions)
        rows << model_->rows().at(position);
    if (rows.isEmpty())
        if (const std::optional<QueueRow> row = currentRow())
            rows << *row;
    return rows;
}


void MailQueueWindow::rowChanged()
{
    documentPath_.clear();
    printable_ = false;
    subjectText->clear();
    recipientsText->clear();
    documentText->clear();
    reasonText->clear();
    const std::optional<QueueRow> row = currentRow();
    if (row) {
        // Printed here only from a stored template, and only for a row the service can send.
        bool describable = true;
        try {
            const QueuedMessage message = describeQueuedMessage(detailQuery_, service_, *row);
            subjectText->setText(message.subject.isEmpty() ? QStringLiteral("(sin asunto)") : message.subject);
            QString recipients = message.recipients.isEmpty() ? QStringLiteral("(ninguno)") : message.recipients.join(QStringLiteral("; "));
            if (!message.sent)
                recipients += QStringLiteral("\nNo se envía: no hay ninguna dirección; la fila queda pendiente");
            if (!service_.problem.isEmpty())
                recipients += QStringLiteral("\nSin los destinatarios fijos del servicio: ") + service_.problem;
            recipientsText->setText(recipients);
        } catch (const DatabaseError&) {
            throw;
        } catch (const Error& error) {
            // The row's own fault, which the service meets as well: say it where the message would be.
            recipientsText->setText(QStringLiteral("El servicio no puede enviar esta fila: ") + error.message());
            describable = false;
        }
        QString noDocument = QStringLiteral("(este tipo no tiene documento)");
        try {
            // Where the service writes it, the aging analysis included.
            documentPath_ = QueuedDocumentPath(service_.pdfFolder, row->type, row->number);
        } catch (const Error& error) {
            noDocument = QStringLiteral("(ninguno: ") + error.message() + u')';
        }
        printable_ = describable && !documentPath_.isEmpty() && QueuedDocumentFormat(row->type) != 0;
        if (documentPath_.isEmpty())
            documentText->setText(noDocument);
        else if (QFileInfo(documentPath_).isFile())
            documentText->setText(documentPath_);
        else if (printable_)
            documentText->setText(documentPath_ + QStringLiteral("\nNo está en este equipo: Generar lo imprime aquí"));
        else
            documentText->setText(documentPath_ + QStringLiteral("\nNo está en este equipo"));
        reasonText->setText(failureText(*row));
    }
    detailForm_->setRowVisible(reasonText, !reasonText->text().isEmpty());
    updateButtons();
}

QString MailQueueWindow::failureText(const QueueRow& row)
{
    const bool failed = row.status == u"C";
    // A pending row with a reason failed for a passing one and waits for its next attempt.
    const QMap<int, FailureReason> reasons =
        failed || row.status == u"A" ? admin_.failureReasons({row}) : QMap<int, FailureReason>();
    const auto reason = reasons.constFind(row.identifier);
    if (reason == reasons.cend())
        return failed ? QStringLiteral("(no registrado: el servicio lo escribió en su HISTORIAL.TXT)") : QString();
    const QString at = queueDateText(reason->recordedAt);
    QString text = at.isEmpty() ? reason->text : QStringLiteral("%1 (%2)").arg(reason->text, at);
    if (!failed)
        text += QStringLiteral("\nFallo pasajero: el servicio la intenta de nuevo");
    return text;
}

void MailQueueWindow::updateButtons()
{
    previousButton->setEnabled(pager_.canGoBack());
    nextButton->setEnabled(pager_.canGoForward());
    const bool reachable = !documentPath_.isEmpty() && QFileInfo(documentPath_).isFile();
    viewButton->setEnabled(reachable);
    generateButton->setEnabled(printable_ && !reachable);
    const QList<QueueRow> chosen = chosenRows();
    retryButton->setEnabled(std::any_of(chosen.cbegin(), chosen.cend(),
                                        [](const QueueRow& row) { return retryStep(row) != RetryStep::NotApplicable; }));
}

void MailQueueWindow::open(const QString& path)
{
    if (!opener_(path))
        ShowLibraryMessage(QStringLiteral("No hay un programa que abra ") + path);
}

void MailQueueWindow::viewDocument()
{
    // The service may have removed it since the row was chosen (a new request of its name).
    updateButtons();
    if (viewButton->isEnabled())
        open(documentPath_);
}

void MailQueueWindow::showDocument()
{
    updateButtons();
    if (viewButton->isEnabled())
        viewDocument();
    else if (generateButton->isEnabled())
        generateDocument();
}

void MailQueueWindow::generateDocument()
{
    const std::optional<QueueRow> row = currentRow();
    if (!row || !printable_)
        return;
    WaitCursor wait;
    const QString path = generateQueuedDocument(generatedDocumentsFolder(), *row);
    wait.restore();
    open(path);
}

void MailQueueWindow::retry()
{
    const RetryOutcome outcome = retryQueueRows(admin_, chosenRows());
    switch (outcome.kind) {
    case RetryOutcome::Kind::Declined:
    case RetryOutcome::Kind::NotApplicable:
        return;
    case RetryOutcome::Kind::Refused:
        ShowLibraryMessage(outcome.report.join(u'\r'));
        return;
    case RetryOutcome::Kind::Done:
        break;
    }
    // The rows as they are now, whatever the outcome, before the outcome is read.
    for (const QueueRow& now : admin_.find(outcome.retried)) {
        const QList<QueueRow> shown = model_->rows();
        const auto at = std::find_if(shown.cbegin(), shown.cend(),
                                     [&now](const QueueRow& row) { return row.identifier == now.identifier; });
        if (at != shown.cend())
            model_->replace(int(at - shown.cbegin()), now);
    }
    rowChanged();
    refreshStatus();
    ShowLibraryMessage(outcome.report.join(u'\r'),
                       outcome.complete ? MessageBoxFlags::IconInformation : MessageBoxFlags::IconWarning);
}

void MailQueueWindow::offerTypes(const QueueStatus& status)
{
    for (const QueueCount& count : status.counts)
        if (!count.type.isEmpty() && typeFilter->findData(count.type) < 0)
            typeFilter->addItem(queueTypeCaption(count.type), count.type);
}

void MailQueueWindow::refreshStatus()
{
    status_ = admin_.status();
    statusRead_.start();
    offerTypes(status_);
    showStatus();
}

void MailQueueWindow::showStatus()
{
    QueueStatus now = status_;
    if (now.oldestPendingSeconds)
        *now.oldestPendingSeconds += statusRead_.elapsed() / 1000;
    statusLabel_->setText(QStringLiteral("Pendientes: %1. %2").arg(pendingRows(now)).arg(oldestPendingText(now)));
}

void MailQueueWindow::tickStatus()
{
    if (!statusRead_.isValid() || statusRead_.elapsed() < StatusRereadSeconds * 1000) {
        showStatus();
        return;
    }
    // Unasked, so no box: the line itself says it is not current.
    try {
        refreshStatus();
    } catch (const Error& error) {
        statusRead_.start();
        statusLabel_->setText(QStringLiteral("No se pudo leer el estado de la cola: ") + error.message());
    }
}

QString MailQueueWindow::details() const
{
    return QStringList{subjectText->text(), recipientsText->text(), documentText->text(), reasonText->text()}.join(u'\n');
}

QString MailQueueWindow::statusText() const
{
    return statusLabel_->text();
}

void ShowMailQueue(QWidget* parent, const QString& serviceIniPath)
{
    MailQueueWindow window(readServiceView(serviceIniPath), desktopOpener(), parent);
    window.exec();
}

}  // namespace tresvia
