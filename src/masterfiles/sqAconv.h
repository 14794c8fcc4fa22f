// The agreements file (SACONV): the ERP's price agreements, who authorised them and who answers
// for them, their period, whether they prevail over offers, are the default of new clients or
// are active, and their basis ("Convenio por"). Their lines (SAITCV) are edited on the page
// "D&etalles convenio": for an agreement by item lines each names a product, a service or an
// instance of either tree, with a quantity range, a measure and an amount; for the other bases a
// line is only the range, the measure and the amount.
#pragma once

#include "data/query.h"
#include "masterfiles/masterfileform.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QPainter;

namespace tresvia {

class DateEdit;

// The bases of an agreement, the items of "Convenio por".
enum AgreementBasis { ByLines = 0, ByTotalQuantities = 1, ByMonthlySales = 2, ByMonthPoints = 3 };
// The kinds of item of a line ("TipoCnv" of SAITCV); RangeOnly is every line of another basis.
enum LineItemKind { ProductItem = 0, ServiceItem = 1, ProductInstance = 2, ServiceInstance = 3, RangeOnly = 4 };
// The measures of a line ("Medida"), the items of "Tipo convenio".
enum LineMeasure { PercentDiscount = 0, Price = 1, PercentIncrement = 2 };

class TfmConvenios : public TfmArchiv {
public:
    // With viewOnly the form shows the one agreement `code` and changes nothing.
    TfmConvenios(const QString& code, bool viewOnly, QWidget* parent = nullptr);
    ~TfmConvenios() override;

    QLabel* lbAutori; QLineEdit* Edit3; QLabel* astaut;
    QLabel* lbRespon; QLineEdit* Edit4;
    QLabel* lbFechaE; DateEdit* DateEdit1;
    QLabel* lbFechaV; DateEdit* DateEdit2;
    QLabel* lbTpCNV; QComboBox* TpCNV;
    QCheckBox* ckFijo;
    QCheckBox* ckDefault;
    QCheckBox* ckActivo;

    QWidget* pageLines;  // "D&etalles convenio"
    QueryGrid* CVGrid;
    QLabel* lbTipoItem; QComboBox* edTipoItem;
    QLabel* lbCodigoItem; QLineEdit* edCodigo; QToolButton* BtnInfoConv; QLabel* astCnv;
    QLabel* lbConv;
    QLabel* lbCantI; QLineEdit* edCantI;
    QLabel* lbCantF; QLineEdit* edCantF;
    QLabel* lbTipoConv; QComboBox* edTipoConv;
    QLabel* lbMonto; QLineEdit* edMonto;

    // The lines of the agreement on screen, and the query of the default-agreement test.
    Query TItConv;
    Query Qry;

    // Whether "Por defecto clientes nuevos" may be changed: not while another agreement is the
    // default of new clients.
    bool DefaultChangeAllowed = true;

    int basis() const;
    int itemKind() const;
    // Looks the item in edCodigo up under the kind; when found, lbConv shows its description.
    bool ShowItemDescription(int kind);

    // Handlers.
    void TpCNVChange();
    void edTipoItemChange();
    void BtnInfoConvClick();
    void edEnter(QWidget* control) override;
    // Paints one cell of the lines grid: the row of the lines query, the column of the grid.
    void CVGridDrawColumnCell(QPainter& painter, const QRect& cell, int row, int column, bool selected);
    // What that cell shows; nothing on a row whose first column has no value.
    QString LineCellText(int row, int column);

protected:
    void SetupGrid() override;
    void BeforeShow() override;
    void ClearExtra() override;
    void ShowRecord(Query& data, bool keepCode) override;
    bool ValidateRecord() override;
    QWidget* RequiredFieldMissing() override;
    void ShowRequiredMarks(bool show) override;
    void ControlExit(QWidget* control) override;
    void BuildSaveStatement() override;
    void AfterSave() override;
    void DeleteRelated() override;

    bool CheckDetailRequired() override;
    void CheckDetailEmpty() override;
    void ClearDetailFields() override;
    void RefreshDetail() override;
    void DeleteDetailRow() override;
    void ShowDetailRow() override;
    void SaveDetailRow() override;
    void SetDetailEditing(bool on) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a column of the lines grid shows.
    enum class LineColumn { Code, Description, From, To, Amount, Measure };

    void buildFirstPage();
    void buildLinesPage();
    void layOutFirstPage();
    bool onLinesPage() const;
    void openLines();
    void checkDefaultChange();
    // The item's code edit and lookup, shown for item lines of products and services.
    void showItemCode();
    // The line's controls are enabled only while a line is edited.
    void enableLineControls();
    // The lines page: enabled while editing, otherwise only for an agreement with lines.
    void enableLinesPage();
    bool isPercentage() const;
    void leaveMeasure();
    void leaveAmount();
    void leaveRange(QLineEdit* edit);

    std::vector<LineColumn> lineColumns_;
};

// Opens the agreements file modally: with a code and viewOnly, that agreement only
// ("INFORMACION AMPLIADA"); otherwise the whole file for maintenance, starting at the code when
// one is given.
void ShowAgreementsFile(QWidget* parent = nullptr, const QString& code = {}, bool viewOnly = false);

}  // namespace tresvia
