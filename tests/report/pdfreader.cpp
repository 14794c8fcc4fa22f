/*
 * Helpers that run the pdftotext, pdfinfo and pdffonts command-line tools on a file and parse what
 * they print. run waits up to a minute and decodes standard output as UTF-8; standard error is not
 * read. The results are page texts, a map of info keys to values, font table lines, and words with
 * their page number and coordinates. findWord searches the word list produced by pdfWords.
 */
#include "pdfreader.h"

#include <QProcess>
#include <QRegularExpression>

namespace tresvia::test {

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

QStringList pdfPages(const QString& path)
{
    // -layout keeps words in their columns, and "-" sends the text to standard output, with a form
    // feed between pages.
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(u'\f');
    // Each page ends with a form feed, so splitting leaves a last piece with nothing in it, which
    // is dropped.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QMap<QString, QString> pdfInfo(const QString& path)
{
    QMap<QString, QString> info;
    for (const QString& line : run(QStringLiteral("pdfinfo"), {path}).split(u'\n')) {
        // The key is the text before the first colon, so values that contain colons stay whole.
        // Lines with no colon, or starting with one, are skipped.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}

QStringList pdfFonts(const QString& path)
{
    QStringList lines = run(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(2);  // below the heading and its rule
}

std::vector<PdfWord> pdfWords(const QString& path)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // One pattern matches either a page's opening tag or a whole word element. yMax is matched but
    // not captured. The static expression is compiled only once.
    static const QRegularExpression tag(
        QStringLiteral(R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto match = tag.globalMatch(html); match.hasNext();) {
        const auto m = match.next();
        // The count rises at each page tag before that page's words, so the first page's words get
        // page 1.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // The word text is stored exactly as it appears in the output; escaped characters are not
        // decoded.
        words.push_back({page, m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble()});
    }
    return words;
}

// A page of 0 accepts any page. When nothing matches, the result has page 0 and empty text, which
// callers can test.
PdfWord findWord(const std::vector<PdfWord>& words, const QString& text, int page)
{
    for (const PdfWord& word : words) {
        if (word.text == text && (page == 0 || word.page == page))
            return word;
    }
    return {0, {}, 0, 0, 0};
}

}  // namespace tresvia::test
