/*
 * Gives an edit box a validator, owned by the box, that upper-cases whatever reaches it. In code
 * mode it also drops every character but A–Z, 0–9, "-", "." and "_".
 */
#include "ui/uppercaseedit.h"

#include <QLineEdit>
#include <QValidator>

namespace tresvia {

namespace {

bool codeCharacter(QChar c)
{
    // Only ASCII letters pass, so a letter such as "Ñ" is dropped even after upper-casing.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_');
}

class UpperCaseValidator : public QValidator {
public:
    UpperCaseValidator(bool codeOnly, QObject* parent) : QValidator(parent), codeOnly_(codeOnly) {}
    State validate(QString& input, int& position) const override
    {
        input = input.toUpper();
        if (!codeOnly_)
            return Acceptable;
        // The cursor stays after what was kept of the text before it.
        QString kept;
        int keptBefore = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!codeCharacter(input.at(i)))
                continue;
            kept += input.at(i);
            // Example: "a bc" with the cursor at 3 becomes "ABC"; only "A" and "B" were kept
            // before the cursor, so it moves to 2.
            if (i < position)
                ++keptBefore;
        }
        input = kept;
        position = keptBefore;
        return Acceptable;
    }

private:
    bool codeOnly_;
};

}  // namespace

void setUpperCase(QLineEdit* edit)
{
    edit->setValidator(new UpperCaseValidator(false, edit));
}

void setCodeCharacters(QLineEdit* edit)
{
    edit->setValidator(new UpperCaseValidator(true, edit));
}

}  // namespace tresvia
