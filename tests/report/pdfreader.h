// Reads a written PDF back with poppler's tools, as a person would see it.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace tresvia::test {

// The text of each page, laid out as on paper (pdftotext -layout).
QStringList pdfPages(const QString& path);
// pdfinfo's fields: "Pages", "Page size", ...
QMap<QString, QString> pdfInfo(const QString& path);
// pdffonts' table, one line per font.
QStringList pdfFonts(const QString& path);

struct PdfWord {
    int page;  // from 1
    QString text;
    double left;  // points from the page's left edge
    double top;
    double right;
};
std::vector<PdfWord> pdfWords(const QString& path);
// The first word with this text, or a word with page 0 when there is none.
PdfWord findWord(const std::vector<PdfWord>& words, const QString& text, int page = 0);

}  // namespace tresvia::test

