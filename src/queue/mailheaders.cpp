#include "queue/mailheaders.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <array>

namespace tresvia {
namespace {

constexpr qint64 kShiftSeconds = 16200;  // 0.1875 day

const std::array<const char*, 7> kDayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const std::array<const char*, 12> kMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 45 bytes give 60 Base64 characters: with "=?UTF-8?B?" and "?=" a word stays within 75.
constexpr qsizetype kBytesPerWord = 45;

bool isPlainHeaderChar(QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; }

bool isPlainHeaderText(const QString& text) {
    for (const QChar c : text)
        if (!isPlainHeaderChar(c)) return false;
    // A plain text that looks like an encoded word would be decoded by the reader.
    return !text.contains(QStringLiteral("=?"));
}

// The UTF-8 bytes of the text in chunks that never split a character.
QList<QByteArray> utf8Chunks(const QString& text) {
    QList<QByteArray> chunks{QByteArray()};
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunks.last().size() + bytes.size() > kBytesPerWord) chunks.append(QByteArray());
        chunks.last() += bytes;
        i += length;
    }
    return chunks;
}

QString encodedWords(const QString& text, const QString& separator) {
    QStringList words;
    for (const QByteArray& chunk : utf8Chunks(text))
        words << QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(chunk.toBase64()) + QStringLiteral("?=");
    return words.join(separator);
}

}  // namespace

namespace {

bool isIdCharacter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

QString idPart(const QString& value) {
    if (value.isEmpty()) return QStringLiteral("=");
    QString part;
    for (const char byte : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if (isIdCharacter(c))
            part += QChar(c);
        else
            part += QStringLiteral("=%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return part;
}

// A domain of plain labels, as a message id's right side must be.
QString idDomain(const QString& senderAddress) {
    const QString domain = senderAddress.section(u'@', -1);
    const QStringList labels = domain.split(u'.');
    const bool plain = senderAddress.contains(u'@') && std::all_of(labels.begin(), labels.end(), [](const QString& label) {
        return !label.isEmpty() && std::all_of(label.begin(), label.end(), [](QChar c) { return isIdCharacter(c.unicode()); });
    });
    return plain ? domain.toLower() : QStringLiteral("tresvia.invalid");
}

}  // namespace

QString MessageId(const QueueRowIdentity& row, const QString& senderAddress) {
    return u'<' + QString::number(row.identifier) + u'.' + idPart(row.type) + u'.' + idPart(row.number) + u'.' +
           idPart(row.database) + u'@' + idDomain(senderAddress) + u'>';
}

QDateTime MessageDate(const QDateTime& composedAt) {
    const QDateTime clockFace(composedAt.date(), QTime(composedAt.time().hour(), composedAt.time().minute(),
                                                        composedAt.time().second()),
                              Qt::OffsetFromUTC, composedAt.offsetFromUtc());
    return clockFace.addSecs(kShiftSeconds);
}

QString InternetDate(const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    const int offsetMinutes = value.offsetFromUtc() / 60;
    const int absoluteMinutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return QStringLiteral("%1, %2 %3 %4 %5 %6%7%8")
        .arg(QLatin1String(kDayNames[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QLatin1String(kMonthNames[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(time.toString(QStringLiteral("HH:mm:ss")))
        .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
        .arg(absoluteMinutes / 60, 2, 10, QLatin1Char('0'))
        .arg(absoluteMinutes % 60, 2, 10, QLatin1Char('0'));
}

QString EncodedHeaderText(const QString& text) {
    if (isPlainHeaderText(text)) return text;
    return encodedWords(text, QStringLiteral("\r\n "));
}

QString EncodedAttachmentDisposition(const QString& fileName) {
    if (isPlainHeaderText(fileName) && !fileName.contains(u'"') && !fileName.contains(u'\\')) return {};
    // RFC 2231 attribute characters stay, everything else is percent-encoded.
    const QByteArray extended = fileName.toUtf8().toPercentEncoding("!#$&+^`|");
    return QStringLiteral("Content-Disposition: attachment; filename=\"%1\"; filename*=UTF-8''%2")
        .arg(encodedWords(fileName, QStringLiteral(" ")), QString::fromLatin1(extended));
}

}  // namespace tresvia
