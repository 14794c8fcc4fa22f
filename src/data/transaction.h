// A transaction on a connection that rolls back unless it was committed: every statement run on
// the connection while it lives is written whole with the others, or not at all. A failure
// anywhere in between (an exception that leaves the scope) undoes what went before.
#pragma once

#include <QString>

namespace tresvia {

class Connection;

class Transaction {
public:
    // Begins the transaction; throws DatabaseError when the server refuses.
    explicit Transaction(Connection& connection);
    // Rolls back when not committed; a connection that is gone has rolled back on its own.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DatabaseError when the server refuses; the transaction is then rolled back.
    void commit();

    // The statements the guard sends.
    static QString beginStatement();
    static QString commitStatement();
    static QString rollbackStatement();

private:
    void run(const QString& statement);
    Connection& connection_;
    bool open_ = true;
};

}  // namespace tresvia
