#include "lookups/sqInfInst.h"

#include "context/fieldreads.h"
#include "data/fmdatam.h"
#include "data/queryopener.h"
#include "data/sqlliterals.h"
#include "lookups/instancetree.h"
#include "lookups/titlebar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tresvia {

TfmInfoInstancia::TfmInfoInstancia(int kind, QWidget* parent)
    : QDialog(parent), kind_(kind), rows_(fmDataM().SrvConnection)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Instancias de inventario"));
    FlatTitlebar1 = new FlatTitleBar(this);
    FlatTitlebar1->caption()->setText(QStringLiteral("INFORMACION DE INSTANCIAS"));
    Arbol = new QTreeWidget(this);
    Arbol->setHeaderHidden(true);
    Arbol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OkBtn = new QPushButton(QStringLiteral("&Aceptar"), this);
    OutBtn = new QPushButton(QStringLiteral("&Cancelar"), this);
    OkBtn->setAutoDefault(false);
    OutBtn->setAutoDefault(false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(OutBtn);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(Arbol, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FlatTitlebar1);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(320, 400);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(OutBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FlatTitlebar1->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    Arbol->installEventFilter(this);
}

TfmInfoInstancia::~TfmInfoInstancia() = default;

void TfmInfoInstancia::FormShow()
{
    OpenQuery(rows_, QStringLiteral("SELECT * FROM SAINSTA WHERE TIPOINS=%1 ORDER BY CODALTE, DESCRIP").arg(kind_));
    FillInstanceTree(Arbol, rows_);
    CloseQuery(rows_);
    Arbol->setFocus();
}

void TfmInfoInstancia::OkBtnClick()
{
    if (const QTreeWidgetItem* node = Arbol->currentItem()) {
        const QString condition = SqlCondition({QStringLiteral("CodInst"), QStringLiteral("TipoIns")},
                                               {TypedValue::integer(instanceOf(node)), TypedValue::integer(kind_)});
        if (OpenQuery(rows_, QLatin1String("SELECT * FROM SAINSTA WHERE ") + condition))
            picked_ = {FieldText(rows_, QStringLiteral("CodAlte")), FieldInteger(rows_, QStringLiteral("CodInst"))};
        CloseQuery(rows_);
    }
    accept();
}

bool TfmInfoInstancia::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Arbol && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkBtnClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfmInfoInstancia::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        StatusBar1->showMessage(QLatin1Char(' ') + static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

PickedInstance PickInstance(int kind)
{
    TfmInfoInstancia window(kind);
    window.FormShow();
    window.exec();
    return window.picked();
}

}  // namespace tresvia
