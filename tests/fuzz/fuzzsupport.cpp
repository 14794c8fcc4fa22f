#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tresvia::fuzz {

void fail(const char* promise, const QString& detail)
{
    std::fprintf(stderr, "broken promise: %s\n%s\n", promise, detail.toUtf8().constData());
    std::abort();
}

std::uint8_t Input::byte()
{
    return at_ < size_ ? data_[at_++] : 0;
}

std::uint64_t Input::word()
{
    std::uint64_t raw = 0;
    for (int i = 0; i < 8; ++i)
        raw = (raw << 8) | byte();
    return raw;
}

double Input::bits()
{
    const std::uint64_t raw = word();
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

QByteArray Input::field()
{
    const std::size_t start = at_;
    while (at_ < size_ && data_[at_] != 0)
        ++at_;
    QByteArray text(reinterpret_cast<const char*>(data_ + start), static_cast<qsizetype>(at_ - start));
    if (at_ < size_)
        ++at_;
    return text;
}

QByteArray Input::rest()
{
    QByteArray text(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(size_ - at_));
    at_ = size_;
    return text;
}

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

}  // namespace

Tokens splitLiterals(const QString& statement)
{
    Tokens tokens;
    for (qsizetype i = 0; i < statement.size();) {
        const QChar c = statement.at(i);
        if (c == u'\'') {
            QString literal;
            ++i;
            for (;;) {
                if (i >= statement.size()) {
                    tokens.closed = false;
                    return tokens;
                }
                if (statement.at(i) == u'\'') {
                    if (i + 1 < statement.size() && statement.at(i + 1) == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += statement.at(i++);
            }
            tokens.literals << literal;
            tokens.skeleton += u'?';
            continue;
        }
        // A number stands alone: a digit (or a minus before one) that does not continue a name.
        const bool afterName = i > 0 && isNameCharacter(statement.at(i - 1));
        const bool signedDigit = c == u'-' && i + 1 < statement.size() && isDigit(statement.at(i + 1));
        if (!afterName && (isDigit(c) || signedDigit)) {
            qsizetype end = i + 1;
            while (end < statement.size()
                   && (isDigit(statement.at(end)) || statement.at(end) == u'.' || statement.at(end) == u'e'
                       || statement.at(end) == u'E'
                       || ((statement.at(end) == u'+' || statement.at(end) == u'-')
                           && (statement.at(end - 1) == u'e' || statement.at(end - 1) == u'E'))))
                ++end;
            tokens.numbers << statement.mid(i, end - i);
            tokens.skeleton += u'#';
            i = end;
            continue;
        }
        tokens.skeleton += c;
        ++i;
    }
    return tokens;
}

}  // namespace tresvia::fuzz
