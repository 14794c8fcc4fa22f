/*
 * Holds the process-wide UserProfile and the default user code as function-local statics, loads
 * one SSUSRS row into that profile, and converts between the three security texts and the fields
 * packed in them. readSpans and writeSpans walk a field's spans in order, so a field split across
 * two texts reads and writes as one string. securityLayout is the single table of positions that
 * both directions use. LoadUserProfile stores the raw texts first; DecodeSecurityTexts then
 * derives the level and credential fields from them.
 */
#include "context/userprofile.h"

#include "context/librarymessage.h"
#include "context/numberformat.h"
#include "context/ownercodes.h"
#include "data/fmdatam.h"
#include "data/query.h"

#include <vector>

namespace tresvia {

namespace {

// A run of characters of one security text; text 0 is SData1, positions count from 1.
struct SecuritySpan {
    // Index into the three texts: 0 is SData1, 2 is SData3.
    int text;
    // Counted from 1, as in the header's table; the code subtracts 1 when indexing.
    int position;
    int length;
};

using SecurityField = std::vector<SecuritySpan>;

// The one table of where the level and the credential fields sit (see userprofile.h).
struct SecurityLayout {
    // One character from each span: tens from SData1 position 23, units from SData3 position 7. A
    // '0' and a '7' read as "07", which gives level 7.
    SecurityField level{{0, 23, 1}, {2, 7, 1}};
    SecurityField credentialDigit{{1, 3, 1}};
    SecurityField firstKey{{0, 31, 10}};
    SecurityField secondKey{{1, 41, 10}};
    SecurityField shortTexts{{2, 21, 16}};
    // Forty characters of SData1 followed by twenty of SData2 form one 60-character string, which
    // the decoder splits at 40.
    SecurityField questionAndAnswer{{0, 101, 40}, {1, 121, 20}};
};

const SecurityLayout& securityLayout() {
    static const SecurityLayout layout;
    return layout;
}

// The width of each SData column: the loader cuts texts to it and EncodeUserLevel trims its result
// to it.
constexpr int kSecurityTextLength = 255;

// A position past a text's end reads as a blank, so a short or empty SData gives spaces instead of
// an out-of-range index.
QString readSpans(const std::array<QString, 3>& texts, const SecurityField& field) {
    QString characters;
    for (const SecuritySpan& span : field) {
        const QString& text = texts[span.text];
        for (int i = 0; i < span.length; ++i) {
            const qsizetype index = span.position - 1 + i;
            characters += index < text.size() ? text[index] : QLatin1Char(' ');
        }
    }
    return characters;
}

// Characters are consumed across all spans in order. A text shorter than a span's end is first
// padded with blanks, and positions without a character get a blank, so writing an empty string
// blanks the whole field.
void writeSpans(std::array<QString, 3>& texts, const SecurityField& field, const QString& characters) {
    qsizetype next = 0;
    for (const SecuritySpan& span : field) {
        QString& text = texts[span.text];
        const qsizetype end = span.position - 1 + span.length;
        if (text.size() < end) text = text.leftJustified(end, QLatin1Char(' '));
        for (int i = 0; i < span.length; ++i, ++next)
            text[span.position - 1 + i] = next < characters.size() ? characters[next] : QLatin1Char(' ');
    }
}

// Kept apart from the profile, so loading a user never changes it.
QString& defaultUser() {
    static QString code;
    return code;
}

}  // namespace

// The single instance is overwritten in place, so references taken earlier see the next loaded
// user.
UserProfile& userProfile() {
    static UserProfile profile;
    return profile;
}

QString defaultUserCode() {
    return defaultUser();
}

void setDefaultUserCode(const QString& userCode) {
    defaultUser() = userCode;
}

void DecodeSecurityTexts(UserProfile& profile) {
    const SecurityLayout& layout = securityLayout();
    const std::array<QString, 3>& texts = profile.securityTexts;
    profile.level = ReadInteger(readSpans(texts, layout.level));
    profile.credentialDigit = ReadInteger(readSpans(texts, layout.credentialDigit));
    profile.keys[0] = readSpans(texts, layout.firstKey).trimmed();
    profile.keys[1] = readSpans(texts, layout.secondKey).trimmed();
    const QString shortTexts = readSpans(texts, layout.shortTexts);
    // The 16 characters split into two halves of 8.
    profile.shortTexts[0] = shortTexts.left(8).trimmed();
    profile.shortTexts[1] = shortTexts.mid(8).trimmed();
    const QString questionAndAnswer = readSpans(texts, layout.questionAndAnswer);
    profile.question = questionAndAnswer.left(40).trimmed();
    profile.answer = questionAndAnswer.mid(40).trimmed();
    // With no stored question, a fixed prompt is used and the answer falls back to the first key.
    if (profile.question.isEmpty()) {
        profile.question = QStringLiteral("Pregunta no definida (Usar clave)");
        profile.answer = profile.keys[0];
    }
    if (profile.keys[1].isEmpty()) profile.keys[1] = profile.keys[0];
}

std::array<QString, 3> EncodeUserLevel(int level) {
    std::array<QString, 3> texts;
    const SecurityLayout& layout = securityLayout();
    // Two digits with a leading zero: level 5 becomes "05", putting '0' at SData1 position 23 and
    // '5' at SData3 position 7.
    writeSpans(texts, layout.level, QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0')));
    // The other fields are written blank, so every text reaches its last position.
    writeSpans(texts, layout.credentialDigit, QStringLiteral("0"));
    writeSpans(texts, layout.firstKey, {});
    writeSpans(texts, layout.secondKey, {});
    writeSpans(texts, layout.shortTexts, {});
    writeSpans(texts, layout.questionAndAnswer, {});
    for (QString& text : texts) text = text.left(kSecurityTextLength);
    return texts;
}

bool LoadUserProfile(QString& userCode) {
    // The default is written back into the caller's string, which is why the code is taken by
    // reference.
    if (userCode.isEmpty()) userCode = defaultUserCode();
    if (userCode.isEmpty()) {
        ShowLibraryMessage(QStringLiteral("Error en módulo de usuarios.\r\r") +
                           QStringLiteral("Código del usuario no especificado.\r"));
        return false;
    }
    Query query(fmDataM().SrvConnection);
    // Unlike the password functions, the code goes into the condition unchanged, without trimming
    // or upper-casing.
    query.setSql(QStringLiteral("Select * from SSUSRS Where ") +
                 EqualityConditions({QStringLiteral("CodUsua")}, {TypedValue::text(userCode)}));
    query.open();
    if (query.isEmpty()) return false;

    UserProfile& profile = userProfile();
    // Each column is cut to its width, e.g. Descrip to 50 characters.
    const auto text = [&query](const QString& column, int length) {
        return query.field(column).asString().left(length);
    };
    profile.userCode = text(QStringLiteral("CodUsua"), 20);
    profile.description = text(QStringLiteral("Descrip"), 50);
    profile.salespersonCode = text(QStringLiteral("CodVend"), 15);
    for (int i = 0; i < 3; ++i)
        profile.securityTexts[i] = text(QStringLiteral("SData%1").arg(i + 1), kSecurityTextLength);
    for (int i = 0; i < 5; ++i) profile.userData[i] = text(QStringLiteral("UsrDta%1").arg(i + 1), 50);
    // The raw texts are replaced even when decoding is skipped, so securityTexts and level can
    // then disagree.
    if (!profile.description.isEmpty()) DecodeSecurityTexts(profile);
    return true;
}

}  // namespace tresvia
