// The parameter dialog of the customer aging analysis. Its controls carry the parameters; the
// checks, the selection, the batch and the layouts are the aging model's, so the form only
// moves values between its controls and that model and routes its events.
#pragma once

#include "aging/agingparameters.h"
#include "data/query.h"
#include "ui/focusframes.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace tresvia {

class DateEdit;
class LookupList;
class Report;

class TfmRptAnaVenClie : public QDialog {
public:
    explicit TfmRptAnaVenClie(QWidget* parent = nullptr);
    ~TfmRptAnaVenClie() override;

    // The parameters as the controls hold them.
    AgingParameters parameters() const;
    // Resets the parameters to the form's defaults; boundaries and print flags keep their values.
    void ClearItems();

    // Handlers. The button handlers act by the tag of the sender: OkBtnClick previews with tag
    // 1, writes the salesperson's PDF file with tag 2 and prints to the screen otherwise; its
    // errors reach the caller. BtnInfo1Click opens the search of the field with that tag.
    void OkBtnClick(QObject* sender);
    void BtnInfo1Click(QObject* sender);
    void OutBtnClick();
    void edCuentasClick();

    // Controls, by their system names.
    QComboBox* edCombo;
    DateEdit* edHastaF;
    QLineEdit* edDesde;
    QLineEdit* edHasta;
    QLineEdit* edVendedor;
    QLineEdit* edZona;
    LookupList* dbPais;
    LookupList* dbEstado;
    LookupList* dbCiudad;
    LookupList* dbMunicipio;
    QLineEdit* EDPOSTAL;
    QLineEdit* edClase;
    QLineEdit* edOperacion;
    QComboBox* edCuentas;
    QCheckBox* ckRango1;
    QLineEdit* Rango1;
    QCheckBox* ckImp30;
    QLineEdit* Rango2;
    QCheckBox* ckImp60;
    QLineEdit* Rango3;
    QCheckBox* ckImp90;
    QLineEdit* Rango5;
    QCheckBox* ckImp120;
    QLineEdit* Rango6;
    QCheckBox* ckImp150;
    QLineEdit* Rango7;
    QCheckBox* ckImp180;
    QCheckBox* ckImp91;
    QCheckBox* ckRango2;
    QComboBox* edDetalle;
    QLabel* lbDesde;
    QLabel* lbHasta;
    QLabel* lbVendedor;
    QLabel* lbZona;
    QLabel* lbOperacion;
    QLabel* LbPais;
    QLabel* LbEstado;
    QLabel* LbCiudad;
    QLabel* lbMunicipio;
    QLabel* LbRango1;
    QLabel* LbRango2;
    QLabel* TitleCaption;
    QToolButton* ExitBtn;
    QToolButton* BtnInfo1;
    QToolButton* BtnInfo2;
    QToolButton* BtnInfo3;
    QToolButton* BtnInfo4;
    QToolButton* BtnInfo5;
    QPushButton* OkBtn;
    QPushButton* BtnPreview;
    QPushButton* OutBtn;
    QStatusBar* StatusBar;

    // The query the report's rows come from.
    Query QryAnalisis;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void FormShow();
    void FormClose();
    void edEnter(QWidget* control);
    void edExit(QWidget* control);
    bool edKeyDown(QWidget* control, QKeyEvent* key);
    bool edNumPress(QLineEdit* field, QKeyEvent* key);
    // The check of the field last entered; true when the focus must go back to it.
    bool fieldCheck();
    bool checkField();  // fieldCheck, its errors shown
    void returnFocusTo(QWidget* field);
    void showHint(const QString& hint);
    void showParameters(const AgingParameters& parameters);
    void openLocationLists();
    void restrictLocations(AgingLocationLevel from);
    void chooseDevice(Report& report, int senderTag) const;

    std::array<QLineEdit*, AgingBoundaryCount> boundaryFields() const;
    std::array<QCheckBox*, AgingColumnCount> printFlags() const;
    LookupList* locationList(AgingLocationLevel level) const;

    int currentTag_ = 0;
    QString entryText_;
    int entryKey_ = 0;
    bool checked_ = false;
    FormFocusFrames focusFrames_;
    // Set while the focus is being put back after a failed check, so that the control it
    // passes through runs no check of its own.
    bool returningFocus_ = false;
};

}  // namespace tresvia
