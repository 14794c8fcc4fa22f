// The products file's "Sundecop" page: the regulator's registration numbers of the product
// (CPE, MPPS) and its classification, chosen in seven lists filled from the regulator's tables:
// the sector ("Rubro"), the sub-sector, and what the sub-sector allows as quantity, unit, brand,
// material and shape. The lists are filled the first time the page is wanted for a record; until
// then the record keeps the codes it has stored.
#pragma once

#include <QStringList>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tresvia {

class Query;
class TfmArchiv;

class SundecopPage {
public:
    enum List { Rubro, SubRubro, Cantidad, Unidad, Marca, Material, Forma };
    static constexpr int CpeTag = 39, MppsTag = 40;
    static constexpr int FirstListTag = 60;  // the seven lists, "Rubro" to "Forma"

    SundecopPage(TfmArchiv& form, QWidget* page);

    QLabel* lbCPE;
    QLineEdit* edCPE;
    QLabel* lbMPPS;
    QLineEdit* edMPPS;
    std::array<QLabel*, 7> lbLists;
    std::array<QComboBox*, 7> lists;

    // The record's values; the lists are filled only when `fill` (the box is ticked).
    void load(const Query& record, bool fill);
    void clear();
    // Fills the lists (unless filled) with the record's stored codes selected.
    void fillOnce();
    // Fills the lists from the first one given on, each selecting its code (none for 0).
    void fillLists(int first, const std::array<int, 7>& codes);
    // The codes to save: the lists' choices once filled, else the codes stored.
    std::array<int, 7> codes() const;
    static const QStringList& Columns();
    // The rows of the page stacked for the fields the user may see; false when none shows.
    bool layOut();

private:
    std::array<int, 7> selected() const;

    TfmArchiv& form_;
    std::array<int, 7> stored_{};
};

}  // namespace tresvia
