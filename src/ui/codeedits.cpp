#include "ui/codeedits.h"

#include "context/authorization.h"
#include "context/parametermemory.h"
#include "data/queryroutines.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace tresvia {

namespace {

const QString kDescription = QStringLiteral("Descrip");

bool hasActiveFlag(const QString& table)
{
    for (const char* withoutFlag : {"SAESTA", "SSUSRS", "SAFALO"})
        if (table.compare(QLatin1String(withoutFlag), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// The description of the row, or nothing when there is no row (a row whose description is
// NULL still counts). The code goes in as a quoted literal.
std::optional<QString> lookUpDescription(const QString& table, const QString& keyColumn, const QString& code,
                                         bool activeOnly)
{
    QStringList keys{keyColumn};
    TypedValues values{TypedValue::text(code)};
    if (activeOnly) {
        keys.append(QStringLiteral("Activo"));
        values.append(TypedValue::integer(1));
    }
    // The key comes back as well, so that a found row always gives a list.
    QVariant row;
    LookupValues(table, keys, values, {kDescription, keyColumn}, row);
    if (!row.isValid())
        return std::nullopt;
    return row.toList().value(0).toString();
}

QString shownDescription(const QString& description)
{
    return QStringLiteral(" ") + description;
}

}  // namespace

void ShowCodeDescription(const QString& table, const QString& code, const QString& keyColumn, QLabel* label)
{
    std::optional<QString> description;
    if (!code.isEmpty())
        description = lookUpDescription(table, keyColumn, code, false);
    label->setText(description ? shownDescription(*description) : QString());
}

void ValidateCodeEdit(const QString& table, QLineEdit* edit, QLabel* label, int parameter, int module,
                      const QString& previousText, const QString& keyColumn)
{
    QString code = edit->text().trimmed();
    if (code == previousText)
        return;
    // A guarded field needs an authorization only while its parameter is in force.
    const bool refused = module != 0 && IsParameterActive(module, parameter) && !AuthorizeSimple(module, parameter);
    if (refused) {
        code = previousText;
    } else if (!code.isEmpty()) {
        const std::optional<QString> description =
            lookUpDescription(table, keyColumn, code, hasActiveFlag(table));
        if (description)
            label->setText(shownDescription(*description));
        else
            code = previousText;
    }
    if (code.isEmpty())
        label->clear();
    edit->setText(code);
}

}  // namespace tresvia
