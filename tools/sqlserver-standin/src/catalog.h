// What SQL Server knows about tables and views and SQLite does not: declared types, identity,
// key names, object ids. Kept in side tables of the database file (and of each session's temp
// schema for #temporary tables), and shown to T-SQL as SysObjects, SysColumns and
// INFORMATION_SCHEMA.TABLES / COLUMNS.
#pragma once

#include "ast.h"
#include "sqltype.h"

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace standin {

struct ColumnMeta {
    std::string name;
    SqlType type;
    bool nullable = true;
    bool identity = false;
    long long seed = 1, increment = 1;
    std::string defaultSql;   // SQLite expression of the DEFAULT, empty when none
    std::string defaultText;  // the DEFAULT as SQL Server shows it: ((0)), (''), (getdate())
};

struct KeyMeta {
    std::string name;
    enum class Kind { PrimaryKey, Unique, UniqueIndex, Index } kind = Kind::PrimaryKey;
    std::vector<std::string> columns;
};

struct ObjectMeta {
    long long id = 0;
    std::string name;   // as created
    std::string xtype;  // "U ", "V ", "FN"
    bool temporary = false;
    bool system = false;  // SysObjects and friends: read only
    std::string sqlName;  // how SQLite names it
    std::vector<ColumnMeta> columns;
    std::vector<KeyMeta> keys;
    std::optional<long long> identityCurrent;
    std::string definition;  // a function's CREATE text

    bool isTable() const { return xtype == "U " || system; }
    bool isView() const { return xtype == "V "; }
    int columnIndex(const std::string& column) const;  // -1 when absent
    const ColumnMeta* identityColumn() const;
};

class Catalog {
public:
    Catalog(sqlite3* db, std::string databaseName);

    // Creates the side tables (main and temp) and the session's system views.
    void prepare();

    // Resolves a name as written (X, dbo.X, [dbo].[X], erp.dbo.X, tempdb..#X, INFORMATION_SCHEMA.TABLES).
    std::optional<ObjectMeta> find(const Name& name) const;

    static bool isTemporary(const std::string& objectName) { return !objectName.empty() && objectName[0] == '#'; }

    // Creates the SQLite table and records it; throws SqlError 2714 when the name is taken.
    long long createTable(const std::string& name, const std::vector<ColumnMeta>& columns, const std::vector<KeyMeta>& keys);
    long long createView(const std::string& name, const std::vector<ColumnMeta>& columns, const std::string& sqliteSelect,
                         const std::string& definition);
    long long createFunction(const std::string& name, const std::string& definition);
    void createIndex(const ObjectMeta& table, const std::string& indexName, bool unique, const std::vector<std::string>& columns);
    void addColumn(const ObjectMeta& table, const ColumnMeta& column);
    void drop(const ObjectMeta& object);
    void dropIndex(const ObjectMeta& table, const std::string& indexName);
    void setIdentityCurrent(const ObjectMeta& table, std::optional<long long> value);

    // SQLite's declaration of a column: "INT NOT NULL", "TEXT COLLATE ssci DEFAULT ''".
    static std::string sqliteColumn(const ColumnMeta& column);

private:
    long long nextId(bool temporary) const;
    void checkFree(const std::string& name) const;
    void recordColumns(long long id, bool temporary, const std::vector<ColumnMeta>& columns, int firstColid);
    std::optional<ObjectMeta> load(const std::string& objectName, bool temporary) const;
    std::optional<ObjectMeta> systemObject(const std::string& schema, const std::string& objectName) const;

    sqlite3* db_;
    std::string databaseName_;
};

}  // namespace standin
