#include "masterfiles/recordconflict.h"

#include <gtest/gtest.h>

using namespace tresvia;

namespace {

FieldValue text(const char* value)
{
    const QString shown = QString::fromUtf8(value);
    return {shown, shown, shown};
}

}  // namespace

// Which fields the other user changed, and what taking their changes makes of each field: theirs
// where they changed it (also where this person changed it too), what was typed elsewhere.
TEST(RecordConflict, TakesTheOtherUsersChangesAndKeepsWhatWasTypedElsewhere)
{
    const struct {
        const char* caption;
        const char* loaded;
        const char* typed;
        const char* stored;
        bool changedByOthers;
        const char* merged;
    } cases[] = {
        {"Descripción", "ZONA 2", "ZONA 2", "Zona de Beto", true, "Zona de Beto"},
        {"Teléfonos", "555", "777", "555", false, "777"},
        {"Encargado (Responsable)", "", "Ana", "Beto", true, "Beto"},
        {"Fax", "1", "1", "1", false, "1"},
    };
    std::vector<ConflictField> fields;
    for (const auto& c : cases)
        fields.push_back({QString::fromUtf8(c.caption), text(c.loaded), text(c.typed), text(c.stored)});
    const RecordConflict conflict(fields);
    const std::vector<std::size_t> changed = conflict.changedByOthers();
    const std::vector<FieldValue> merged = conflict.merged();
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].caption);
        EXPECT_EQ(std::find(changed.begin(), changed.end(), k) != changed.end(), cases[k].changedByOthers);
        EXPECT_EQ(merged[k].value, QString::fromUtf8(cases[k].merged));
    }
    const QString message = conflict.message();
    EXPECT_TRUE(message.startsWith(QStringLiteral("El registro fue modificado por otro usuario\r\rCambió estos campos:\r")));
    EXPECT_TRUE(message.contains(QStringLiteral("\r    Descripción: Zona de Beto\r")));
    EXPECT_TRUE(message.contains(QStringLiteral("\r    Encargado (Responsable): Beto   (usted escribió: Ana)\r")));
    EXPECT_FALSE(message.contains(QStringLiteral("Teléfonos")));
}

// Values that read differently but save the same (an empty count and its 0) are no change.
TEST(RecordConflict, ValuesThatSaveTheSameAreNoChange)
{
    const FieldValue empty{QString(), QString(), QStringLiteral("0")};
    const FieldValue zero{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    const RecordConflict conflict({{QStringLiteral("Visitas"), empty, text("7"), zero}});
    EXPECT_TRUE(conflict.changedByOthers().empty());
    EXPECT_EQ(conflict.merged()[0].value, QStringLiteral("7"));
    EXPECT_TRUE(conflict.message().contains(QStringLiteral("Ninguno de los campos")));
}
