// The taxes, or the withholdings, of a record: a product's rows of SATAXPRD, a service's of
// SATAXSRV, listed through the view that adds each tax's description (VW_ADM_TAXINVENT,
// VW_ADM_TAXSERVI). A row is a tax code of SATAXES of the page's kind (EsReten 0 or 1) that the
// record does not have yet, with its amount for a tax and its percentage flag as the tax has it.
#pragma once

#include "masterfiles/rowpage.h"

namespace tresvia {

// The third column of the taxes list: a rate in plain form followed by "%" ("16%", "12.5%"), a
// fixed amount "#,##0.00" followed by a blank.
QString TaxAmountText(double amount, bool percentage);

// Where a record's taxes are kept.
struct TaxRows {
    QString table;      // SATAXPRD
    QString keyColumn;  // CodProd
    QString view;       // VW_ADM_TAXINVENT
};

// After a record is saved: an exempt one keeps its withholdings only; a taxed one without any
// tax gets the company's default tax, when the company has one.
void SaveRecordTaxes(const TaxRows& where, const QString& code, bool exempt);

class TaxRowPage : public RowPage {
public:
    struct Setup {
        int pageTag = 0;
        QString caption;
        bool withholdings = false;
        int codeTag = 0;
        int amountTag = 0;  // taxes only
        std::vector<GridColumn> columns;
        int gridRows = 12;
        int codeWidth = 70;
        // Whether a fixed-amount tax typed in puts its usual amount into the amount box too (a
        // rate always does).
        bool fixedAmountFromTax = false;
    };
    TaxRowPage(TfmArchiv& form, TaxRows where, Setup setup);

    QLineEdit* edCode;
    QToolButton* btnLookup;
    QLabel* lbDescription;
    QLabel* astCode;
    QLabel* lbAmount = nullptr;
    QLineEdit* edAmount = nullptr;

    // Whether SATAXES holds taxes of the page's kind to look up.
    void setTaxesExist(bool exist) { taxesExist_ = exist; }

    QString statement(const QString& code) const override;
    void clear() override;
    void show(const Query& row) override;
    QWidget* enable(bool on, bool adding) override;
    bool filled() const override;
    void save(const QString& code, bool adding) override;
    void remove(const QString& code) override;
    void enter(QWidget* box) override;
    void leave(QWidget* box) override;
    bool pick(QWidget* box) override;

private:
    void leaveCode();
    void leaveAmount();

    TaxRows where_;
    Setup setup_;
    bool taxesExist_ = true;
    bool percentage_ = false;
};

}  // namespace tresvia
