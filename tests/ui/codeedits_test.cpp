#include "ui/codeedits.h"

#include "support/connecteddatabase.h"
#include "support/qstringprinting.h"
#include "support/recordingpresenter.h"

#include "context/authorization.h"
#include "context/contextglobals.h"
#include "context/parametermemory.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tresvia;

namespace {

using CodeEditsTest = test::ConnectedDatabaseTest;

struct CodeField {
    QLineEdit edit;
    QLabel label;
};

}  // namespace

TEST_F(CodeEditsTest, TypedCodeIsLookedUpAmongActiveRows)
{
    struct Case {
        const char* table;
        const char* keyColumn;
        const char* typed;
        const char* previous;
        const char* text;   // in the box afterwards
        const char* label;  // beside it afterwards; it starts as "antes"
    };
    const Case cases[] = {
        {"SAVEND", "CodVend", "01", "", "01", " María Rodríguez"},
        {"SAVEND", "CodVend", "  02 ", "01", "02", " Luis Gómez"},
        {"SAVEND", "CodVend", "99", "01", "01", "antes"},          // unknown: the old code back
        {"SAVEND", "CodVend", "99", "", "", ""},                   // unknown, nothing before
        {"SAVEND", "CodVend", "", "01", "", ""},                   // emptied
        {"SAVEND", "CodVend", "01 ", "01", "01 ", "antes"},        // unchanged: nothing happens
        {"SAZONA", "CodZona", "Z03", "Z01", "Z01", "antes"},       // inactive
        {"SACLIE", "CodClie", "C005", "C001", "C001", "antes"},    // inactive
        {"SAZONA", "CodZona", "Z02", "Z01", "Z02", " Zona Andes"},
        {"SAESTA", "CodEsta", "CAJA01", "", "CAJA01", " Caja principal"},  // no active flag
        {"SSUSRS", "CodUsua", "VEND03", "", "VEND03", " Ana Lugo"},       // no active flag
        {"SACLIE", "CodClie", "X' OR '1'='1", "C001", "C001", "antes"},   // a literal, not SQL
    };
    for (const Case& c : cases) {
        CodeField field;
        field.edit.setText(QString::fromUtf8(c.typed));
        field.label.setText(QStringLiteral("antes"));
        ValidateCodeEdit(QLatin1String(c.table), &field.edit, &field.label, 0, 0, QString::fromUtf8(c.previous),
                         QLatin1String(c.keyColumn));
        EXPECT_EQ(field.edit.text(), QString::fromUtf8(c.text)) << c.table << " " << c.typed;
        EXPECT_EQ(field.label.text(), QString::fromUtf8(c.label)) << c.table << " " << c.typed;
    }
}

TEST_F(CodeEditsTest, CodeWithAQuoteIsFound)
{
    db.execute("INSERT INTO dbo.SACLIE (CodClie, Descrip, Activo) VALUES ('O''HARA', 'Pat O''Hara', 1)");
    CodeField field;
    field.edit.setText(QStringLiteral("O'HARA"));
    ValidateCodeEdit(QStringLiteral("SACLIE"), &field.edit, &field.label, 0, 0, {}, QStringLiteral("CodClie"));
    EXPECT_EQ(field.label.text(), QStringLiteral(" Pat O'Hara"));

    ShowCodeDescription(QStringLiteral("SACLIE"), QStringLiteral("O'HARA"), QStringLiteral("CodClie"), &field.label);
    EXPECT_EQ(field.label.text(), QStringLiteral(" Pat O'Hara"));
}

TEST_F(CodeEditsTest, DescriptionIgnoresTheActiveFlag)
{
    struct Case {
        const char* code;
        const char* label;
    };
    for (const Case& c : {Case{"Z03", " Zona Oriente"}, Case{"Z09", ""}, Case{"", ""}}) {
        QLabel label(QStringLiteral("antes"));
        ShowCodeDescription(QStringLiteral("SAZONA"), QLatin1String(c.code), QStringLiteral("CodZona"), &label);
        EXPECT_EQ(label.text(), QString::fromUtf8(c.label)) << c.code;
    }
}

TEST_F(CodeEditsTest, GuardedFieldAsksForAnAuthorizationOnlyWhileItsParameterIsActive)
{
    // Answers as a person at the authorization dialog would.
    struct Asker : AuthorizationAsker {
        AuthorizationAnswer answer;
        std::vector<int> asked;
        AuthorizationAnswer ask(int module) override
        {
            asked.push_back(module);
            return answer;
        }
    };
    auto asker = std::make_shared<Asker>();
    const std::shared_ptr<AuthorizationAsker> previousAsker = setAuthorizationAsker(asker);
    test::ScopedRecordingPresenter messages;
    contextGlobals().currentUserCode = QStringLiteral("VEND01");
    db.execute("INSERT INTO SSPARM (CodParm, Modulo, Parametro, Activo, Habilitado, Clave) "
               "VALUES ('_U_VEND01', 101, 7, 1, 1, 1)");
    const auto validate = [](int module) {
        CodeField field;
        field.edit.setText(QStringLiteral("02"));
        field.label.setText(QStringLiteral("antes"));
        ValidateCodeEdit(QStringLiteral("SAVEND"), &field.edit, &field.label, 7, module, QStringLiteral("01"),
                         QStringLiteral("CodVend"));
        return std::make_pair(field.edit.text(), field.label.text());
    };
    const auto accepted = std::make_pair(QStringLiteral("02"), QStringLiteral(" Luis Gómez"));
    const auto refused = std::make_pair(QStringLiteral("01"), QStringLiteral("antes"));

    // Module 0 consults nothing; without a prepared memory the parameter counts as inactive.
    EXPECT_EQ(validate(0), accepted);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(validate(101), accepted);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, QStringLiteral("Error en Unit UPrmMmry.\rNo han sido pre-cargados los parámetros"));

    const QChar separator = kParameterMemorySeparator;
    setParameterMemory(QStringList{QStringLiteral("M") + separator + QStringLiteral("101"),
                                   QStringLiteral("P") + separator + QStringLiteral("7") + separator +
                                       QStringLiteral("1") + separator + QStringLiteral("1") + separator +
                                       QStringLiteral("1")});
    EXPECT_EQ(validate(101), refused);  // nobody identified
    asker->answer = {1, QStringLiteral("ADMIN")};
    EXPECT_EQ(validate(101), accepted);
    EXPECT_EQ(asker->asked, (std::vector<int>{101, 101}));

    setParameterMemory(std::nullopt);
    setAuthorizationAsker(previousAsker);
}
