// Texts that reach a message's headers from the queue row and the ERP: the subject, the row's
// values in the Message-ID, the attachment's file name. No CR or LF of a field may reach a
// header (which would start a header of its own), and what is encoded must decode to the text.
#include "fuzzsupport.h"
#include "queue/mailheaders.h"

using namespace tresvia;

namespace {

// A folded header may break a line only as CR LF followed by a blank.
bool onlyFoldingBreaks(const QString& header)
{
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QChar c = header.at(i);
        if (c == u'\n')
            return false;
        if (c == u'\r' && !(header.mid(i + 1, 2) == QLatin1String("\n ")))
            return false;
        if (c == u'\r')
            i += 2;
    }
    return true;
}

// RFC 2047: encoded words (UTF-8, Base64) separated by blanks, which are not part of the text.
QString decodeWords(const QString& header, bool* ok)
{
    QString unfolded = header;
    unfolded.remove(QStringLiteral("\r\n"));
    QByteArray bytes;
    for (const QString& word : unfolded.split(u' ', Qt::SkipEmptyParts)) {
        if (!word.startsWith(QLatin1String("=?UTF-8?B?")) || !word.endsWith(QLatin1String("?="))) {
            *ok = false;
            return {};
        }
        const QByteArray base64 = word.mid(10, word.size() - 12).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || word.size() > 75) {
            *ok = false;
            return {};
        }
        bytes += *decoded;
    }
    *ok = true;
    return QString::fromUtf8(bytes);
}

// "=XX" escapes of the Message-ID back to the value; "=" alone is the empty value.
QString decodeIdPart(const QString& part)
{
    if (part == QLatin1String("="))
        return {};
    QByteArray bytes;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (part.at(i) == u'=') {
            bytes += char(part.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            bytes += part.at(i).toLatin1();
        }
    }
    return QString::fromUtf8(bytes);
}

void checkSubject(const QString& text)
{
    const QString header = EncodedHeaderText(text);
    fuzz::check(onlyFoldingBreaks(header), "no CR or LF reaches a header", header);
    if (header == text)
        return;
    bool ok = false;
    const QString decoded = decodeWords(header, &ok);
    fuzz::check(ok, "an encoded header is made of encoded words", header);
    fuzz::check(decoded == text, "encoded words decode back to the text", header);
}

void checkMessageId(fuzz::Input& input)
{
    QueueRowIdentity row;
    row.identifier = static_cast<int>(input.byte() << 8 | input.byte());
    row.type = QString::fromUtf8(input.field());
    row.number = QString::fromUtf8(input.field());
    row.database = QString::fromUtf8(input.field());
    const QString sender = QString::fromUtf8(input.field());
    const QString id = MessageId(row, sender);
    fuzz::check(id.startsWith(u'<') && id.endsWith(u'>') && id.count(u'@') == 1, "a Message-ID is <left@right>", id);
    for (const QChar c : id)
        fuzz::check(c.unicode() > 0x20 && c.unicode() < 0x7F, "a Message-ID is visible ASCII", id);
    const QStringList parts = id.mid(1, id.indexOf(u'@') - 1).split(u'.');
    fuzz::check(parts.size() == 4, "the row's values cannot add a part to the Message-ID", id);
    fuzz::check(decodeIdPart(parts[1]) == row.type && decodeIdPart(parts[2]) == row.number
                    && decodeIdPart(parts[3]) == row.database,
                "the Message-ID's parts decode back to the row's values", id);
}

void checkAttachment(const QString& fileName)
{
    const QString header = EncodedAttachmentDisposition(fileName);
    fuzz::check(onlyFoldingBreaks(header), "no CR or LF reaches a header", header);
    if (header.isEmpty())
        return;
    const QString marker = QStringLiteral("filename*=UTF-8''");
    const qsizetype at = header.indexOf(marker);
    fuzz::check(at > 0, "the file name is given as an RFC 2231 parameter", header);
    const QString extended = header.mid(at + marker.size());
    fuzz::check(!extended.contains(u' ') && !extended.contains(u'"') && !extended.contains(u';'),
                "the parameter value holds no blank, quote or semicolon", header);
    fuzz::check(QString::fromUtf8(QByteArray::fromPercentEncoding(extended.toLatin1())) == fileName,
                "the RFC 2231 parameter decodes back to the file name", header);
    const QString quoted = header.section(u'"', 1, 1);
    bool ok = false;
    fuzz::check(decodeWords(quoted, &ok) == fileName && ok, "the encoded file name decodes back to it", header);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    switch (input.byte() % 3) {
    case 0:
        checkSubject(QString::fromUtf8(input.rest()));
        break;
    case 1:
        checkMessageId(input);
        break;
    default:
        checkAttachment(QString::fromUtf8(input.rest()));
        break;
    }
    return 0;
}
