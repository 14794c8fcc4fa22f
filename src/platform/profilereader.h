// Reads INI files the way the Windows profile-string functions do, so a CONTROL.INI that works
// on a Windows machine gives the same values here: section and key names match regardless of
// case, blanks around a value are dropped, one pair of enclosing quotes is removed, a value is
// cut at 2047 characters, and a missing file, section or key gives the caller's default. The
// file is taken as Windows-1252 bytes, so a name holding "ó" matches only that one byte.
#pragma once

#include <QByteArray>
#include <QString>

namespace tresvia {

class ProfileReader {
public:
    // The longest value: the profile functions fill a 2048-character buffer, the last one being
    // the terminator. A value this long may have been cut.
    static constexpr qsizetype kValueLimit = 2047;

    explicit ProfileReader(QByteArray contents);
    // A missing or unreadable file reads as an empty one.
    static ProfileReader fromFile(const QString& path);

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;

private:
    QString text_;
};

}  // namespace tresvia
