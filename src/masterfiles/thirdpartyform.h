// What the clients, vendors and suppliers files have in common: a party that is a legal or a
// natural person (whose name is kept in four parts), a fiscal identifier registered in DBTHIRD,
// an address down to the municipality, an e-mail address to write to, a picture and monthly
// statistics. Each file places these controls on its pages, gives them its own tags and calls
// the shared rules from its overrides.
#pragma once

#include <functional>

#include "masterfiles/addressplaces.h"
#include "masterfiles/masterfileform.h"
#include "masterfiles/picturepage.h"
#include "masterfiles/statisticsgrid.h"

class QCheckBox;
class QComboBox;

namespace tresvia {

class LookupList;

// The date of a last sale, purchase or payment in the format, a blank, the days from it to the
// working date and a blank; nothing for the ERP's zero date (30/12/1899), which means none.
QString MovementDateAndAge(ErpDateTime date, const QString& format);

class TfmTerceros : public TfmArchiv {
public:
    // fiscalKind: the party's kind in DBTHIRD (1 supplier, 2 client, 3 vendor).
    TfmTerceros(int fiscalKind, const QString& pictureTable, const QString& pictureKey, QWidget* parent);

    // The person type and the name parts, at the code panel.
    QLabel* lbTipoID;
    QComboBox* CBTipoID;
    QLabel* lbName1;
    QLineEdit* edname1;
    QLabel* lbName2;
    QLineEdit* edname2;
    QLabel* lbApellido1;
    QLineEdit* edApellido1;
    QLabel* lbApellido2;
    QLineEdit* edApellido2;
    QLabel* astName1;
    QLabel* astApellido1;

    QLabel* lbId3;
    QLineEdit* Edit3;  // the fiscal identifier
    QLabel* astId3;
    QString LastFiscalId;

    // Country, state, city, municipality.
    std::array<QLabel*, 4> lbGeography;
    std::array<LookupList*, 4> geography;

    QLineEdit* edEmail = nullptr;  // set by the concrete form
    QToolButton* BtnMail;

    QWidget* pageImage;
    PictureField* DBImage;
    QPushButton* BtnLoadImg;
    QPushButton* BtnClear;
    QCheckBox* chkImg;

    QWidget* pageStatistics;
    StatisticsGrid* ESGrid;

    bool isNatural() const;
    // "JURIDICO" shows the description; "NATURAL" the four name parts in its place.
    void CBTipoIDChange();
    void BtnMailClick();
    void LoadImgClick();
    void chkImgClick();
    void BtnClearClick();

protected:
    // Builds the statistics page with these columns after the period, and the picture page.
    void buildPicturePage(const QString& caption);
    void buildStatisticsPage(const QString& caption, const std::vector<GridColumn>& columns, int periodWidth = 66);
    // Gives the four geography lists their tags (consecutive from firstTag).
    void setGeographyTags(int firstTag);

    // The steps each file runs from its overrides.
    void showParty(Query& data);
    void composeName();
    void addPartyColumns();  // "TipoID3", "DescOrder"
    bool partyValid() const { return partyMissingField() == nullptr; }
    // The first of the party's required fields that is empty.
    QWidget* partyMissingField() const;
    QWidget* RequiredFieldMissing() override { return partyMissingField(); }
    void clearParty();
    void showPartyMarks(bool show);
    // Remembers the entry value of the shared controls; true when the control was one of them.
    bool enterParty(QWidget* control);
    // The exit rules of the shared controls; true when the control was one of them.
    bool exitParty(QWidget* control);
    void saveParty();                           // the fiscal register and the picture
    // DELETE of the table's rows whose KeyField is the record's code.
    QString codeDeleteStatement(const QString& table) const;
    // DELETE of the record's row in the fiscal register.
    QString fiscalIdDeleteStatement() const;
    void applyGeographyCaptions();
    // Called by SetupGrid before the base's: the list gets a fourth column and a fourth sort tab,
    // the fiscal identifier, which the search box can match while the list stays in code order.
    void listFiscalId();
    void FillSortTabs(bool withAccelerators) override;
    void SortTabChanged() override;
    // A party that still owes or is owed money is not deleted: says so, listing the balance and
    // the advances (as shown) that are above 0. Otherwise the usual question decides.
    // who: "Cliente", "Proveedor".
    bool confirmDeleteUnlessOwing(const QString& who, const QString& balance, const QString& advances);
    // The same refusal from the balance and advances stored now, read under lock inside the
    // delete's transaction; `format` writes an amount as the form shows it.
    QString owingRefusalNow(const QString& who, const std::function<QString(double)>& format);
    // Places a control and its caption on an earlier row, or hides both.
    void placeOnSameLine(QLabel* label, QWidget* control, int rowTop, bool rowShown);
    // The balance row with the advances beside it (or in its place when the balance is hidden).
    void placeBalanceRow(QWidget* page, QLabel* balanceCaption, QLabel* balance, QLabel* advancesCaption, QLabel* advances,
                         int& top);
    // A last sale, purchase or payment: its number, with its amount and date on the same line.
    void placeMovementRow(QWidget* page, QLabel* caption, QLabel* number, QLabel* amount, QLabel* date, int& top);
    void openStatistics(const QString& table, const QString& keyColumn, const QStringList& columns);

    int fiscalKind_;
    PicturePage* pictures_ = nullptr;

private:
    void refreshGeographyLists();
    QString pictureTable_;
    QString pictureKey_;
    bool fiscalIdListed_ = false;
    int geographyLevel(QWidget* control) const;
    AddressPlaces places_;
};

}  // namespace tresvia
