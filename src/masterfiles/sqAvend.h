// The vendors file (SAVEND): identification, address and contacts of the sales people, a
// picture, a year of monthly statistics, and each vendor's commission scheme (SACVEN): the
// percentages by price level for sales and for collections, and four range tables (sales amount,
// collected amount, profit percentage, days of tolerance).
#pragma once

#include <vector>

#include "data/query.h"
#include "masterfiles/thirdpartyform.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace tresvia {

// One of the four range tables: five rows, each with its "Desde" (shown), "Hasta" and percentage.
struct CommissionRanges {
    QWidget* page = nullptr;
    QCheckBox* check = nullptr;  // the scheme's switch
    QLabel* rangeTitle = nullptr;
    QLabel* percentTitle = nullptr;
    std::array<QLabel*, 5> from{};      // rows 1 to 5
    std::array<QLineEdit*, 5> to{};
    std::array<QLineEdit*, 5> percent{};
};

class TfmVendedores : public TfmTerceros {
public:
    // With viewOnly the form shows the one vendor `code` and changes nothing.
    TfmVendedores(const QString& code, bool viewOnly, QWidget* parent = nullptr);

    QCheckBox* ckActivo;
    QLabel* lbClase; QLineEdit* Edit4;
    QLabel* lbDirec1; QLineEdit* Edit5;
    QLabel* lbDirec2; QLineEdit* Edit6;
    QLabel* lbZipCode; QLineEdit* Edit9;
    QLabel* lbTelef; QLineEdit* Edit7;
    QLabel* lbMovil; QLineEdit* Edit14;
    QLabel* lbEmail; QLineEdit* Edit8;

    // "Comisión por tipo de precio": per price level (0 below the minimum, 1 to 3) the
    // percentage of products and of services, on sales and on collections.
    QWidget* pagePrices;
    QCheckBox* ckComiPV;
    QLabel* lbSalesTitle;
    QLabel* lbCollectionsTitle;
    std::array<QLineEdit*, 4> edCVP, edCVS, edccp, edccs;

    CommissionRanges salesTable;        // "Tabla ventas", EsComiTV
    CommissionRanges collectionsTable;  // "Tabla cobros", EsComiTC
    CommissionRanges profitTable;       // "Tabla utilidad", EsComiTU
    CommissionRanges toleranceTable;    // "Días tolerancia", EsComiDT
    QRadioButton* ckComiPorct;  // "Comisión en base al monto cobrado" (EsComiTM 1)
    QRadioButton* ckComiDismi;  // "Disminuir comisión en base al porcentaje " (EsComiTM 0)

    // The commission rows of the vendor on screen.
    Query TCom;

    // The scheme of the check box tagged 20 to 24 is editable exactly while it is ticked.
    void ckClick(int tag);

    void edEnter(QWidget* control) override;

protected:
    void SetupGrid() override;
    void BeforeShow() override;
    void ClearExtra() override;
    void ShowRecord(Query& data, bool keepCode) override;
    bool ValidateRecord() override;
    void ShowRequiredMarks(bool show) override;
    void ControlExit(QWidget* control) override;
    void BuildSaveStatement() override;
    void AfterSave() override;
    void DeleteRelated() override;

private:
    void buildFirstPage();
    void buildPricesPage();
    void buildRangesPage(CommissionRanges& table, int checkTag, int firstToTag, int typedLength, const char* check,
                         const char* caption);
    void layOutFirstPage();
    QLineEdit* priceLevelEdit(int rangeType, int number) const;
    CommissionRanges& rangesOfType(int rangeType);
    void openCommissions();
    void showCommissions();
    void leavePercentage(QLineEdit* edit);
    void leaveUpperLimit(int tag, QLineEdit* edit);
    void saveCommissionRow(int rangeType, int number, double from, double to, double percent);
    struct CommissionRow {
        int rangeType;
        int number;
        double from;
        double to;
        double percent;
    };
    // The rows a save writes, from the commission pages as they stand.
    std::vector<CommissionRow> commissionRows();
    // Those rows as one text, which changes with any of them.
    QString commissionsText();
};

// Opens the vendors file modally: with a code and viewOnly, that vendor only ("INFORMACION
// AMPLIADA"); otherwise the whole file for maintenance, starting at the code when one is given.
void ShowVendorsFile(QWidget* parent = nullptr, const QString& code = {}, bool viewOnly = false);

}  // namespace tresvia
