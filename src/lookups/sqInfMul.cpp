#include "lookups/sqInfMul.h"

#include "context/contextglobals.h"
#include "context/librarymessage.h"
#include "data/fmdatam.h"
#include "data/queryroutines.h"
#include "lookups/titlebar.h"
#include "ui/buttonwidth.h"
#include "ui/controltag.h"
#include "ui/guardedhandler.h"
#include "ui/uppercaseedit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tresvia {
namespace {

constexpr int MinimumWidth = 450;
constexpr int SearchBoxTag = 1;
constexpr int Margin = 6;

QToolButton* captionedButton(QWidget* parent, const QString& caption, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

}  // namespace

TfmMasterInfo::TfmMasterInfo(int order, const QString& code, QWidget* parent)
    : QDialog(parent), pager_(fmDataM().SrvConnection), callerOrder_(order), callerCode_(code)
{
    buildControls();
}

TfmMasterInfo::~TfmMasterInfo() = default;

void TfmMasterInfo::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    FlatTitlebar1 = new FlatTitleBar(this);
    PageD = new QTabBar(this);
    PageD->setExpanding(false);
    PageD->setFocusPolicy(Qt::NoFocus);
    DBGrid = new QueryGrid(pager_.page(), this);
    PBArea = new GridFiller(DBGrid);

    lbBuscar = new QLabel(QStringLiteral("Buscar"), this);
    edBuscar = new QLineEdit(this);
    edBuscar->setMaxLength(40);
    setUpperCase(edBuscar);
    setTag(edBuscar, SearchBoxTag);
    edBuscar->setStatusTip(QStringLiteral("Texto a buscar: * sustituye varios caracteres, ? uno solo"));
    lbBuscar->setBuddy(edBuscar);
    BtnBuscar = new QToolButton(this);
    BtnBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnBuscar->setFocusPolicy(Qt::NoFocus);

    BtnInfo = captionedButton(this, QStringLiteral("Información"), QStyle::SP_FileDialogInfoView);
    BtnPrev = captionedButton(this, QStringLiteral("Anterior"), QStyle::SP_ArrowLeft);
    BtnNext = captionedButton(this, QStringLiteral("Siguiente"), QStyle::SP_ArrowRight);
    OkBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Seleccionar"), this);
    OutBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Salir"), this);
    for (QWidget* button : std::initializer_list<QWidget*>{BtnInfo, BtnPrev, BtnNext, OkBtn, OutBtn})
        button->setFocusPolicy(Qt::NoFocus);
    // Enter picks from the grid; no button may take it first.
    OkBtn->setAutoDefault(false);
    OutBtn->setAutoDefault(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto* search = new QHBoxLayout;
    search->setSpacing(4);
    search->addWidget(lbBuscar);
    search->addWidget(edBuscar, 1);
    search->addWidget(BtnBuscar);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(4 - Margin, 0, 0, 0);
    buttons->addWidget(BtnInfo);
    buttons->addWidget(BtnPrev);
    buttons->addWidget(BtnNext);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(OutBtn);

    auto* list = listArea_ = new QVBoxLayout;
    list->setSpacing(4);
    list->addWidget(PageD);
    list->addSpacing(-4);
    list->addWidget(DBGrid);
    list->addLayout(search);
    list->addLayout(buttons);

    sideArea_ = new QHBoxLayout;
    sideArea_->setContentsMargins(Margin, Margin, Margin, Margin);
    sideArea_->setSpacing(Margin);
    sideArea_->addLayout(list);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(FlatTitlebar1);
    main->addLayout(sideArea_);
    main->addWidget(StatusBar1);

    connect(FlatTitlebar1->closeButton(), &QToolButton::clicked, this, [this] { OutBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtnClick(); }); });
    connect(OutBtn, &QPushButton::clicked, this, [this] { OutBtnClick(); });
    connect(BtnBuscar, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnBuscarClick(); }); });
    connect(BtnPrev, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnPrevClick(); }); });
    connect(BtnNext, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnNextClick(); }); });
    connect(BtnInfo, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnInfoClick(); }); });
    connect(PageD, &QTabBar::currentChanged, this, [this](int index) { RunGuarded([&] { PageDTabChanged(index); }); });
    connect(edBuscar, &QLineEdit::textChanged, this,
            [this](const QString& text) { BtnBuscar->setEnabled(!text.trimmed().isEmpty()); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { pick(); }); });
    DBGrid->currentRowChanged = [this] {
        RunGuarded([this] { RowChanged(); });
        PBArea->place();
    };
    auto* pickKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(pickKey, &QShortcut::activated, this, [this] {
        if (OkBtn->isEnabled())
            pick();
    });
    edBuscar->installEventFilter(this);
    DBGrid->installEventFilter(this);
}

void TfmMasterInfo::setTitle(const QString& title)
{
    FlatTitlebar1->caption()->setText(title);
    setWindowTitle(title);
}

void TfmMasterInfo::FormCreate()
{
    if (created_)
        return;
    created_ = true;
    pager_.settings() = {};
    BtnInfo->setVisible(true);
    InitialOrder = callerOrder_;
    ResultCode = callerCode_;

    ConfigureLookup();
    KeySetPagerSettings& settings = pager_.settings();
    settings.tableName = TableName;
    settings.keyField = KeyField;
    settings.selectList = SelectList;
    settings.baseFilter = BaseFilter;
    settings.activeFilter = ActiveFilter;
    settings.columnPrefix = ColumnPrefix;
    settings.pageSize = PageSize;

    applyWidthRule();
    DBGrid->setColumns(columns_);
    DBGrid->setFixedHeight(DBGrid->heightForRows(PageSize));

    // Making the initial tab active lists the first page of all rows in its order.
    const int tab = qBound(0, InitialOrder, PageD->count() - 1);
    {
        const QSignalBlocker quiet(PageD);
        PageD->setCurrentIndex(tab);
    }
    PageDTabChanged(tab);
    SetSortOrder(InitialOrder);
    edBuscar->clear();

    searchVisible_ = ResultCode.isEmpty();
    BtnBuscar->setEnabled(searchVisible_);
    if (!searchVisible_)
        Search(ResultCode);
    adjustSize();
    setFixedSize(sizeHint());
}

void TfmMasterInfo::ConfigureLookup()
{
    columns_.clear();
    while (PageD->count() > 0)
        PageD->removeTab(0);
    addColumn({KeyField, QStringLiteral("Código"), 70, ColumnKind::Text});
    addColumn({DescriptionField, QStringLiteral("Descripción"), 300, ColumnKind::Text});
    addSortTab(QStringLiteral("Códig&o"));
    addSortTab(QStringLiteral("Descripció&n"));
    if (!ClassField.isEmpty()) {
        addColumn({ClassField, ClassCaption, 70, ColumnKind::Text});
        addSortTab(ClassTabCaption);
    }
    // Every dialog loads them, also without a permission table; with no current user this is
    // where the user module's message shows.
    LoadFieldPermissions(contextGlobals().currentUserCode, PermissionTable, FieldPermissions);
    if (!TableName.contains(QLatin1String("NOLOCK"), Qt::CaseInsensitive))
        TableName += QLatin1String(" WITH (NOLOCK) ");
}

void TfmMasterInfo::addColumn(GridColumn column)
{
    columns_.push_back(std::move(column));
}

void TfmMasterInfo::addSortTab(const QString& caption)
{
    const QSignalBlocker quiet(PageD);
    PageD->addTab(caption);
}

bool TfmMasterInfo::isFieldVisible(int fieldNumber) const
{
    if (fieldNumber < 1 || fieldNumber > RegFieldDta::kFieldSlots)
        return true;
    return FieldPermissions.visible[fieldNumber] > 0;
}

void TfmMasterInfo::applyWidthRule()
{
    int width = contextGlobals().verticalScrollBarWidth + 2 * Margin;
    for (const GridColumn& column : columns_)
        width += column.width + 1;
    if (width < MinimumWidth && columns_.size() > 1) {
        columns_[1].width += MinimumWidth - width;
        width = MinimumWidth;
    }
    listWidth_ = width;
    DBGrid->setFixedWidth(width - 2 * Margin);
}

void TfmMasterInfo::SetSortOrder(int index)
{
    switch (index) {
    case 0:
        pager_.setSortOrder(KeyField);
        break;
    case 1:
        pager_.setSortOrder(DescriptionField, DescriptionSearchField);
        break;
    case 2:
        if (!ClassField.isEmpty())
            pager_.setSortOrder(ClassField);
        break;
    default:
        break;
    }
}

void TfmMasterInfo::PageDTabChanged(int index)
{
    SetSortOrder(index);
    Search(edBuscar->text().trimmed());
}

void TfmMasterInfo::Search(const QString& text)
{
    pager_.search(text);
    pageShown();
}

void TfmMasterInfo::pageShown()
{
    DBGrid->refresh();
    PBArea->place();
    RowChanged();
    UpdateButtons();
}

void TfmMasterInfo::UpdateButtons()
{
    const bool hasKey = !currentCode().isEmpty();
    BtnInfo->setEnabled(hasKey);
    OkBtn->setEnabled(hasKey);
    BtnPrev->setEnabled(pager_.canGoBack());
    BtnNext->setEnabled(pager_.canGoForward());
    for (QToolButton* button : {BtnInfo, BtnPrev, BtnNext})
        FitButtonWidth(this, button);
}

QString TfmMasterInfo::currentCode() const
{
    return pager_.currentKey();
}

void TfmMasterInfo::BtnNextClick()
{
    if (pager_.nextPage())
        pageShown();
    else
        UpdateButtons();
}

void TfmMasterInfo::BtnPrevClick()
{
    if (!pager_.canGoBack())
        return;
    pager_.previousPage();
    pageShown();
}

void TfmMasterInfo::BtnInfoClick()
{
    if (!currentCode().isEmpty())
        ShowDetails();
}

void TfmMasterInfo::BtnBuscarClick()
{
    const QString text = edBuscar->text().trimmed();
    entryText_ = text;
    Search(text);
    focusAfterSearch();
}

void TfmMasterInfo::focusAfterSearch()
{
    if (InfQry().isEmpty())
        edBuscar->setFocus();
    else
        DBGrid->setFocus();
}

void TfmMasterInfo::OkBtnClick()
{
    pick();
}

void TfmMasterInfo::OutBtnClick()
{
    reject();
}

void TfmMasterInfo::pick()
{
    ResultCode = currentCode();
    accept();
}

void TfmMasterInfo::searchIfChanged()
{
    // Disabling the box moves the focus, whose exit must not search a second time.
    exitDone_ = true;
    const QString text = edBuscar->text().trimmed();
    if (text == entryText_)
        return;
    entryText_ = text;
    edBuscar->setEnabled(false);
    Search(text);
    edBuscar->setEnabled(true);
    focusAfterSearch();
}

void TfmMasterInfo::edenter()
{
    exitDone_ = false;
    entryText_ = edBuscar->text().trimmed();
    contextGlobals().lastEnteredEditBox = edBuscar;
    edBuscar->selectAll();
    StatusBar1->showMessage(QLatin1Char(' ') + edBuscar->statusTip());
}

void TfmMasterInfo::edExit()
{
    edBuscar->setText(edBuscar->text().trimmed());
    StatusBar1->clearMessage();
    // A dialog on its way out searches nothing more.
    if (!exitDone_ && !closing_ && edBuscar->isEnabled())
        searchIfChanged();
}

bool TfmMasterInfo::edKeyDown(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        searchIfChanged();
        if (!InfQry().isEmpty())
            DBGrid->setFocus();
        else if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            focusNextPrevChild(key->key() != Qt::Key_Up && key->key() != Qt::Key_Backtab);
        // Enter on a search that found nothing leaves the person in the box to try again.
        return true;
    case Qt::Key_Escape:
        searchIfChanged();
        OutBtnClick();
        return true;
    case Qt::Key_F1:
        if (BtnInfo->isEnabled())
            ShowDetails();
        return true;
    default:
        return false;
    }
}

bool TfmMasterInfo::DBGridKeyDown(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick();
        return true;
    case Qt::Key_PageDown:
        if (BtnNext->isEnabled())
            BtnNextClick();
        return true;
    case Qt::Key_PageUp:
        if (BtnPrev->isEnabled())
            BtnPrevClick();
        return true;
    case Qt::Key_F1:
        if (!currentCode().isEmpty() && BtnInfo->isEnabled())
            ShowDetails();
        return true;
    default:
        return false;
    }
}

bool TfmMasterInfo::eventFilter(QObject* watched, QEvent* event)
{
    bool consumed = false;
    RunGuarded([&] {
        if (watched == edBuscar) {
            if (event->type() == QEvent::FocusIn)
                edenter();
            else if (event->type() == QEvent::FocusOut)
                edExit();
            else if (event->type() == QEvent::KeyPress)
                consumed = edKeyDown(static_cast<QKeyEvent*>(event));
        } else if (watched == DBGrid && event->type() == QEvent::KeyPress) {
            consumed = DBGridKeyDown(static_cast<QKeyEvent*>(event));
        }
    });
    return consumed || QDialog::eventFilter(watched, event);
}

bool TfmMasterInfo::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(QLatin1Char(' ') + static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TfmMasterInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    for (QWidget* control : std::initializer_list<QWidget*>{lbBuscar, edBuscar, BtnBuscar})
        control->setVisible(searchVisible_);
    UpdateButtons();
    PBArea->place();
    if (searchVisible_)
        edBuscar->setFocus();
    else
        DBGrid->setFocus();
    ResultCode.clear();
}

void TfmMasterInfo::done(int result)
{
    closing_ = true;
    QDialog::done(result);
}

void RunLookup(const QString& table, const QString& keyField, bool warnWhenEmpty,
               const std::function<std::unique_ptr<TfmMasterInfo>()>& create, QString& code)
{
    if (!TableHasRows(table, {keyField})) {
        code.clear();
        if (warnWhenEmpty)
            ShowLibraryMessage(QStringLiteral("Archivo sin información"), 0);
        return;
    }
    const std::unique_ptr<TfmMasterInfo> dialog = create();
    dialog->FormCreate();
    if (dialog->InfQry().isEmpty()) {
        code.clear();
        return;
    }
    dialog->exec();
    code = dialog->ResultCode.trimmed();
}

}  // namespace tresvia
