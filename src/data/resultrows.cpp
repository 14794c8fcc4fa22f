#include "data/resultrows.h"

#include "data/erpdatetime.h"
#include "platform/error.h"

#include <bit>
#include <cstring>
#include <limits>

namespace tresvia {
namespace {

// A text or byte value is a span of its buffer: where it starts in the upper half of the cell,
// its length in the lower half.
constexpr std::uint64_t span(std::size_t start, std::size_t length) {
    return (static_cast<std::uint64_t>(start) << 32) | static_cast<std::uint64_t>(length);
}
constexpr std::size_t spanStart(std::uint64_t cell) { return static_cast<std::size_t>(cell >> 32); }
constexpr std::size_t spanLength(std::uint64_t cell) { return static_cast<std::size_t>(cell & 0xffffffffu); }
constexpr std::size_t kMaximumSpan = std::numeric_limits<std::uint32_t>::max();

}  // namespace

ResultRows::ResultRows(const std::vector<Column>& columns) {
    for (const Column& column : columns) {
        names_.append(column.name);
        columns_.push_back({column.kind, {}, {}});
    }
}

int ResultRows::columnIndex(const QString& name) const {
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

ResultRows::Store& ResultRows::nextStore() {
    Q_ASSERT(next_ < columnCount());
    return columns_[static_cast<std::size_t>(next_)];
}

void ResultRows::appendCell(Store& store, std::uint64_t cell, bool null) {
    store.cells.push_back(cell);
    store.nulls.push_back(null);
    if (++next_ == columnCount()) {
        next_ = 0;
        ++rows_;
    }
}

void ResultRows::appendNull() { appendCell(nextStore(), 0, true); }

void ResultRows::appendInteger(qint64 value) {
    appendCell(nextStore(), static_cast<std::uint64_t>(value), false);
}

void ResultRows::appendNumber(double value) { appendCell(nextStore(), std::bit_cast<std::uint64_t>(value), false); }

void ResultRows::appendDateTime(double erpDays) {
    appendCell(nextStore(), std::bit_cast<std::uint64_t>(erpDays), false);
}

void ResultRows::appendText(const char16_t* data, qsizetype length) {
    Store& store = nextStore();
    std::vector<char16_t>& buffer = text_;
    const std::size_t size = static_cast<std::size_t>(length);
    // The same text as the row above (a client's name on each of its documents) is kept once.
    if (!store.cells.empty() && !store.nulls.back()) {
        const std::uint64_t above = store.cells.back();
        // An empty text compares without memcmp: before any text is kept the buffer has no
        // storage, and memcmp may not be given a null pointer even for zero bytes.
        if (spanLength(above) == size &&
            (size == 0 || std::memcmp(buffer.data() + spanStart(above), data, size * sizeof(char16_t)) == 0)) {
            appendCell(store, above, false);
            return;
        }
    }
    if (buffer.size() + size > kMaximumSpan)
        throw Error(QStringLiteral("El resultado de la consulta es demasiado grande para leerlo en memoria"));
    const std::size_t start = buffer.size();
    buffer.insert(buffer.end(), data, data + size);
    appendCell(store, span(start, size), false);
}

void ResultRows::appendBytes(const char* bytes, qsizetype length) {
    const std::size_t size = static_cast<std::size_t>(length);
    if (bytes_.size() + size > kMaximumSpan)
        throw Error(QStringLiteral("El resultado de la consulta es demasiado grande para leerlo en memoria"));
    const std::size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), bytes, bytes + size);
    appendCell(nextStore(), span(start, size), false);
}

QVariant ResultRows::value(std::size_t row, int column) const {
    const Store& store = columns_.at(static_cast<std::size_t>(column));
    if (store.nulls.at(row)) return {};
    const std::uint64_t cell = store.cells[row];
    switch (store.kind) {
    case Kind::Integer:
        return QVariant(static_cast<int>(static_cast<qint64>(cell)));
    case Kind::BigInteger:
        return QVariant(static_cast<qint64>(cell));
    case Kind::Number:
        return QVariant(std::bit_cast<double>(cell));
    case Kind::DateTime:
        return QVariant::fromValue(ErpDateTime(std::bit_cast<double>(cell)));
    case Kind::Text:
        return QString(reinterpret_cast<const QChar*>(text_.data() + spanStart(cell)),
                       static_cast<qsizetype>(spanLength(cell)));
    case Kind::Bytes:
        return QByteArray(bytes_.data() + spanStart(cell),
                          static_cast<qsizetype>(spanLength(cell)));
    }
    return {};
}

}  // namespace tresvia
