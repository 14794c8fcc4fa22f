#include "masterfiles/masterfileform.h"

#include "context/authorization.h"
#include "context/contextglobals.h"
#include "context/executecommand.h"
#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "context/parametermemory.h"
#include "data/fmdatam.h"
#include "data/sqlbuilders.h"
#include "data/sqlliterals.h"
#include "lookups/searchcondition.h"
#include "lookups/titlebar.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/numberentry.h"
#include "masterfiles/picturefield.h"
#include "masterfiles/requiredmark.h"
#include "platform/error.h"
#include "ui/buttonwidth.h"
#include "ui/controltag.h"
#include "ui/dateedit.h"
#include "ui/wrappingtabs.h"
#include "ui/focusframes.h"
#include "ui/focusorder.h"
#include "ui/storedtext.h"
#include "ui/uppercaseedit.h"
#include "ui/waitcursor.h"
#include "ui/guardedhandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

namespace tresvia {
namespace {

constexpr int FilesModule = 901;  // the authorizations of the master files
constexpr int ListRows = 11;  // the grid's rows below its title
constexpr int ClientWidth = 710;
constexpr int ClientHeight = 417;
constexpr int TitleHeight = 22;
constexpr int StatusHeight = 20;
constexpr int ListWidth = 361;
constexpr int ExtraIntegerDigits = 10;  // the additional fields' integer box
const QString kDescription = QStringLiteral("Descrip");

bool askYesNo(const QString& question)
{
    return ShowLibraryMessage(question, MessageBoxFlags::YesNo | MessageBoxFlags::IconQuestion) == MessageBoxResult::Yes;
}

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

// Focus that comes and goes with a popup or another window is no entering or leaving.
bool movesBetweenControls(const QFocusEvent* event)
{
    return event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

// Code, description, the pages' fields as they read, then the buttons: Tab reaches "Actualizar"
// only after every field.
void OrderFocus(QWidget* code, QWidget* description, QTabWidget* pages, const std::vector<QWidget*>& buttons)
{
    std::vector<QWidget*> order{code, description};
    for (int page = 0; page < pages->count(); ++page) {
        const std::vector<QWidget*> fields = TabStopsInReadingOrder(pages->widget(page));
        order.insert(order.end(), fields.begin(), fields.end());
    }
    order.insert(order.end(), buttons.begin(), buttons.end());
    ChainTabOrder(order);
}

QToolButton* flatButton(QWidget* parent, const QString& caption, QStyle::StandardPixmap glyph, const QString& hint = {})
{
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    if (!hint.isEmpty()) {
        button->setToolTip(hint);
        button->setStatusTip(hint);
    }
    return button;
}

QFrame* panel(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

}  // namespace

template <typename Work>
void TfmArchiv::detached(Work&& work)
{
    const bool was = listChangeAttached_;
    listChangeAttached_ = false;
    try {
        work();
    } catch (...) {
        listChangeAttached_ = was;
        throw;
    }
    listChangeAttached_ = was;
}

TfmArchiv::TfmArchiv(QWidget* parent)
    : QDialog(parent), record_(fmDataM().SrvConnection, *this), pager_(fmDataM().SrvConnection)
{
    buildControls();
    AdditionalFieldPages::Hooks hooks;
    hooks.route = [this](QWidget* control) { routeControl(control); };
    hooks.changed = [this] { RunGuarded([this] { ObligChange(); }); };
    hooks.rowChanged = [this] { RunGuarded([this] { DetailDataChange(); }); };
    hooks.gridDoubleClicked = [this] { RunGuarded([this] { DetailGridDblClick(); }); };
    hooks.greyed = [this] { return !Editing || ViewOnly; };
    extraFields_ = std::make_unique<AdditionalFieldPages>(PageD, std::move(hooks));
}

TfmArchiv::~TfmArchiv()
{
    FormClose();
    // The grids read their rows while they go; the rows live in this object, so the grids go first.
    delete DBGrid;
}

void TfmArchiv::buildControls()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Archivo de"));
    setFixedSize(ClientWidth, ClientHeight);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    Titlebar1 = new FlatTitleBar(this);
    Titlebar1->caption()->setText(QStringLiteral("Archivo de"));
    QFont titleFont = Titlebar1->caption()->font();
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    Titlebar1->caption()->setFont(titleFont);
    QPalette black = Titlebar1->palette();
    black.setColor(QPalette::Highlight, Qt::black);
    black.setColor(QPalette::HighlightedText, Qt::white);
    Titlebar1->setPalette(black);
    Titlebar1->setGeometry(0, 0, ClientWidth, TitleHeight);
    ExitBtn = Titlebar1->closeButton();

    // The list side.
    pnGrid = panel(this);
    pnGrid->setGeometry(0, TitleHeight, ListWidth, ClientHeight - TitleHeight - StatusHeight);
    TabSort = new QTabBar(pnGrid);
    TabSort->setExpanding(false);
    TabSort->setFocusPolicy(Qt::NoFocus);
    TabSort->setGeometry(2, 2, ListWidth - 4, 22);
    TabSort->hide();
    Label1 = new QLabel(QStringLiteral("Buscar"), pnGrid);
    Label1->setGeometry(6, 30, 44, 20);
    edBuscar = new QLineEdit(pnGrid);
    edBuscar->setMaxLength(40);
    setUpperCase(edBuscar);
    setTag(edBuscar, ArchivTag::Search);
    edBuscar->setGeometry(50, 29, 266, 21);
    Label1->setBuddy(edBuscar);
    BtnFind = new QToolButton(pnGrid);
    BtnFind->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnFind->setFocusPolicy(Qt::NoFocus);
    BtnFind->setGeometry(320, 27, 36, 24);
    DBGrid = new QueryGrid(pager_.page(), pnGrid);
    // Code, description and class are wider than the list side: the grid scrolls sideways.
    DBGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DBGrid->setGeometry(2, 56, ListWidth - 4,
                        DBGrid->heightForRows(ListRows) + DBGrid->horizontalScrollBar()->sizeHint().height());
    PBArea = new GridFiller(DBGrid);
    const int listButtonsTop = DBGrid->geometry().bottom() + 6;
    NewBtn = flatButton(pnGrid, QStringLiteral("Agregar"), QStyle::SP_FileIcon, QStringLiteral("Agregar nuevo registro"));
    setTag(NewBtn, ArchivTag::Search);
    ModBtn = flatButton(pnGrid, QStringLiteral("Modificar"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Modificar registro"));
    DelBtn = flatButton(pnGrid, QStringLiteral("Borrar"), QStyle::SP_TrashIcon, QStringLiteral("Borrar registro"));
    BtnPrev = flatButton(pnGrid, QStringLiteral("Anterior"), QStyle::SP_ArrowLeft, QStringLiteral("Página anterior"));
    BtnNext = flatButton(pnGrid, QStringLiteral("Próximo"), QStyle::SP_ArrowRight, QStringLiteral("Próxima página"));
    for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext}) {
        FitButtonWidth(this, button);
        button->move(2, listButtonsTop);
        button->setFixedHeight(26);
    }

    // The record side.
    pnData = panel(this);
    pnData->setGeometry(ListWidth, TitleHeight, ClientWidth - ListWidth, ClientHeight - TitleHeight - StatusHeight);
    const int dataWidth = pnData->width();
    pbCodigo = panel(pnData);
    pbCodigo->setGeometry(0, 0, dataWidth, 56);
    lbCodigo = new QLabel(QStringLiteral("Código"), pbCodigo);
    lbCodigo->setGeometry(6, 7, 72, 18);
    Edit1 = new QLineEdit(pbCodigo);
    Edit1->setMaxLength(10);
    setUpperCase(Edit1);
    setTag(Edit1, ArchivTag::Code);
    Edit1->setGeometry(80, 5, 110, 21);
    astcod = new RequiredMark(pbCodigo);
    astcod->move(193, 5);
    lbDescr = new QLabel(QStringLiteral("Descripción"), pbCodigo);
    lbDescr->setGeometry(6, 32, 72, 18);
    Edit2 = new QLineEdit(pbCodigo);
    Edit2->setMaxLength(40);
    setTag(Edit2, ArchivTag::Description);
    Edit2->setGeometry(80, 30, dataWidth - 94, 21);
    astDesc = new RequiredMark(pbCodigo);
    astDesc->move(dataWidth - 12, 30);
    lbCodigo->setBuddy(Edit1);
    lbDescr->setBuddy(Edit2);

    auto* pages = new WrappingTabWidget(pnData);
    pages->takePageKeysForWindow();
    PageD = pages;
    PageD->setGeometry(2, 58, dataWidth - 6, 278);
    PageD->setFocusPolicy(Qt::NoFocus);
    TabSheet1 = new QWidget;
    PageD->addTab(TabSheet1, QStringLiteral("&Datos principales"));

    grdBtnAdd = flatButton(this, QStringLiteral("Agregar"), QStyle::SP_FileIcon);
    grdBtnMod = flatButton(this, QStringLiteral("Modificar"), QStyle::SP_FileDialogDetailedView);
    grdBtnDel = flatButton(this, QStringLiteral("Borrar"), QStyle::SP_TrashIcon);
    grdBtnOk = flatButton(this, QStringLiteral("Aceptar"), QStyle::SP_DialogApplyButton);
    grdBtnCanc = flatButton(this, QStringLiteral("Salir"), QStyle::SP_DialogCancelButton);
    detailButtons_ = {grdBtnAdd, grdBtnMod, grdBtnDel, grdBtnOk, grdBtnCanc};
    for (QToolButton* button : detailButtons_) {
        FitButtonWidth(this, button);
        button->setFixedHeight(24);
        button->hide();
    }

    OkBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Actualizar"), pnData);
    OutBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Salir"), pnData);
    for (QPushButton* button : {OkBtn, OutBtn}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::TabFocus);
    }
    OutBtn->setGeometry(dataWidth - 90, pnData->height() - 32, 84, 26);
    OkBtn->setGeometry(dataWidth - 180, pnData->height() - 32, 86, 26);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, ClientHeight - StatusHeight, ClientWidth, StatusHeight);

    for (QWidget* control : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(edBuscar)})
        routeControl(control);
    DBGrid->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });

    connect(ExitBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { OutBtnClick(); }); });
    connect(OutBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OutBtnClick(); }); });
    connect(OkBtn, &QPushButton::clicked, this, [this] { RunGuarded([this] { OkBtnClick(); }); });
    connect(NewBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { NewBtnClick(); }); });
    connect(ModBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { ModBtnClick(); }); });
    connect(DelBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { DelBtnClick(); }); });
    connect(BtnFind, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnFindClick(); }); });
    connect(BtnPrev, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnPrevClick(); }); });
    connect(BtnNext, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnNextClick(); }); });
    connect(grdBtnAdd, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnAddClick(); }); });
    connect(grdBtnMod, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnModClick(); }); });
    connect(grdBtnDel, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnDelClick(); }); });
    connect(grdBtnOk, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnOkClick(); }); });
    connect(grdBtnCanc, &QToolButton::clicked, this, [this] { RunGuarded([this] { grdBtnCancClick(); }); });
    connect(edBuscar, &QLineEdit::textChanged, this,
            [this](const QString& text) { BtnFind->setEnabled(!text.trimmed().isEmpty()); });
    connect(TabSort, &QTabBar::currentChanged, this, [this] {
        if (!ViewOnly)
            RunGuarded([this] { SortTabChanged(); });
    });
    connect(PageD, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([&] { PageDChange(index); }); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { DBGridDblClick(); }); });
    DBGrid->currentRowChanged = [this] {
        if (listChangeAttached_)
            RunGuarded([this] { DSrcDataChange(); });
    };
}

void TfmArchiv::SetFormSize(int clientWidth, int clientHeight, int listRows)
{
    listRows_ = listRows;
    setFixedSize(clientWidth, clientHeight);
    Titlebar1->setGeometry(0, 0, clientWidth, TitleHeight);
    const int sidesHeight = clientHeight - TitleHeight - StatusHeight;
    pnGrid->setGeometry(0, TitleHeight, ListWidth, sidesHeight);
    DBGrid->setGeometry(DBGrid->x(), DBGrid->y(), DBGrid->width(),
                        DBGrid->heightForRows(listRows) + DBGrid->horizontalScrollBar()->sizeHint().height());
    const int listButtonsTop = DBGrid->geometry().bottom() + 6;
    for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext})
        button->move(button->x(), listButtonsTop);

    pnData->setGeometry(ListWidth, TitleHeight, clientWidth - ListWidth, sidesHeight);
    const int dataWidth = pnData->width();
    pbCodigo->resize(dataWidth, pbCodigo->height());
    Edit2->resize(dataWidth - 94, Edit2->height());
    astDesc->move(dataWidth - 12, astDesc->y());
    PageD->setGeometry(PageD->x(), PageD->y(), dataWidth - 6, sidesHeight - PageD->y() - 40);
    OutBtn->move(dataWidth - 90, sidesHeight - 32);
    OkBtn->move(dataWidth - 180, sidesHeight - 32);
    StatusBar1->setGeometry(0, clientHeight - StatusHeight, clientWidth, StatusHeight);
}

void TfmArchiv::routeControl(QWidget* control)
{
    control->installEventFilter(this);
}

bool TfmArchiv::fieldEditable(int tag) const
{
    const int fieldCount = FieldPermissions.fieldCount;
    return fieldCount < 1 || tag > fieldCount || tag > RegFieldDta::kFieldSlots || FieldPermissions.editable[tag] > 0;
}

void TfmArchiv::EnableField(QWidget* control, bool wanted)
{
    control->setEnabled(wanted && Editing && fieldEditable(tagOf(control)));
}

// ------------------------------------------------------------------ creation and showing

void TfmArchiv::FormCreate()
{
    if (created_)
        return;
    created_ = true;
    KeyField.clear();
    ClassField.clear();
    ClassCaption.clear();
    ClassTabCaption.clear();
    CodeCaption = QStringLiteral("Código");
    CodeTabCaption = QStringLiteral("Códig&o");
    GridPages.clear();
    SinglePages.clear();
    DetailPages.clear();
    // CurrentCode keeps the code the concrete form was handed.
    DeleteParameter = 0;
    SetupGrid();
    record_.tableName = TableName;
    record_.keyField = KeyField;
    extraFields_->build(TableName, SinglePages, DetailPages);
    LoadFieldPermissions(contextGlobals().currentUserCode, TableName, FieldPermissions);
    DeleteAllowed = true;
    if (DeleteParameter > 0)
        DeleteAllowed = IsParameterActive(FilesModule, DeleteParameter);

    PageD->setCurrentWidget(TabSheet1);
    QPalette colours = DBGrid->palette();
    colours.setColor(QPalette::Base, QColor(255, 255, 249));
    DBGrid->setPalette(colours);
    for (QToolButton* button : {NewBtn, ModBtn, DelBtn})
        button->setEnabled(false);
    TabSort->hide();
    edBuscar->clear();
}

void TfmArchiv::SetupGrid()
{
    ListColumns.insert(ListColumns.begin(), {{KeyField, CodeCaption, 70, ColumnKind::Text},
                                             {kDescription, QStringLiteral("Descripción"), 300, ColumnKind::Text}});
    if (!ClassField.isEmpty())
        ListColumns.insert(ListColumns.begin() + 2, {ClassField, ClassCaption, 70, ColumnKind::Text});
    DBGrid->setColumns(ListColumns);
    FillSortTabs(true);
    SelectList = QStringLiteral("*");
}

void TfmArchiv::FillSortTabs(bool withAccelerators)
{
    setSortTabs(sortTabTexts(withAccelerators));
}

QStringList TfmArchiv::sortTabTexts(bool withAccelerators) const
{
    const auto tabText = [](const QString& caption) { return QLatin1Char(' ') + caption + QStringLiteral("    "); };
    QStringList texts{tabText(withAccelerators ? CodeTabCaption : CodeCaption),
                      tabText(withAccelerators ? QStringLiteral("Descripció&n") : QStringLiteral("Descripción"))};
    if (!ClassField.isEmpty())
        texts << tabText(withAccelerators ? ClassTabCaption : ClassCaption);
    return texts;
}

void TfmArchiv::setSortTabs(const QStringList& texts)
{
    // The tabs are renamed in place, never removed and added again: the chosen one, with the
    // search column it stands for, stays chosen.
    const QSignalBlocker quiet(TabSort);
    const int current = TabSort->currentIndex();
    while (TabSort->count() > texts.size())
        TabSort->removeTab(TabSort->count() - 1);
    for (int i = 0; i < texts.size(); ++i) {
        if (i < TabSort->count())
            TabSort->setTabText(i, texts[i]);
        else
            TabSort->addTab(texts[i]);
    }
    TabSort->setCurrentIndex(std::clamp(current, 0, int(texts.size()) - 1));
}

void TfmArchiv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

void TfmArchiv::FormShow()
{
    FormCreate();
    {
        const WaitCursor wait;
        focusFrames_.begin();
        closing_ = false;
        for (QToolButton* button : detailButtons_)
            button->hide();
        DetailAdding = false;
        DetailEditing = false;
        pager_.setSortOrder(KeyField);
        SearchField = KeyField;

        BeforeShow();
        ClearRecordControls();
        LoadList(CurrentCode);

        pnGrid->setVisible(!ViewOnly);
        TabSort->setVisible(!ViewOnly);
        if (ViewOnly) {
            while (TabSort->count() > 0)
                TabSort->removeTab(0);
            pnData->move(0, pnData->y());
            Titlebar1->resize(width() - ListWidth, TitleHeight);
            StatusBar1->resize(width() - ListWidth, StatusHeight);
            setFixedSize(width() - ListWidth, height());
        }
        if (ViewOnly)
            ShowRecord(FTable(), false);
        else
            AddFocusFrame(this, DBGrid);

        NewBtn->setEnabled(!ViewOnly);
        ModBtn->setEnabled(!ViewOnly);
        DelBtn->setEnabled(!ViewOnly && DeleteAllowed);
        BtnFind->setEnabled(!edBuscar->text().trimmed().isEmpty());
        record_.stopEditing();
    }
    SetEditing(false);
    PageD->setCurrentWidget(TabSheet1);
    if (const QScreen* shownOn = screen())
        move(shownOn->availableGeometry().center() - rect().center());

    if (FTable().isEmpty()) {
        startNewRecord();
    } else if (ViewOnly) {
        OutBtn->setFocus();
    } else {
        edBuscar->setFocus();
    }
}

void TfmArchiv::ShowFileTitle()
{
    if (ViewOnly)
        Titlebar1->caption()->setText(QStringLiteral("INFORMACION AMPLIADA"));
    else if (!contextGlobals().windowTitle.isEmpty())
        Titlebar1->caption()->setText(contextGlobals().windowTitle);
}

void TfmArchiv::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfmArchiv::FormClose()
{
    focusFrames_.end();
}

void TfmArchiv::closeForm()
{
    closing_ = true;
    reject();
}

// ------------------------------------------------------------------ the list

QString TfmArchiv::BuildSearchCondition(const QString& text)
{
    return tresvia::BuildSearchCondition(SearchField, text);
}

void TfmArchiv::LoadList(const QString& text)
{
    for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext})
        button->hide();
    KeySetPagerSettings& settings = pager_.settings();
    settings.tableName = TableName;
    settings.lockHint = false;
    settings.keyField = KeyField;
    settings.selectList = SelectList;
    settings.activeFilter.clear();
    if (ViewOnly) {
        settings.baseFilter = SearchField + QLatin1Char('=') + quoted(text.toUpper());
        settings.pageSize = 1;
    } else {
        settings.baseFilter = BuildSearchCondition(text.toUpper());
        settings.pageSize = listRows_;
    }
    detached([this] {
        const WaitCursor wait;
        pager_.search(QString());
        pageFilled();
    });
    FTable().first();
    PBArea->place();
    BtnPrev->show();
    BtnNext->show();
    SetEditing(false);
    if (!FTable().isEmpty())
        DSrcDataChange();
}

void TfmArchiv::pageFilled()
{
    DBGrid->refresh();
    PageD->setCurrentWidget(TabSheet1);
    PBArea->place();
    RowsLoaded = FTable().recordCount();
    BtnPrev->setEnabled(pager_.canGoBack());
    BtnNext->setEnabled(pager_.canGoForward());
    layOutListButtons();
}

void TfmArchiv::layOutListButtons()
{
    OutBtn->show();
    NewBtn->setVisible(!ViewOnly);
    ModBtn->setVisible(!ViewOnly && !FTable().isEmpty());
    DelBtn->setVisible(ModBtn->isVisibleTo(pnGrid) && DeleteAllowed);
    // With all five buttons the captions are wider than the list: the paging arrows then go
    // without their captions (their hints still name them) rather than past the panel's edge.
    for (const Qt::ToolButtonStyle pagingStyle : {Qt::ToolButtonTextBesideIcon, Qt::ToolButtonIconOnly}) {
        int x = 2;
        for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext}) {
            if (button != BtnPrev && button != BtnNext && !button->isVisibleTo(pnGrid))
                continue;
            if (button == BtnPrev || button == BtnNext)
                button->setToolButtonStyle(pagingStyle);
            if (button->toolButtonStyle() == Qt::ToolButtonIconOnly)
                button->setFixedWidth(button->iconSize().width() + 12);
            else
                FitButtonWidth(this, button);
            button->move(x, button->y());
            x += button->width() + (button == NewBtn ? 4 : 2);
        }
        if (x <= pnGrid->width())
            return;
    }
}

void TfmArchiv::SortTabChanged()
{
    switch (TabSort->currentIndex()) {
    case 1: pager_.setSortOrder(kDescription); break;
    case 2: pager_.setSortOrder(ClassField); break;
    default: pager_.setSortOrder(KeyField); break;
    }
    SearchField = pager_.searchField();
    LoadList(edBuscar->text().trimmed());
    DBGrid->setFocus();
    PBArea->place();
}

void TfmArchiv::BtnFindClick()
{
    // The box keeps the focus (the button takes none): leaving it later must not search again,
    // which would also end an edit begun in between.
    if (EnterTag == ArchivTag::Search)
        EnterText = edBuscar->text().trimmed();
    LoadList(edBuscar->text().trimmed());
}

void TfmArchiv::BtnNextClick()
{
    bool moved = false;
    detached([&] {
        moved = pager_.nextPage();
        if (moved)
            pageFilled();
    });
    if (moved)
        DSrcDataChange();
    else
        BtnNext->setEnabled(false);
    DBGrid->setFocus();
}

void TfmArchiv::BtnPrevClick()
{
    if (!pager_.canGoBack())
        return;
    detached([this] {
        pager_.previousPage();
        pageFilled();
    });
    DSrcDataChange();
    DBGrid->setFocus();
}

void TfmArchiv::reloadCurrentPage(const QString& keepKey)
{
    Query& rows = FTable();
    rows.close();
    rows.open();
    for (rows.first(); !rows.eof(); rows.next())
        if (pager_.currentKey() == keepKey)
            break;
    if (rows.eof())
        rows.first();
    DBGrid->refresh();
    RowsLoaded = rows.recordCount();
    PBArea->place();
}

void TfmArchiv::DSrcDataChange()
{
    ShowRecord(FTable(), false);
    placeDetailFiller();
}

void TfmArchiv::placeDetailFiller()
{
    if (QueryGrid* grid = GetDetailGrid())
        if (auto* filler = grid->viewport()->findChild<GridFiller*>())
            filler->place();
}

void TfmArchiv::DBGridDblClick()
{
    ModBtnClick();
}

bool TfmArchiv::DBGridKeyDown(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!pager_.currentKey().isEmpty())
            DBGridDblClick();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        if (BtnPrev->isEnabled())
            BtnPrevClick();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        if (BtnNext->isEnabled())
            BtnNextClick();
        return true;
    case Qt::Key_Insert:
        NewBtnClick();
        return true;
    case Qt::Key_Delete:
        DelBtnClick();
        return true;
    default: return false;
    }
}

// ------------------------------------------------------------------ the record

void TfmArchiv::ShowRecord(Query& data, bool keepCode)
{
    CurrentCode.clear();
    ClearRecordControls();
    if (!data.isOpen() || data.eof())
        return;
    if (!keepCode) {
        ShowStoredText(Edit1, data.field(KeyField).asString().trimmed());
        CurrentCode = Edit1->text();
    }
    ShowStoredText(Edit2, data.field(kDescription).asString().trimmed());
    extraFields_->load(TableName, SecondTableCode, KeyField, CurrentCode);
    ShowDetailRow();
}

void TfmArchiv::ClearRecordControls()
{
    for (QWidget* control : pnData->findChildren<QWidget*>()) {
        const int tag = tagOf(control);
        if (tag == 0 || tag == ArchivTag::Search || qobject_cast<QAbstractItemView*>(control) != nullptr)
            continue;
        if (auto* date = dynamic_cast<DateEdit*>(control))
            date->setDate(contextGlobals().workingDate);
        else if (auto* edit = qobject_cast<QLineEdit*>(control))
            ShowStoredText(edit, QString());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
            memo->clear();
        else if (auto* list = qobject_cast<QComboBox*>(control))
            list->setCurrentIndex(list->count() > 0 ? 0 : -1);
    }
    extraFields_->clearAll();
    ClearExtra();
}

void TfmArchiv::SetEditing(bool on)
{
    Editing = on;
    OkBtn->setVisible(on);
    FillSortTabs(!on);
    pnGrid->setEnabled(!on);
    if (on) {
        PageD->setCurrentWidget(TabSheet1);
        for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext})
            button->hide();
    }
    astcod->setVisible(on);
    astDesc->setVisible(on);

    for (QWidget* control : pnData->findChildren<QWidget*>()) {
        const int tag = tagOf(control);
        if (tag <= 0 || tag == ArchivTag::Search || (tag >= ArchivTag::ExtraInteger && tag <= ArchivTag::ExtraCheck))
            continue;
        // Grids and pages carry the tag of their page, not of a field.
        if (qobject_cast<QAbstractItemView*>(control) != nullptr || qobject_cast<QStackedWidget*>(control->parentWidget()) != nullptr)
            continue;
        EnableField(control, on);
    }
    extraFields_->setAllEnabled(on);
    for (int page : DetailPages)
        extraFields_->setPageEnabled(page, on && DetailEditing);
    ShowRequiredMarks(on);
    UpdateOkButton();

    if (!on) {
        Edit1->setEnabled(false);
        return;
    }
    Edit1->setEnabled(Inserting);
    OrderFocus(Edit1, Edit2, PageD, {OkBtn, OutBtn});
    if (Inserting)
        Edit1->setFocus();
    else
        focusDescription();
}

void TfmArchiv::focusDescription()
{
    if (Edit2->isVisibleTo(this) && Edit2->isEnabled())
        Edit2->setFocus();
    else
        focusNextChild();
}

void TfmArchiv::ShowRequiredMarks(bool show)
{
    extraFields_->showRequiredMarks(SinglePages, show);
}

void TfmArchiv::UpdateOkButton()
{
    if (ViewOnly) {
        OkBtn->setEnabled(true);
        return;
    }
    OkBtn->setEnabled(!Edit1->text().isEmpty() && !Edit2->text().isEmpty()
                      && extraFields_->singleRecordFieldsFilled(DetailPages) && ValidateRecord());
}

void TfmArchiv::ObligChange()
{
    detailOkEnabling();
}

void TfmArchiv::PlaceFieldRow(QLabel* label, QWidget* control, int& top)
{
    label->hide();
    control->hide();
    const int tag = tagOf(control);
    const bool visible = tag < 1 || tag > RegFieldDta::kFieldSlots || FieldPermissions.visible[tag] > 0;
    if (!visible)
        return;
    label->show();
    control->show();
    control->move(control->x(), top);
    label->move(label->x(), top + 3);
    if (auto* valueLabel = qobject_cast<QLabel*>(control)) {
        AddFocusFrame(this, valueLabel);
        top += control->height() + 5;
    } else {
        top += control->height() + 2;
    }
}

bool TfmArchiv::LoadImageFromFile(PictureField* image)
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Cargar imagen"), QString(),
                                                      QStringLiteral("Imágenes (*.bmp *.jpg *.jpeg *.png *.gif)"));
    if (path.isEmpty())
        return false;
    return LoadPictureFile(image, path);
}

bool TfmArchiv::commandAllowed(RecordCommand command)
{
    // The list's commands are those of its buttons: none while a record is edited, none in
    // view-only mode, "Modificar" and "Borrar" only with a record, "Borrar" only when allowed.
    const bool browsing = !ViewOnly && !Editing;
    switch (command) {
    case RecordCommand::Add: return browsing;
    case RecordCommand::Modify: return browsing && !FTable().isEmpty();
    case RecordCommand::Delete: return browsing && !FTable().isEmpty() && DeleteAllowed;
    case RecordCommand::Save: return ViewOnly || Editing;
    case RecordCommand::Cancel: return true;
    }
    return false;
}

void TfmArchiv::NewBtnClick()
{
    if (!commandAllowed(RecordCommand::Add))
        return;
    if (NewParameter > 0 && !AuthorizeSimple(FilesModule, NewParameter))
        return;
    startNewRecord();
}

void TfmArchiv::startNewRecord()
{
    record_.startNew();
    ClearRecordControls();
    SetEditing(true);
}

void TfmArchiv::ModBtnClick()
{
    if (!commandAllowed(RecordCommand::Modify))
        return;
    record_.startEditing(FTable());
    SetEditing(true);
}

void TfmArchiv::BuildSaveStatement()
{
    BeginStatement(TableName, saveWhere_);
    AddColumns({KeyField, kDescription}, {TypedValue::text(Edit1->text()), TypedValue::text(Edit2->text())});
}

bool TfmArchiv::rejectNewCode(const QString&)
{
    return RejectNewCode();
}

void TfmArchiv::buildRecordStatement(const QString& whereClause)
{
    saveWhere_ = whereClause;
    BuildSaveStatement();
}

std::vector<GroupRowValues> TfmArchiv::groupRows()
{
    return extraFields_->singleRecordGroupRows(DetailPages);
}

QStringList TfmArchiv::detailTables()
{
    QStringList tables;
    for (const AdditionalFieldPages::DetailGroup& group : extraFields_->detailGroups())
        tables << group.group.tableName();
    return tables;
}

void TfmArchiv::savePendingDetailRow()
{
    if (detailRowPending_)
        writeDetailRow();
}

void TfmArchiv::OkBtnClick()
{
    if (!commandAllowed(RecordCommand::Save))
        return;
    if (ViewOnly) {
        closeForm();
        return;
    }
    // A code typed and saved at once with F3 has not been checked yet: check it now, as leaving
    // the box would, so the record is saved under the code on screen.
    if (QWidget* focused = focusWidget(); focused != nullptr && !ExitDone && tagOf(focused) == EnterTag)
        processExit(focused);
    if (!OkBtn->isEnabled())
        return;
    const bool inserted = Inserting;
    const QString bookmark = Inserting ? QString() : pager_.currentKey();
    detailRowPending_ = DetailEditing && grdBtnOk->isEnabled();
    MasterRecordEditor::Result saved;
    {
        const WaitCursor wait;
        saved = record_.save();
    }
    const bool detailRowWasPending = std::exchange(detailRowPending_, false);
    if (!saved.done()) {
        // Nothing was written: the record stays as the user left it, to be corrected or saved
        // again.
        ShowLibraryMessage(saved.message, saved.outcome == MasterRecordEditor::Outcome::Failed ? MessageBoxFlags::IconError
                                                                                                : MessageBoxFlags::Ok);
        return;
    }
    if (detailRowWasPending)
        detailRowWritten();
    detached([&] {
        record_.stopEditing();
        SetDetailEditing(false);
        edBuscar->clear();
        placeDetailFiller();
        if (inserted)
            LoadList(QString());
        else
            reloadCurrentPage(bookmark);
        ShowRecord(FTable(), false);
    });
    SetEditing(false);
    BtnPrev->show();
    BtnNext->show();
    BtnPrev->setEnabled(pager_.canGoBack());
    BtnNext->setEnabled(pager_.canGoForward());
    layOutListButtons();
    DBGrid->viewport()->update();
    DBGrid->setFocus();
}

bool TfmArchiv::ConfirmDelete()
{
    return askYesNo(QStringLiteral("Confirme si desea eliminar éste registro"));
}

void TfmArchiv::DelBtnClick()
{
    if (!commandAllowed(RecordCommand::Delete))
        return;
    if (DeleteParameter > 0 && !AuthorizeSimple(FilesModule, DeleteParameter))
        return;
    if (!ConfirmDelete())
        return;
    MasterRecordEditor::Result removed;
    {
        const WaitCursor wait;
        removed = record_.remove();
    }
    if (!removed.done()) {
        ShowLibraryMessage(removed.message, MessageBoxFlags::IconError);
        return;
    }
    LoadList(QString());
    if (FTable().isEmpty())
        startNewRecord();
    else
        edBuscar->setFocus();
}

void TfmArchiv::OutBtnClick()
{
    if (!commandAllowed(RecordCommand::Cancel))
        return;
    if (!Editing || FTable().isEmpty()) {
        closeForm();
        return;
    }
    if (!CurrentCode.isEmpty() && !askYesNo(QStringLiteral("¿Desea abandonar los cambios?"))) {
        SetDetailEditing(false);
        focusDescription();
        return;
    }
    if (const MasterRecordEditor::Result abandoned = record_.abandon(); !abandoned.done()) {
        ShowLibraryMessage(abandoned.message, MessageBoxFlags::IconError);
        return;
    }
    record_.stopEditing();
    CurrentCode.clear();
    detached([this] {
        reloadCurrentPage(QString());
        ShowRecord(FTable(), false);
        SetEditing(false);
    });
    BtnPrev->show();
    BtnNext->show();
    BtnPrev->setEnabled(pager_.canGoBack());
    BtnNext->setEnabled(pager_.canGoForward());
    layOutListButtons();
    SetDetailEditing(false);
    DBGrid->viewport()->update();
    DBGrid->setFocus();
}

void TfmArchiv::btnImpClick()
{
    PrintRecord();
}

// ------------------------------------------------------------------ entering and leaving controls

void TfmArchiv::edEnter(QWidget* control)
{
    ExitDone = false;
    EnterTag = tagOf(control);
    auto* edit = qobject_cast<QLineEdit*>(control);
    switch (EnterTag) {
    case ArchivTag::Code:
    case ArchivTag::Description:
    case ArchivTag::Search:
    case ArchivTag::ExtraText:
        if (edit != nullptr)
            EnterText = edit->text();
        break;
    case ArchivTag::ExtraInteger:
        if (edit != nullptr)
            EnterInteger = ReadInteger(edit->text());
        break;
    case ArchivTag::ExtraDecimal:
        if (edit != nullptr)
            EnterNumber = ReadNumber(edit->text());
        break;
    default: break;
    }
    // The concrete forms' dates and counts go back to these when left invalid, as the
    // additional fields do.
    if (auto* date = dynamic_cast<DateEdit*>(control))
        EnterDate = date->date();
    else if (edit != nullptr && IntegerDigits(edit) > 0)
        EnterInteger = ReadInteger(edit->text());
    if (edit != nullptr) {
        contextGlobals().lastEnteredEditBox = edit;
        edit->selectAll();
    }
    showHint(control->statusTip());
}

void TfmArchiv::edExit(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (edit != nullptr && dynamic_cast<DateEdit*>(control) == nullptr && edit->text() != edit->text().trimmed())
        edit->setText(edit->text().trimmed());
    StatusBar1->clearMessage();
    if (!ExitDone)
        processExit(control);
}

void TfmArchiv::processExit(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    switch (EnterTag) {
    case ArchivTag::Code:
        if (record_.checkCode(Edit1->text().trimmed(), EnterText) == MasterRecordEditor::CodeCheck::Taken)
            ShowLibraryMessage(MasterRecordEditor::codeTakenMessage());
        Edit1->setText(CurrentCode);
        break;
    case ArchivTag::Description:
    case ArchivTag::ExtraText:
        if (edit != nullptr && edit->text().trimmed() != edit->text())
            edit->setText(edit->text().trimmed());
        break;
    case ArchivTag::Search:
        if (edBuscar->text().trimmed() != EnterText)
            LoadList(edBuscar->text().trimmed());
        break;
    case ArchivTag::ExtraInteger:
        if (edit != nullptr)
            keepCount(edit, ExtraIntegerDigits);
        break;
    case ArchivTag::ExtraDecimal:
        if (edit != nullptr)
            edit->setText(FormatRounded2(ReadNumber(edit->text())));
        break;
    case ArchivTag::ExtraDate: keepValidDate(control); break;
    case ArchivTag::ExtraCheck: break;
    default:
        keepValidDate(control);
        if (edit != nullptr && IntegerDigits(edit) > 0)
            keepCount(edit, IntegerDigits(edit));
        ControlExit(control);
        break;
    }
    UpdateOkButton();
    ExitDone = true;
}

void TfmArchiv::keepCount(QLineEdit* edit, int digits)
{
    // "12,5" or a fifth digit in a four-digit box would be saved as some other count.
    edit->setText(QString::number(EnteredInteger(edit->text(), digits).value_or(EnterInteger)));
}

void TfmArchiv::keepValidDate(QWidget* control)
{
    // A date that is none (31/02/2024, a half-typed one) or before 1900 would be saved as NULL
    // over the stored one.
    if (auto* date = dynamic_cast<DateEdit*>(control); date != nullptr && (!date->validate() || date->date().date().year() < 1900))
        date->setDate(EnterDate);
}

bool TfmArchiv::edKeyDown(QWidget* control, QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Backtab:
        if (!ExitDone)
            processExit(control);
        ExitDone = true;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            focusNextPrevChild(key->key() == Qt::Key_Tab);
        else
            FocusNextField(control, key->key() != Qt::Key_Up);
        return true;
    default: return false;
    }
}

bool TfmArchiv::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (control == nullptr)
        return QDialog::eventFilter(watched, event);
    if (control == DBGrid) {
        if (event->type() == QEvent::KeyPress) {
            bool consumed = false;
            RunGuarded([&] { consumed = DBGridKeyDown(static_cast<QKeyEvent*>(event)); });
            if (consumed)
                return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::FocusIn:
        if (movesBetweenControls(static_cast<QFocusEvent*>(event)))
            RunGuarded([&] { edEnter(control); });
        break;
    case QEvent::FocusOut:
        if (movesBetweenControls(static_cast<QFocusEvent*>(event)) && !closing_)
            RunGuarded([&] { edExit(control); });
        break;
    case QEvent::KeyPress: {
        if (qobject_cast<QPlainTextEdit*>(control) != nullptr)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        RunGuarded([&] { consumed = edKeyDown(control, key); });
        if (consumed)
            return true;
        const int tag = tagOf(control);
        const QString typed = key->text();
        if (typed.size() != 1 || typed.at(0).unicode() < 0x20)
            break;
        const QChar c = typed.at(0);
        if (tag == ArchivTag::Code) {
            // Codes take letters, digits, "-", "." and "_" only.
            const bool accepted = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                                  || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('-')
                                  || c == QLatin1Char('.') || c == QLatin1Char('_');
            if (!accepted)
                return true;
        } else if (tag == ArchivTag::ExtraInteger || tag == ArchivTag::ExtraDecimal) {
            if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
                // Either mark types the decimal separator of the locale.
                if (auto* edit = qobject_cast<QLineEdit*>(control))
                    edit->insert(QLocale().decimalPoint());
                return true;
            }
            if (!c.isDigit() && c != QLatin1Char('-'))
                return true;
        }
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmArchiv::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        RunGuarded([this] {
            if (Editing) {
                SetDetailEditing(false);
                OutBtnClick();
            } else {
                closeForm();
            }
        });
        return;
    case Qt::Key_F3:
        RunGuarded([this] {
            if (grdBtnOk->isVisibleTo(this) && grdBtnOk->isEnabled())
                grdBtnOkClick();
            else if (OkBtn->isVisibleTo(this))
                OkBtnClick();
        });
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter moves between fields, and presses only a button the person
        // went to with Tab.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr && button->isEnabled())
            button->click();
        return;
    default: QDialog::keyPressEvent(event);
    }
}

bool TfmArchiv::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        showHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TfmArchiv::showHint(const QString& hint)
{
    if (hint.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(QLatin1Char(' ') + hint);
}

// ------------------------------------------------------------------ detail rows

int TfmArchiv::activePageTag() const
{
    QWidget* page = PageD->currentWidget();
    return page == nullptr ? 0 : tagOf(page);
}

bool TfmArchiv::activePageHasDetail() const
{
    const int tag = activePageTag();
    return tag > 0 && (DetailPages.contains(tag) || GridPages.contains(tag));
}

QueryGrid* TfmArchiv::GetDetailGrid()
{
    AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag());
    return group == nullptr ? nullptr : group->grid;
}

void TfmArchiv::CheckDetailEmpty()
{
    // The grid of the page shows the group's rows, or a concrete form's own.
    const QueryGrid* grid = GetDetailGrid();
    detailGroupEmpty_ = grid == nullptr || !grid->model()->rows().isOpen() || grid->model()->rows().isEmpty();
}

void TfmArchiv::ClearDetailFields()
{
    // Only a detail row's fields: those of a single-record page belong to the record.
    if (DetailPages.contains(activePageTag()))
        extraFields_->clearPage(activePageTag());
}

void TfmArchiv::ShowDetailRow()
{
    DetailAdding = false;
    ClearDetailFields();
    if (AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag()))
        extraFields_->showRow(*group);
    placeDetailFiller();
}

void TfmArchiv::RefreshDetail()
{
    if (AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag())) {
        extraFields_->refresh(*group, KeyField, CurrentCode);
        DetailDataChange();
    }
}

bool TfmArchiv::CheckDetailRequired()
{
    UpdateOkButton();
    return extraFields_->pageFilled(activePageTag());
}

void TfmArchiv::detailOkEnabling()
{
    UpdateOkButton();
    const bool filled = CheckDetailRequired();
    grdBtnOk->setEnabled(DetailEditing && !Edit1->text().trimmed().isEmpty() && filled);
}

void TfmArchiv::grdBtnAddClick()
{
    DetailEditing = true;
    DetailAdding = true;
    ClearDetailFields();
    SetDetailEditing(true);
    detailOkEnabling();
}

void TfmArchiv::grdBtnModClick()
{
    DetailEditing = true;
    DetailAdding = false;
    SetDetailEditing(true);
    detailOkEnabling();
}

void TfmArchiv::grdBtnOkClick()
{
    {
        const WaitCursor wait;
        writeDetailRow();
    }
    detailRowWritten();
}

void TfmArchiv::writeDetailRow()
{
    // Whatever the accumulator still holds (the record's own statement, during a save) is not
    // the row's: a page whose row writes itself must not run it again.
    BeginStatement(QString(), QString());
    SaveDetailRow();
    ExecuteCommand(EndStatement());
}

void TfmArchiv::detailRowWritten()
{
    DetailEditing = false;
    SetDetailEditing(false);
    RefreshDetail();
}

void TfmArchiv::SaveDetailRow()
{
    AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag());
    if (group == nullptr)
        return;
    QString where;
    if (!DetailAdding)
        where = detailRowCondition(KeyField, CurrentCode, group->rows->field(QStringLiteral("NroUnico")).asInteger());
    BeginStatement(group->group.tableName(), where);
    AddColumns({KeyField, QStringLiteral("FecTrn")},
               {TypedValue::text(CurrentCode), TypedValue::dateTime(contextGlobals().workingDate)});
    QStringList columns;
    TypedValues values;
    extraFields_->pageValues(group->pageTag, columns, values);
    AddColumns(columns, values);
    ExecuteCommand(EndStatement());
    // Nothing is left for the caller to run.
    BeginStatement(QString(), QString());
}

void TfmArchiv::grdBtnDelClick()
{
    if (!CanDeleteDetailRow() || !askYesNo(QStringLiteral("Confirme si desea eliminar éste registro")))
        return;
    {
        const WaitCursor wait;
        DeleteDetailRow();
    }
    ClearDetailFields();
    RefreshDetail();
}

void TfmArchiv::DeleteDetailRow()
{
    AdditionalFieldPages::DetailGroup* group = extraFields_->groupOfPage(activePageTag());
    if (group == nullptr || !group->rows->isOpen() || group->rows->eof())
        return;
    ExecuteCommand(SqlDelete(group->group.tableName(),
                             detailRowCondition(KeyField, CurrentCode, group->rows->field(QStringLiteral("NroUnico")).asInteger())));
}

void TfmArchiv::grdBtnCancClick()
{
    ClearDetailFields();
    DetailEditing = false;
    ShowDetailRow();
    SetDetailEditing(false);
}

void TfmArchiv::DetailDataChange()
{
    ShowDetailRow();
    if (Editing)
        SetDetailEditing(false);
    placeDetailFiller();
}

void TfmArchiv::DetailGridDblClick()
{
    if (!DetailEditing)
        CheckDetailEmpty();
    if (activePageHasDetail() && !detailGroupEmpty_ && Editing) {
        grdBtnModClick();
        SetDetailEditing(DetailEditing);
    }
}

void TfmArchiv::SetDetailEditing(bool on)
{
    DetailEditing = on;
    for (QToolButton* button : detailButtons_)
        button->hide();
    grdBtnOk->setEnabled(false);
    if (!activePageHasDetail())
        return;
    QWidget* page = PageD->currentWidget();
    for (QToolButton* button : detailButtons_)
        if (button->parentWidget() != page)
            button->setParent(page);  // hidden until the rules below show it
    CheckDetailEmpty();
    const bool editing = Editing;
    grdBtnAdd->setVisible(!on && editing);
    grdBtnMod->setVisible(!on && editing && !detailGroupEmpty_);
    grdBtnDel->setVisible(!on && editing && !detailGroupEmpty_);
    grdBtnOk->setVisible(on && editing);
    grdBtnOk->setEnabled(on && editing);
    grdBtnCanc->setVisible(on && editing);
    DetailButtonsPlaced();
    placeDetailButtons(page);

    const int tag = activePageTag();
    if (DetailPages.contains(tag)) {
        extraFields_->setPageEnabled(tag, on);
        if (on)
            if (QWidget* first = extraFields_->firstControl(tag))
                first->setFocus();
    }
}

void TfmArchiv::placeDetailButtons(QWidget* page)
{
    const int top = page->height() - grdBtnAdd->height() - 2;
    int left = 4;
    for (QToolButton* button : {grdBtnAdd, grdBtnMod, grdBtnDel}) {
        FitButtonWidth(this, button);
        if (!button->isHidden()) {
            button->move(left, top);
            left += button->width() + 4;
        }
    }
    const int cancelLeft = page->width() - 8 - grdBtnCanc->width();
    grdBtnCanc->move(cancelLeft, top);
    const int okRight = grdBtnCanc->isHidden() ? page->width() - 8 : cancelLeft - 4;
    grdBtnOk->move(okRight - grdBtnOk->width(), top);
}

void TfmArchiv::PageDChange(int)
{
    ShowDetailRow();
    if (activePageHasDetail())
        SetDetailEditing(false);
}

}  // namespace tresvia
