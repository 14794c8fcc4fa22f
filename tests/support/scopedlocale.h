// Sets the default locale for one test and puts the previous one back.
#pragma once

#include <QLocale>

namespace tresvia::test {

class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(previous_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale previous_;
};

inline QLocale pointLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
inline QLocale commaLocale() { return QLocale(QLocale::German, QLocale::Germany); }

}  // namespace tresvia::test
