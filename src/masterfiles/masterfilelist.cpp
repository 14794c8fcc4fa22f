// The list side of the master-file form base: its sort tabs, the search box, the key-set paged
// list of the table and the keys of its grid.
#include "masterfiles/masterfileform.h"
#include "masterfiles/masterfileparts.h"

#include "context/contextglobals.h"
#include "data/sqlliterals.h"
#include "lookups/searchcondition.h"
#include "ui/buttonwidth.h"
#include "ui/controltag.h"
#include "ui/guardedhandler.h"
#include "ui/uppercaseedit.h"
#include "ui/waitcursor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace tresvia {

using namespace archiv;
namespace {

QString quoted(const QString& text)
{
    return SqlLiteral(TypedValue::text(text));
}

}  // namespace

void TfmArchiv::buildListPane()
{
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
    DBGrid->move(2, 56);
    PBArea = new GridFiller(DBGrid);
    NewBtn = flatButton(pnGrid, QStringLiteral("Agregar"), QStyle::SP_FileIcon, QStringLiteral("Agregar nuevo registro"));
    setTag(NewBtn, ArchivTag::Search);
    ModBtn = flatButton(pnGrid, QStringLiteral("Modificar"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Modificar registro"));
    DelBtn = flatButton(pnGrid, QStringLiteral("Borrar"), QStyle::SP_TrashIcon, QStringLiteral("Borrar registro"));
    BtnPrev = flatButton(pnGrid, QStringLiteral("Anterior"), QStyle::SP_ArrowLeft, QStringLiteral("Página anterior"));
    BtnNext = flatButton(pnGrid, QStringLiteral("Próximo"), QStyle::SP_ArrowRight, QStringLiteral("Próxima página"));
    for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext}) {
        FitButtonWidth(this, button);
        button->move(2, 0);
        button->setFixedHeight(26);
    }
    placeListGrid();

    DBGrid->installEventFilter(this);
    connect(NewBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { NewBtnClick(); }); });
    connect(ModBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { ModBtnClick(); }); });
    connect(DelBtn, &QToolButton::clicked, this, [this] { RunGuarded([this] { DelBtnClick(); }); });
    connect(BtnFind, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnFindClick(); }); });
    connect(BtnPrev, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnPrevClick(); }); });
    connect(BtnNext, &QToolButton::clicked, this, [this] { RunGuarded([this] { BtnNextClick(); }); });
    connect(edBuscar, &QLineEdit::textChanged, this,
            [this](const QString& text) { BtnFind->setEnabled(!text.trimmed().isEmpty()); });
    connect(TabSort, &QTabBar::currentChanged, this, [this] {
        if (!ViewOnly)
            RunGuarded([this] { SortTabChanged(); });
    });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { DBGridDblClick(); }); });
    DBGrid->currentRowChanged = [this] {
        if (listChangeAttached_)
            RunGuarded([this] { DSrcDataChange(); });
    };
}

void TfmArchiv::placeListGrid()
{
    // The titles' row is as high as its captions once the columns have them; the rows and the
    // scroll bar come below it, the last row whole above the bar.
    DBGrid->resize(ListWidth - 4, DBGrid->heightForRows(listRows_) + DBGrid->horizontalScrollBar()->sizeHint().height());
    const int listButtonsTop = DBGrid->geometry().bottom() + 6;
    for (QToolButton* button : {NewBtn, ModBtn, DelBtn, BtnPrev, BtnNext})
        button->move(button->x(), listButtonsTop);
}

void TfmArchiv::SetupGrid()
{
    ListColumns.insert(ListColumns.begin(), {{KeyField, CodeCaption, 70, ColumnKind::Text},
                                             {kDescription, QStringLiteral("Descripción"), 300, ColumnKind::Text}});
    if (!ClassField.isEmpty())
        ListColumns.insert(ListColumns.begin() + 2, {ClassField, ClassCaption, 70, ColumnKind::Text});
    DBGrid->setColumns(ListColumns);
    placeListGrid();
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

}  // namespace tresvia
