#pragma once

// A test run again under a Portuguese system locale (LOCALE_CASES of tessaron_test, in
// cmake/Tessaron.cmake) is told which locale it runs under. The C library's words, and with them
// the libraries' accounts of a failure, then come in Portuguese; what the program reads from them
// must not change.

#include <QString>
#include <QTest>

#include <cerrno>
#include <clocale>
#include <cstring>

namespace tessaron::testing {

// Why the system locale this run was started for is not in force, for the test to skip saying so;
// empty when it is, or when the run asked for none.
inline QString systemLocaleMissing()
{
    const QByteArray wanted = qgetenv("TESSARON_TEST_SYSTEM_LOCALE");
    if (wanted.isEmpty())
        return QString();
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || wanted != messages)
        return QStringLiteral("the system locale %1 is not in force (%2): it could not be made in %3 (see the test "
                              "tessaron_system_locales)")
            .arg(QString::fromLatin1(wanted), QString::fromLatin1(messages ? messages : "none"),
                 qEnvironmentVariable("LOCPATH"));
    // libc's own translations come with the package libc-l10n (which `locales` pulls in).
    if (QString::fromUtf8(std::strerror(ECONNREFUSED)) == QLatin1String("Connection refused"))
        return QStringLiteral("the C library has no Portuguese messages under %1 (package libc-l10n)")
            .arg(QString::fromLatin1(wanted));
    return QString();
}

// Where the services are required (CI, the Debian 13 stage), a locale that is not in force fails the
// run: a suite that quietly skipped every Portuguese case would prove nothing of them.
inline bool systemLocaleRequired()
{
    return !qEnvironmentVariable("CI").isEmpty()
        || qEnvironmentVariable("TESSARON_SERVICES_REQUIRED") == QLatin1String("1");
}

} // namespace tessaron::testing

// In initTestCase: skips the run (fails it where required) when its system locale is not in force.
#define TESSARON_REQUIRE_SYSTEM_LOCALE()                                                                               \
    do {                                                                                                               \
        if (const QString missing = ::tessaron::testing::systemLocaleMissing(); !missing.isEmpty()) {                  \
            if (::tessaron::testing::systemLocaleRequired())                                                           \
                QFAIL(qPrintable(missing));                                                                            \
            QSKIP(qPrintable(missing));                                                                                \
        }                                                                                                              \
    } while (false)
