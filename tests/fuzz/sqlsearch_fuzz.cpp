// What an office user types into a search box, and the values the forms turn into literals.
// Whatever the text, the statement holds exactly its fixed skeleton plus literals that decode
// back to the text, so no input can add a token.
#include "context/numberformat.h"
#include "data/sqlliterals.h"
#include "fuzzsupport.h"
#include "lookups/searchcondition.h"

#include <QRegularExpression>
#include <cmath>

using namespace tresvia;

namespace {

const QString kColumn = QStringLiteral("Descrip");

// The pattern as typed, its wildcards as SQL's, without them and without blanks: what the
// LIKE literals must spell between them.
QString letters(QString text)
{
    text.replace(u'*', u'%').replace(u'?', u'_');
    text.remove(u'%');
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

void checkSearch(const QString& pattern)
{
    const QString condition = BuildSearchCondition(kColumn, pattern);
    const fuzz::Tokens tokens = fuzz::splitLiterals(condition);
    fuzz::check(tokens.closed, "every literal is closed", condition);
    const QString one = kColumn + QStringLiteral(" LIKE ?");
    QStringList expected;
    for (qsizetype i = 0; i < tokens.literals.size(); ++i)
        expected << one;
    fuzz::check(tokens.skeleton == expected.join(QStringLiteral(" AND ")), "the condition is its skeleton and literals",
                condition);
    fuzz::check(letters(tokens.literals.join(QString())) == letters(pattern), "the literals spell the pattern", condition);
}

void checkText(const QString& text)
{
    const QString literal = SqlLiteral(TypedValue::text(text));
    const fuzz::Tokens tokens = fuzz::splitLiterals(literal);
    fuzz::check(tokens.closed && tokens.skeleton == QLatin1String("?") && tokens.literals == QStringList{text},
                "a text is one literal that decodes back to it", literal);

    const QString condition = SqlCondition({QStringLiteral("CodClie"), QStringLiteral("Descrip")},
                                           {TypedValue::text(text), TypedValue::number(ReadNumber(text))});
    const fuzz::Tokens parts = fuzz::splitLiterals(condition);
    fuzz::check(parts.closed && parts.skeleton == QLatin1String("(CodClie=?) And (Descrip=#)")
                    && parts.literals == QStringList{text},
                "a condition is its skeleton and literals", condition);
}

// A number literal is digits with at most one point. Neither the server nor the tolerant reader
// gives an infinity or NaN, so only finite values are literals.
void checkNumber(double value)
{
    static const QRegularExpression plainNumber(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!std::isfinite(value))
        return;
    const QString literal = SqlNumber(value);
    fuzz::check(plainNumber.match(literal).hasMatch(), "a number literal is a plain number", literal);
    const QString exact = SqlExactNumber(value);
    fuzz::check(plainNumber.match(exact).hasMatch(), "an exact number literal is a plain number", exact);
    fuzz::check(exact.toDouble() == value, "an exact number literal reads back as the same value", exact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const int choice = input.byte() % 3;
    if (choice == 2) {
        checkNumber(input.bits());
        return 0;
    }
    const QString text = QString::fromUtf8(input.rest());
    if (choice == 0) {
        checkSearch(text);
        checkSearch(text.toUpper());
    } else {
        checkText(text);
        const double typed = ReadNumber(text);
        fuzz::check(std::isfinite(typed), "a typed number reads as a finite number", text);
        checkNumber(typed);
    }
    return 0;
}
