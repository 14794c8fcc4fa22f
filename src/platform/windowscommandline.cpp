#include "platform/windowscommandline.h"

namespace tresvia {
namespace {

// Quoted when it holds a blank or a quote (or is empty); backslashes are literal except before
// a quote, where they are doubled, and a quote of the argument's own is escaped.
QString quoted(const QString& argument) {
    if (!argument.isEmpty() && !argument.contains(u' ') && !argument.contains(u'\t') && !argument.contains(u'"'))
        return argument;
    QString out = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        out += QString(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
        backslashes = 0;
        out += c;
    }
    return out + QString(backslashes * 2, u'\\') + u'"';
}

}  // namespace

QString windowsCommandLine(const QStringList& arguments) {
    QStringList parts;
    for (const QString& argument : arguments) parts << quoted(argument);
    return parts.join(u' ');
}

}  // namespace tresvia
