#include "masterfiles/sundecoppage.h"

#include "context/fieldreads.h"
#include "data/fmdatam.h"
#include "data/query.h"
#include "data/queryopener.h"
#include "masterfiles/fieldrows.h"
#include "masterfiles/masterfileform.h"
#include "ui/guardedhandler.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tresvia {

SundecopPage::SundecopPage(TfmArchiv& form, QWidget* page) : form_(form)
{
    FieldRows rows(&form, page);
    lbCPE = rows.label(QStringLiteral("CPE"));
    edCPE = rows.edit(CpeTag, 20, 170, true);
    lbMPPS = rows.label(QStringLiteral("MPPS"));
    edMPPS = rows.edit(MppsTag, 20, 170, true);
    const char* captions[] = {"Rubro", "Sub-Rubro", "Cantidad", "Unidad", "Marca", "Material", "Forma"};
    for (int list = 0; list < 7; ++list) {
        lbLists[list] = rows.label(QString::fromUtf8(captions[list]));
        lists[list] = rows.list(FirstListTag + list, {});
        lists[list]->setFixedWidth(320);
    }
    // Another sector or sub-sector allows other choices below it.
    QObject::connect(lists[Rubro], &QComboBox::activated, &form, [this] {
        RunGuarded([this] { fillLists(SubRubro, {selected()[Rubro]}); });
    });
    QObject::connect(lists[SubRubro], &QComboBox::activated, &form, [this] {
        RunGuarded([this] {
            const auto codes = selected();
            fillLists(Cantidad, {codes[Rubro], codes[SubRubro]});
        });
    });
}

const QStringList& SundecopPage::Columns()
{
    static const QStringList columns{QStringLiteral("Rubro"),  QStringLiteral("SubRubro"),  QStringLiteral("SCantidad"),
                                     QStringLiteral("SUnidad"), QStringLiteral("SMarca"), QStringLiteral("SMaterial"),
                                     QStringLiteral("SForma")};
    return columns;
}

void SundecopPage::load(const Query& record, bool fill)
{
    edCPE->setText(FieldText(record, QStringLiteral("CPE")));
    edMPPS->setText(FieldText(record, QStringLiteral("MPPS")));
    for (int list = 0; list < 7; ++list)
        stored_[list] = FieldInteger(record, Columns().at(list));
    if (fill)
        fillLists(Rubro, stored_);
}

void SundecopPage::clear()
{
    for (QComboBox* list : lists)
        list->clear();
    stored_ = {};
}

void SundecopPage::fillOnce()
{
    if (lists[Rubro]->count() == 0)
        fillLists(Rubro, stored_);
}

std::array<int, 7> SundecopPage::selected() const
{
    std::array<int, 7> codes{};
    for (int list = 0; list < 7; ++list)
        codes[list] = lists[list]->currentData().toInt();
    return codes;
}

std::array<int, 7> SundecopPage::codes() const
{
    return lists[Rubro]->count() > 0 ? selected() : stored_;
}

void SundecopPage::fillLists(int first, const std::array<int, 7>& codes)
{
    // The codes are integers read from the lists themselves, so they go into the statements as numbers.
    const QString rubro = QString::number(codes[Rubro]);
    const QString subRubro = QString::number(codes[SubRubro]);
    const auto joined = [&](const char* table, const char* link, const char* column) {
        return QStringLiteral("SELECT M.* FROM %1 M JOIN %2 MR ON (M.RUBRO=MR.RUBRO AND M.CODIGO=MR.%3) WHERE MR.RUBRO=")
                   .arg(QString::fromLatin1(table), QString::fromLatin1(link), QString::fromLatin1(column)) +
               rubro + QStringLiteral(" AND MR.SUBRUBRO=") + subRubro;
    };
    for (int list = first; list < 7; ++list) {
        QComboBox* box = lists[list];
        const QSignalBlocker quiet(box);
        box->clear();
        QString statement;
        switch (list) {
        case Rubro:
            box->addItem(QString(), 0);
            statement = QStringLiteral("SELECT * FROM SURUBRO");
            break;
        case SubRubro:
            statement = QStringLiteral("SELECT * FROM SUSUBRUBRO WHERE RUBRO=") + rubro + QStringLiteral(" ORDER BY DESCRIPCION");
            break;
        case Cantidad:
            statement = QStringLiteral("SELECT * FROM SURUBROCANTIDAD WHERE RUBRO=") + rubro + QStringLiteral(" AND SUBRUBRO=") + subRubro;
            break;
        case Unidad:
            statement = QStringLiteral("SELECT U.* FROM SUUNIDAD U JOIN SURUBROUNIDAD UR ON (U.RUBRO=UR.RUBRO AND U.CODIGO=UR.UNIDAD) "
                                       "WHERE UR.RUBRO=") +
                        rubro + QStringLiteral(" AND UR.SUBRUBRO=") + subRubro;
            break;
        case Marca: statement = joined("SUMARCA", "SURUBROMARCA", "MARCA"); break;
        case Material: statement = joined("SUMATERIAL", "SURUBROMATERIAL", "MATERIAL"); break;
        default: statement = joined("SUFORMA", "SURUBROFORMA", "FORMA"); break;
        }
        // Nothing below a sector or sub-sector that is not chosen.
        if ((list > Rubro && codes[Rubro] == 0) || (list > SubRubro && codes[SubRubro] == 0))
            continue;
        Query rows(fmDataM().SrvConnection);
        OpenQuery(rows, statement);
        for (; !rows.eof(); rows.next()) {
            const int code = FieldInteger(rows, QStringLiteral("CODIGO"));
            QString text;
            if (list == Cantidad)
                text = FieldText(rows, QStringLiteral("CANTIDAD"));
            else if (list == SubRubro)
                text = FieldText(rows, QStringLiteral("DESCRIPCION")) + QStringLiteral("-(") + QString::number(code) + QLatin1Char(')');
            else
                text = QString::number(code) + QLatin1Char('-') + FieldText(rows, QStringLiteral("DESCRIPCION"));
            box->addItem(text, code);
        }
        box->setCurrentIndex(codes[list] == 0 ? (list == Rubro ? 0 : -1) : box->findData(codes[list]));
    }
}

bool SundecopPage::layOut()
{
    int top = 4;
    form_.PlaceFieldRow(lbCPE, edCPE, top);
    form_.PlaceFieldRow(lbMPPS, edMPPS, top);
    for (int list = 0; list < 7; ++list)
        form_.PlaceFieldRow(lbLists[list], lists[list], top);
    return top > 4;
}

}  // namespace tresvia
