/*
 * Tests how ADO connection strings are translated into ODBC connection strings, and how passwords
 * are masked in free text. parseAdoConnectionString reads the ADO keys into fields, the password
 * among them. odbcConnectionString then writes those fields for a named driver: FreeTDS gets host
 * and port split apart plus a fixed version and charset tail, while other drivers get only the
 * standard keys. Malformed strings and values FreeTDS cannot carry raise a DatabaseError whose
 * message must not contain the secret. withPasswordsMasked is tested separately on echoed strings
 * and driver messages.
 */
#include "data/connectionstring.h"

#include "data/databaseerror.h"

#include <gtest/gtest.h>

namespace tresvia {
namespace {

const QString kFreeTds = QStringLiteral("FreeTDS");
// The cases below show this tail appended after the mapped keys whenever the result is not empty.
const char* const kFreeTdsTail = ";TDS_Version=7.4;ClientCharset=UTF-8";

// Parses the ADO text and maps it for the given driver, FreeTDS unless another is named.
QString odbcFor(const QString& ado, const QString& driver = kFreeTds) {
    return odbcConnectionString(parseAdoConnectionString(ado), driver);
}

TEST(ConnectionString, MapsTheAdoKeysOntoOdbc) {
    // For FreeTDS, "host,port" splits into SERVER and PORT, "." and "(local)" become localhost and
    // keep any instance name after the backslash, and ODBC keys such as Server, UID, PWD and
    // Database are accepted as input. Provider and the other SQLOLEDB keys are dropped, and text
    // with none of the mapped keys gives an empty result without the tail.
    const struct {
        const char* ado;
        std::string odbc;
    } cases[] = {
        // As start-up writes it.
        {"Provider=SQLOLEDB.1;Persist Security Info=True; User ID=sa;Initial Catalog=erp;"
         "Password=s3cret;Data Source=dbhost;Use Procedure for Prepare=1;Auto Translate=True;"
         "Packet Size=4096;Use Encryption for Data=False;Tag with column collation when possible=False",
         std::string("DRIVER={FreeTDS};SERVER=dbhost;UID=sa;PWD=s3cret;DATABASE=erp") + kFreeTdsTail},
        {"Data Source=10.0.0.5,1500;User ID=sa", std::string("DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1500;UID=sa") + kFreeTdsTail},
        {"Data Source=srv\\SQLEXPRESS", std::string("DRIVER={FreeTDS};SERVER=srv\\SQLEXPRESS") + kFreeTdsTail},
        {"Data Source=.", std::string("DRIVER={FreeTDS};SERVER=localhost") + kFreeTdsTail},
        {"Data Source=(local)\\ERP", std::string("DRIVER={FreeTDS};SERVER=localhost\\ERP") + kFreeTdsTail},
        // Keys in any case, blanks around keys and values, the last occurrence winning.
        {"  data SOURCE = h1 ;USER id= u ; pAssWord=a ;Password=b; initial catalog =db",
         std::string("DRIVER={FreeTDS};SERVER=h1;UID=u;PWD=b;DATABASE=db") + kFreeTdsTail},
        // Quoted values keep separators and quotes; ODBC gets them in braces.
        {"Password=\"a;b\"\"c\" ;User ID='O''Neil'",
         std::string("DRIVER={FreeTDS};UID=O'Neil;PWD={a;b\"c}") + kFreeTdsTail},
        // FreeTDS reads a braced value up to "};" and unescapes nothing.
        {"Password='x}y=z}'", std::string("DRIVER={FreeTDS};PWD={x}y=z}}") + kFreeTdsTail},
        {"Password=\" padded \"", std::string("DRIVER={FreeTDS};PWD={ padded }") + kFreeTdsTail},
        {"Server=h2;UID=u2;PWD=p2;Database=d2",
         std::string("DRIVER={FreeTDS};SERVER=h2;UID=u2;PWD=p2;DATABASE=d2") + kFreeTdsTail},
        // Nothing configured: the driver manager gets nothing and reports it.
        {"", ""},
        {"Provider=SQLOLEDB.1;Persist Security Info=True", ""},
    };
    // On a mismatch the ADO input is printed, so the failing case can be found.
    for (const auto& c : cases) EXPECT_EQ(odbcFor(QString::fromUtf8(c.ado)).toStdString(), c.odbc) << c.ado;
}

TEST(ConnectionString, OtherDriversGetOnlyStandardKeys) {
    // For this driver the port stays inside SERVER as "h,1500". A closing brace inside a braced
    // value is doubled, so "a}b;c" becomes {a}}b;c}, whereas FreeTDS gets it as it is.
    const QString driver = QStringLiteral("ODBC Driver 18 for SQL Server");
    EXPECT_EQ(odbcFor(QStringLiteral("Data Source=h,1500;User ID=u;Password=p;Initial Catalog=d"), driver),
              QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=h,1500;UID=u;PWD=p;DATABASE=d"));
    EXPECT_EQ(odbcFor(QStringLiteral("Data Source=h\\i;Password='a}b;c'"), driver),
              QStringLiteral("DRIVER={ODBC Driver 18 for SQL Server};SERVER=h\\i;PWD={a}}b;c}"));
}

TEST(ConnectionString, AValueFreeTdsCannotTakeIsRejectedWithoutShowingIt) {
    try {
        // This password contains "};", which no braced FreeTDS value can carry, so the mapping
        // must throw instead of writing it.
        odbcFor(QStringLiteral("User ID=sa;Password=\"Zq9};xW\""));
        ADD_FAILURE();
    } catch (const DatabaseError& error) {
        // Checking only the start of the value is enough to catch the secret appearing anywhere in
        // the message.
        EXPECT_FALSE(error.message().contains(QStringLiteral("Zq9")));
    }
}

TEST(ConnectionString, MalformedTextIsRejectedWithoutShowingIt) {
    const char* const cases[] = {
        "User ID=sa;Password=\"Zq9xW;Kp",  // quote never closed
        "User ID=sa;Password=Zq9xW;Kp;Data Source=h",  // unquoted ';' leaves a key without value
        "Password='Zq9xW'Kp",  // text after the closing quote
    };
    // Each case must throw during parsing alone, before any mapping to ODBC takes place.
    for (const char* ado : cases) {
        try {
            parseAdoConnectionString(QString::fromUtf8(ado));
            ADD_FAILURE() << ado;
        } catch (const DatabaseError& error) {
            EXPECT_FALSE(error.message().contains(QStringLiteral("Zq9xW"))) << ado;
            // Both parts of the value are checked, because the malformed cases split it at the
            // semicolon or at the closing quote.
            EXPECT_FALSE(error.message().contains(QStringLiteral("Kp"))) << ado;
        }
    }
}

TEST(ConnectionString, QuotedValuesReadBackUnchanged) {
    // The values include leading and trailing blanks and both kinds of quote. quoteAdoValue must
    // pick quoting that parsing undoes exactly.
    for (const char* value : {"plain", "a;b", "say \"hi\"", "it's", " padded ", "'\";'"}) {
        const QString text = QString::fromUtf8(value);
        EXPECT_EQ(parseAdoConnectionString(QStringLiteral("User ID=sa;Password=") + quoteAdoValue(text) +
                                           QStringLiteral(";Data Source=h"))
                      .password,
                  text)
            << value;
    }
}

TEST(ConnectionString, MasksPasswordValuesAndNothingElse) {
    // The Password and PWD keys match in any case and with blanks around "=". Braced,
    // double-quoted and single-quoted values are hidden whole, doubled escapes included. An empty
    // value still gets the mask, and a value left open is hidden only up to the end of its line.
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        // Echoed connection strings, ADO and ODBC, whatever the quoting.
        {"Login failed; Persist Security Info=True; User ID=sa;Password=\"pw;1\";Data Source=h",
         "Login failed; Persist Security Info=True; User ID=sa;Password=****;Data Source=h"},
        {"DRIVER={FreeTDS};SERVER=h;UID=sa;PWD={a;b}c};DATABASE=d", "DRIVER={FreeTDS};SERVER=h;UID=sa;PWD=****;DATABASE=d"},
        {"DRIVER={X};PWD={x}}}};UID=u", "DRIVER={X};PWD=****;UID=u"},
        {"uid=u; pwd = 'it''s' ;server=h", "uid=u; pwd = **** ;server=h"},
        {"PASSWORD=a;Pwd=b", "PASSWORD=****;Pwd=****"},
        {"Password=;UID=u", "Password=****;UID=u"},
        // A value left open hides the rest of its line, and only that.
        {"PWD={abc\nnext line", "PWD=****\nnext line"},
        {"Password=\"abc", "Password=****"},
        // Words are never touched, nor keys that only end like one.
        {"Unable to connect: Adaptive Server is unavailable or does not exist",
         "Unable to connect: Adaptive Server is unavailable or does not exist"},
        {"Password expired for user 'sa'", "Password expired for user 'sa'"},
        {"OldPwd=abc;PasswordHint=x", "OldPwd=abc;PasswordHint=x"},
    };
    // On a mismatch the original text is printed alongside the masked result.
    for (const auto& c : cases)
        EXPECT_EQ(withPasswordsMasked(QString::fromUtf8(c.text)).toStdString(), c.masked) << c.text;
}

}  // namespace
}  // namespace tresvia
