// The clients file (SACLIE): identification, address and contacts, the client's zone, vendor,
// agreement and billing client, price and tax class, credit terms, balances, a picture and a
// year of monthly sales statistics.
#pragma once

#include "masterfiles/thirdpartyform.h"

class QCheckBox;
class QComboBox;

namespace tresvia {

class DateEdit;

class TfmClientes : public TfmTerceros {
public:
    // With viewOnly the form shows the one client `code` and changes nothing.
    TfmClientes(const QString& code, bool viewOnly, QWidget* parent = nullptr);

    QLabel* lbClase; QLineEdit* Edit4;
    QLabel* lbRepresent; QLineEdit* Edit5;
    QLabel* lbDirec1; QLineEdit* Edit6;
    QLabel* lbDirec2; QLineEdit* Edit7;
    QLabel* lbZipCode; QLineEdit* Edit11;
    QLabel* lbTelef; QLineEdit* Edit8;
    QLabel* lbMovil; QLineEdit* Edit17;
    QLabel* lbFax; QLineEdit* Edit9;
    QLabel* lbEmail; QLineEdit* Edit10;
    QLabel* lbFechaE; DateEdit* DateEdit1;
    QCheckBox* ckActivo;

    QWidget* TabSheet2;
    QLabel* lbZonaCap; QLineEdit* Edit12; QLabel* lbZona; QToolButton* BtnInfoZona;
    QLabel* lbVendCap; QLineEdit* Edit13; QLabel* lbVend; QToolButton* BtnInfoVend;
    QLabel* lbConvCap; QLineEdit* Edit14; QLabel* lbConv; QToolButton* BtnInfoConv;
    QLabel* lbClienteCap; QLineEdit* Edit18; QLabel* lbCliente; QToolButton* BtnInfoCliente;
    QLabel* lbTipoCli; QComboBox* ComboBox1;
    QLabel* lbTipoPVP; QComboBox* ComboBox2;
    QLabel* lbObserva; QLineEdit* Edit16;
    QLabel* lbMoneda; QCheckBox* ckMoneda;

    QWidget* TabSheet3;
    QLabel* lbCredito; QCheckBox* ckCredito;
    QLabel* lbLimiteC; QLineEdit* edLimiteC;
    QLabel* lbDiasC; QLineEdit* edDiasC;
    QLabel* lbTole; QCheckBox* ckTole;
    QLabel* lbDiasT; QLineEdit* edDiasT;
    QLabel* lbIntMora; QCheckBox* ckIntMora;
    QLabel* lbDescto; QLineEdit* Edit15;
    QLabel* lbSaldoCap; QLabel* lbsaldo;
    QLabel* lbPagosACap; QLabel* lbpagosa;
    QLabel* lbUltVenta; QLabel* lbnumfac; QLabel* lbmtovta; QLabel* lbfecvta;
    QLabel* lbUltPago; QLabel* lbnumpag; QLabel* lbmtopag; QLabel* lbfecpag;
    QLabel* lbMaxfactCap; QLabel* lbMaxfact;
    QLabel* lbMaxcredCap; QLabel* lbMaxcred;
    QLabel* lbDiasPCap; QLabel* lbDiasP;
    QLabel* lbRetencCap; QLabel* lbRetenc;
    QLabel* lbPuntosCap; QLabel* lbPuntos;

    void CkClick();
    void ckToleClick();
    // The lookup of the zone, vendor, agreement or billing client (tags 18 to 21).
    void BtnInfoZonaClick(int tag);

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
    bool ConfirmDelete() override;
    QString DeleteRefusal() override;
    void DeleteRelated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFirstPage();
    void buildOtherDataPage();
    void buildFinancialPage();
    void layOutPages();
    // Which of the credit terms may be changed: the check boxes open their boxes.
    void applyCreditRules();
    QLineEdit* codeEditOf(int tag) const;
    QLabel* descriptionOf(int tag) const;
};

// Opens the clients file modally: with a code and viewOnly, that client only ("INFORMACION
// AMPLIADA"); otherwise the whole file for maintenance, starting at the code when one is given.
void ShowClientsFile(QWidget* parent = nullptr, const QString& code = {}, bool viewOnly = false);

}  // namespace tresvia
