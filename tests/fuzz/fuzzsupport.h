// What the fuzz targets share: the typed values a target reads out of the fuzzer's bytes, the
// check that turns a broken promise into a crash (so the fuzzer keeps the input), and a reader
// that tells a statement's fixed text from its literals.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace tresvia::fuzz {

// Prints what was promised and the text that broke it, then aborts.
[[noreturn]] void fail(const char* promise, const QString& detail);
inline void check(bool kept, const char* promise, const QString& detail = {})
{
    if (!kept)
        fail(promise, detail);
}

// The fuzzer's bytes as typed values; once they run out, every read gives zero or empty.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte();
    bool flag() { return byte() & 1; }
    // Eight bytes as one integer.
    std::uint64_t word();
    // Eight bytes as the bits of a double (any value, NaN and infinities included).
    double bits();
    // The bytes up to the next NUL (or the end), the NUL taken too.
    QByteArray field();
    QByteArray rest();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A statement with every quoted literal replaced by "?" and every number by "#", and the
// literals as they decode (doubled quotes made single). A literal left open makes closed false.
struct Tokens {
    QString skeleton;
    QStringList literals;
    QStringList numbers;
    bool closed = true;
};
Tokens splitLiterals(const QString& statement);

}  // namespace tresvia::fuzz
