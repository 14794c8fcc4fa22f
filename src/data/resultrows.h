// The rows of one result set, kept by column in as little memory as their values need: numbers
// and date-times in eight bytes each, texts side by side in one buffer (a text equal to the one
// above it in its column is kept once), NULL as a bit. A large report's rows cost a few hundred
// bytes each and no allocation of their own, and a report can read them as often as it needs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace tresvia {

class ResultRows {
public:
    enum class Kind { Integer, BigInteger, Number, DateTime, Text, Bytes };
    struct Column {
        QString name;
        Kind kind;
    };

    ResultRows() = default;
    explicit ResultRows(const std::vector<Column>& columns);

    const QStringList& columnNames() const { return names_; }
    int columnCount() const { return static_cast<int>(names_.size()); }
    // The first column of that name, ignoring case; -1 when there is none.
    int columnIndex(const QString& name) const;
    std::size_t rowCount() const { return rows_; }
    bool isEmpty() const { return rows_ == 0; }

    // Values are added row by row, each row's in column order, as they are fetched; a value of
    // another kind than its column's is a programming error.
    void appendNull();
    void appendInteger(qint64 value);
    void appendNumber(double value);
    void appendDateTime(double erpDays);
    void appendText(const char16_t* text, qsizetype length);
    void appendBytes(const char* bytes, qsizetype length);

    // As a query's field reads it: int, qint64, double, ErpDateTime, QString or QByteArray;
    // an invalid QVariant for NULL.
    QVariant value(std::size_t row, int column) const;

private:
    struct Store {
        Kind kind;
        std::vector<std::uint64_t> cells;  // the value, or where its text or bytes are
        std::vector<bool> nulls;
    };

    Store& nextStore();
    void appendCell(Store& store, std::uint64_t cell, bool null);

    QStringList names_;
    std::vector<Store> columns_;
    std::vector<char16_t> text_;
    std::vector<char> bytes_;
    std::size_t rows_ = 0;
    int next_ = 0;  // the column the next value goes to
};

}  // namespace tresvia
