// What one customer aging analysis is asked for: every field of the aging form, with the
// values the form starts from and the checks it runs when a field is left. The form binds its
// controls to this model; the service fills it in code and never shows the form.
#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace tresvia {

// The values are the item indexes of the form's drop-down lists.
enum class AgingSortOrder { Code = 0, Description = 1, Class = 2 };
enum class AgingAccounts { Overdue = 0, NotYetDue = 1 };  // "Vencidas", "Por Vencer"
enum class AgingDetail { Detailed = 0, Summary = 1 };     // "Detalladas", "Resumidas"

QStringList AgingSortOrderItems();  // "Código", "Descripción", "Clase"
QStringList AgingAccountsItems();   // "Vencidas", "Por Vencer"
QStringList AgingDetailItems();     // "Detalladas", "Resumidas"
QString AgingAccountsText(AgingAccounts accounts);
QString AgingDetailText(AgingDetail detail);

// The amount columns, in report order. Columns 1 to 6 end at the six boundaries; the field
// names keep the ERP's 30/60/90-day names whatever the boundaries are.
enum AgingColumn {
    NotDueColumn = 0,   // MontoPV: days 0 or less
    Range1Column,       // Monto130: 1 to B1
    Range2Column,       // Monto3160
    Range3Column,       // Monto6190
    Range4Column,       // Monto91120
    Range5Column,       // Monto121150
    Range6Column,       // Monto151180: B5+1 to B6
    BeyondColumn,       // Monto91: B6+1 or more
    DueColumn,          // MontoV: the sum of columns 1 to 7
    AgingColumnCount
};
using AgingColumnFlags = std::array<bool, AgingColumnCount>;
inline constexpr int AgingBoundaryCount = 6;
using AgingBoundaryTexts = std::array<QString, AgingBoundaryCount>;

// One of the four location lists: its key (0 = nothing chosen), the text the list shows for
// it and the caption of its label (the company's location caption).
struct AgingLocation {
    QString caption;
    int key = 0;
    QString shownText;
};
enum class AgingLocationLevel { Country, State, City, Municipality };

// Maximum lengths of the form's text fields.
struct AgingFieldLimits {
    static constexpr int client = 15;
    static constexpr int salesperson = 10;
    static constexpr int zone = 10;
    static constexpr int postalCode = 15;
    static constexpr int clientClass = 10;
    static constexpr int operationType = 10;
    static constexpr int boundary = 10;
};

struct AgingParameters {
    AgingSortOrder sortOrder = AgingSortOrder::Code;
    QDate cutOffDate;
    QString fromClient;
    QString toClient;
    QString salesperson;
    QString zone;
    // The description labels beside the code fields, as the code checks fill them: one blank
    // and the description. With the sort order by description the client range runs over them.
    QString fromClientDescription;
    QString toClientDescription;
    QString salespersonDescription;
    QString zoneDescription;
    QString operationDescription;
    AgingLocation country;
    AgingLocation state;
    AgingLocation city;
    AgingLocation municipality;
    QString postalCode;
    QString clientClass;
    QString operationType;
    AgingAccounts accounts = AgingAccounts::Overdue;
    // Texts of the six boundary fields as typed (Rango1, Rango2, Rango3, Rango5, Rango6, Rango7).
    AgingBoundaryTexts boundaries = {QStringLiteral("90"),  QStringLiteral("180"),
                                     QStringLiteral("360"), QStringLiteral("720"),
                                     QStringLiteral("1080"), QStringLiteral("1440")};
    // Whether each amount column is printed (ckRango1, ckImp30 ... ckImp91, ckRango2).
    AgingColumnFlags printed = {true, true, true, true, true, true, true, true, true};
    AgingDetail detail = AgingDetail::Detailed;

    // The form's reset: lists to their first item, code fields, descriptions, postal code and
    // locations emptied. Boundaries, print flags, the cut-off date and the location captions
    // keep their values.
    void clearItems();
    // A location list was left: when its key differs from the one it had when entered, the
    // levels below it are cleared.
    void leaveLocation(AgingLocationLevel level, int entryKey);
    AgingLocation& location(AgingLocationLevel level);
};

// The parameters as the form shows them when opened: its defaults and the working day as
// the cut-off date.
AgingParameters DefaultAgingParameters(const QDate& workingDay);

// The labels beside the two outer columns' check boxes ("LbRango1", "LbRango2").
struct AgingOuterCaptions {
    QString notDue;
    QString due;
};
AgingOuterCaptions AgingOuterColumnCaptions(AgingAccounts accounts);

// A boundary as a whole number. Throws Error with the conversion message when the text is
// not one, before anything is sent to the database.
qint64 AgingBoundaryValue(const QString& text);

// The six boundaries as typed and converted. The headers show every upper bound as typed, the
// batch only the first one; the days after a boundary are computed.
struct AgingBoundaries {
    AgingBoundaryTexts texts;
    std::array<qint64, AgingBoundaryCount> values{};

    // Throws Error when a text is not a whole number.
    static AgingBoundaries from(const AgingBoundaryTexts& texts);
    // The day after boundary i (0 to 5) in decimal: the first day of the next column.
    QString after(int index) const;
};

// The check run when a boundary field is left.
struct AgingBoundaryCheck {
    enum Outcome { Accepted, Missing, NotPositive, NotAbovePrevious };
    Outcome outcome = Accepted;
    QString hint;  // the field's new hint, shown in the status bar; empty when accepted

    bool returnsFocus() const { return outcome == Missing || outcome == NotAbovePrevious; }
    bool emptiesField() const { return outcome == NotPositive; }
    // A refused comparison is checked again when the field is left the next time.
    bool marksChecked() const { return outcome != NotAbovePrevious; }
};
AgingBoundaryCheck CheckAgingBoundary(const AgingBoundaryTexts& boundaries, int index);

// The key filter of the boundary fields: the character to insert, or none to drop it.
std::optional<QChar> FilterAgingBoundaryKey(QChar typed, QChar decimalSeparator);

}  // namespace tresvia
