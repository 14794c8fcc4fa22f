// SQL Server data types as the engine reasons about them: declared types of columns and
// variables, and the result types of expressions.
#pragma once

#include "result.h"

#include <string>

namespace standin {

struct SqlType {
    ColumnType type = ColumnType::VarChar;
    int length = 0;     // Char/VarChar/VarBinary: characters or bytes
    int precision = 0;  // Decimal
    int scale = 0;      // Decimal
    bool unknown = false;  // the type of a bare NULL: takes whatever type it meets
    bool national = false;  // nchar, nvarchar, ntext: Unicode text, where the others keep Windows-1252

    static SqlType of(ColumnType t, int length = 0) { SqlType s; s.type = t; s.length = length; return s; }
    static SqlType decimal(int precision, int scale) { SqlType s; s.type = ColumnType::Decimal; s.precision = precision; s.scale = scale; return s; }
    static SqlType varchar(int length) { return of(ColumnType::VarChar, length); }
    static SqlType nationalOf(SqlType t) { t.national = true; return t; }
    static SqlType null() { SqlType s; s.type = ColumnType::Int; s.unknown = true; return s; }

    bool isInteger() const;    // bit, tinyint, smallint, int, bigint
    bool isNumeric() const;    // integers, decimal, money, float
    bool isCharacter() const;  // char, varchar, text
    bool isBinary() const;     // varbinary, image
    bool isDateTime() const { return !unknown && type == ColumnType::DateTime; }

    // The name SQL Server uses in messages and in INFORMATION_SCHEMA: int, varchar, numeric ...
    std::string name() const;
    // SQL Server's type identifier as SysColumns.xtype reports it.
    int xtype() const;
    // SysColumns.length: the bytes a value takes.
    int storageLength() const;
    bool operator==(const SqlType&) const = default;
};

// SQL Server's data type precedence: when two types meet, the one with the higher rank wins.
int precedence(const SqlType& t);

// The type of a value of both types, as UNION, CASE and comparisons see it.
SqlType commonType(const SqlType& a, const SqlType& b);

// Result types of the arithmetic operators, with SQL Server's precision and scale rules.
SqlType arithmeticType(char op, const SqlType& a, const SqlType& b);

// A decimal type able to hold an integer type exactly: int is decimal(10,0) ...
SqlType asDecimal(const SqlType& t);

// Packs a type into one integer for the SQL functions that convert values at run time.
long long encodeType(const SqlType& t);
SqlType decodeType(long long code);

}  // namespace standin
