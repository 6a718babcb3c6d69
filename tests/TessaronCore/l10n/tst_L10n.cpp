/*
 * Checks how the app's language is chosen and applied: the offered languages, a stored choice
 * against the system's preferred languages, placeholder filling in translated text, and the date
 * and time styles built on QLocale. The stored choice lives in UserDefaults under Prefs::language.
 * init() clears it before each test, and store() sets it, with every later L10n call reading it
 * afresh. To test the real system language, the binary reruns itself as a child with LANGUAGE set
 * and an environment variable naming the stored choice. main() sees that variable and has the
 * child print its effective language instead of running the tests.
 */
#include "TessaronCore/l10n/AppLanguage.h"
#include "TessaronCore/l10n/L10n.h"
#include "TessaronCore/l10n/MomentStyles.h"

#include "TessaronCore/prefs/Prefs.h"
#include "VelkinInfra/prefs/UserDefaults.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <limits>

using namespace tessaron;

namespace {
// Its presence tells main() it is running as the child. Its value is the stored choice to set
// there.
const char* childVar = "TESSARON_L10N_CHILD_STORED";

// Run in a child process started with a chosen LANGUAGE: prints the language in force.
int reportInChild(const QString& storedChoice)
{
    // An empty choice means nothing stored, so the preference is removed rather than set to an
    // empty string.
    if (!storedChoice.isEmpty())
        UserDefaults::standard().setString(Prefs::language, storedChoice);
    else
        UserDefaults::standard().remove(Prefs::language);
    // Prints the raw value ("en", "pt" and so on) on one line, which the parent trims and
    // compares.
    QTextStream(stdout) << rawValue(L10n::effective()) << Qt::endl;
    return 0;
}

QString effectiveInChild(const QString& language, const QString& storedChoice)
{
    // Points XDG_CONFIG_HOME at a fresh temporary directory, so settings the child writes there
    // start empty and are removed with the directory.
    QTemporaryDir config;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), language);
    // LC_ALL is fixed to C.UTF-8, so LANGUAGE is the only variable the child's system language
    // differs by between cases.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QString::fromLatin1(childVar), storedChoice);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    child.setProcessEnvironment(env);
    // Starts this same executable with no arguments; main() then takes the child branch because of
    // the variable set above.
    child.start(QCoreApplication::applicationFilePath(), {});
    // A child that hangs past 30 s or exits non-zero yields "failed", which fails the caller's
    // comparison with a readable value.
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return QStringLiteral("failed");
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

void store(const QString& choice) { UserDefaults::standard().setString(Prefs::language, choice); }
} // namespace

class TestL10n : public QObject {
    Q_OBJECT
private slots:
    void init() { UserDefaults::standard().remove(Prefs::language); }

    void languagesAreOfferedInOrder()
    {
        const auto all = allAppLanguages();
        // Three choices, with "system" first and Português last.
        QCOMPARE(all.size(), 3);
        QCOMPARE(rawValue(all[0]), QStringLiteral("system"));
        QCOMPARE(label(all[2]), QStringLiteral("Português"));
        QCOMPARE(appLanguageFromRawValue(QStringLiteral("pt")), std::optional<AppLanguage>(AppLanguage::pt));
        // Raw values are matched case-sensitively: "PT" is not a language.
        QCOMPARE(appLanguageFromRawValue(QStringLiteral("PT")), std::nullopt);
    }

    void storedChoiceWinsOverTheSystem()
    {
        // With nothing stored, the choice reads as system.
        QCOMPARE(L10n::stored(), AppLanguage::system);
        const QStringList portuguese{QStringLiteral("pt-BR")};
        QCOMPARE(L10n::effectiveFor(AppLanguage::en, portuguese), AppLanguage::en);
        QCOMPARE(L10n::effectiveFor(AppLanguage::pt, {QStringLiteral("en-US")}), AppLanguage::pt);
        // Unknown values ("fr", "PT"), an empty one and "system" all read back as system, so the
        // preferred-language list decides.
        for (const QString& raw : {QStringLiteral("system"), QStringLiteral("fr"), QStringLiteral("PT"), QString()}) {
            store(raw);
            QCOMPARE(L10n::stored(), AppLanguage::system);
            const AppLanguage choice = L10n::stored();
            QCOMPARE(L10n::effectiveFor(choice, portuguese), AppLanguage::pt);
            // "PT-pt" still gives Portuguese, so the language part is matched without regard to
            // case.
            QCOMPARE(L10n::effectiveFor(choice, {QStringLiteral("PT-pt")}), AppLanguage::pt);
            // Only the first preferred entry counts, by its language part: "en-PT" gives English
            // even though "pt-BR" follows.
            QCOMPARE(L10n::effectiveFor(choice, {QStringLiteral("en-PT"), QStringLiteral("pt-BR")}), AppLanguage::en);
            // An empty preference list falls back to English.
            QCOMPARE(L10n::effectiveFor(choice, {}), AppLanguage::en);
        }
    }

    void theSystemLanguageDecidesWhenNothingIsChosen()
    {
        QCOMPARE(effectiveInChild(QStringLiteral("pt_BR"), QString()), QStringLiteral("pt"));
        QCOMPARE(effectiveInChild(QStringLiteral("pt_BR"), QStringLiteral("system")), QStringLiteral("pt"));
        QCOMPARE(effectiveInChild(QStringLiteral("pt_BR"), QStringLiteral("en")), QStringLiteral("en"));
        // The unknown stored "fr" falls back to the system, and LANGUAGE en_US gives English.
        QCOMPARE(effectiveInChild(QStringLiteral("en_US"), QStringLiteral("fr")), QStringLiteral("en"));
        QCOMPARE(effectiveInChild(QStringLiteral("en_US"), QStringLiteral("pt")), QStringLiteral("pt"));
    }

    void aNewChoiceAppliesWithoutARestart()
    {
        store(QStringLiteral("en"));
        QCOMPARE(L10n::effective(), AppLanguage::en);
        // In English, a key translates to itself.
        QCOMPARE(L10n::t("Your broker"), QStringLiteral("Your broker"));
        store(QStringLiteral("pt"));
        QCOMPARE(L10n::effective(), AppLanguage::pt);
        QCOMPARE(L10n::t("Your broker"), QStringLiteral("Seu broker"));
        QCOMPARE(loc(QStringLiteral("Your broker")), QStringLiteral("Seu broker"));
        // Text that is not a key is returned unchanged in any language.
        QCOMPARE(L10n::t("orders.events.dlq"), QStringLiteral("orders.events.dlq"));
        // Near misses are not keys.
        QCOMPARE(L10n::t("Your broker."), QStringLiteral("Your broker."));
        QCOMPARE(L10n::t("your broker"), QStringLiteral("your broker"));
        store(QStringLiteral("en"));
        QCOMPARE(L10n::t(QStringLiteral("Your broker")), QStringLiteral("Your broker"));
    }

    void argumentsFillTheChosenText()
    {
        store(QStringLiteral("en"));
        // Arguments fill placeholders in order, and "%%" becomes a single "%".
        QCOMPARE(L10n::t("p%d is holding %d%% of it.", 3, 72), QStringLiteral("p3 is holding 72% of it."));
        QCOMPARE(L10n::t("Broker on file: %@", QStringLiteral("Local")), QStringLiteral("Broker on file: Local"));
        store(QStringLiteral("pt"));
        QCOMPARE(L10n::t("p%d is holding %d%% of it.", 3, 72), QStringLiteral("A p3 está segurando 72% de tudo."));
        QCOMPARE(L10n::t("Broker on file: %@", "Local"), QStringLiteral("Broker registrado: Local"));
        // A text that is not a key is still a format.
        QCOMPARE(L10n::t("%d%%", 5), QStringLiteral("5%"));
    }

    void numbersAreFullSixtyFourBit()
    {
        store(QStringLiteral("en"));
        // 2^40 = 1099511627776, which does not fit in 32 bits.
        const qint64 offset = qint64(1) << 40;
        QCOMPARE(L10n::t("From offset %d", offset), QStringLiteral("From offset 1099511627776"));
        // "%d" and "%lld" both print the full signed 64-bit range.
        QCOMPARE(L10n::t("p%d — %lld retained (%d%%)", 0, std::numeric_limits<qint64>::max(), 100),
                 QStringLiteral("p0 — 9223372036854775807 retained (100%)"));
        QCOMPARE(
            L10n::t("%lld across %d partitions — too few to call the spread.", std::numeric_limits<qint64>::min(), 3),
            QStringLiteral("-9223372036854775808 across 3 partitions — too few to call the spread."));
        // An unsigned 64-bit maximum prints as its unsigned value, not as -1.
        QCOMPARE(L10n::t("seen %d", std::numeric_limits<uint64_t>::max()), QStringLiteral("seen 18446744073709551615"));
    }

    // The forms between QLocale's long and short ones, in locales whose patterns differ: the
    // month by its short name without a weekday, the time with seconds but no zone, the short
    // time without seconds even where the locale's short time has them (the C locale).
    void momentStylesFollowTheLocale()
    {
        // The seconds (07) and minutes (05) are distinct, so the checks below can tell whether
        // seconds were kept.
        const QDateTime moment(QDate(2026, 12, 9), QTime(16, 5, 7));
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // Older locale data spaces AM/PM with a space, newer with a no-break one: both read alike.
        const auto spaced = [](QString text) { return text.replace(QChar(0x00A0), QLatin1Char(' ')); };
        QCOMPARE(spaced(MomentStyles::standard(moment, us)), QString("Dec 9, 2026, 4:05:07 PM"));
        QCOMPARE(spaced(MomentStyles::shortened(moment, us)), QString("Dec 9, 2026, 4:05 PM"));
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QVERIFY(MomentStyles::standard(moment, br).startsWith(QString("9 de dez")));
        QVERIFY(MomentStyles::standard(moment, br).endsWith(QString("16:05:07")));
        // The C locale's own short time keeps seconds; this format drops them.
        QCOMPARE(MomentStyles::shortTimeFormat(QLocale::c()), QString("HH:mm"));
        // In each locale the short time must drop the seconds but keep the minutes. The standard
        // form must keep seconds and the year, and the abbreviated date must have no full weekday
        // ("dddd").
        for (const QLocale& locale : {us, br, QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::Japanese)}) {
            const QString shortTime = locale.toString(moment.time(), MomentStyles::shortTimeFormat(locale));
            QVERIFY2(!shortTime.contains(QString("07")), qPrintable(locale.name() + ": " + shortTime));
            QVERIFY2(shortTime.contains(QString("05")), qPrintable(locale.name() + ": " + shortTime));
            const QString standard = MomentStyles::standard(moment, locale);
            QVERIFY2(standard.contains(QString("07")) && standard.contains(QString("2026")),
                     qPrintable(locale.name() + ": " + standard));
            QVERIFY2(!MomentStyles::abbreviatedDateFormat(locale).contains(QString("dddd")), qPrintable(locale.name()));
            // No narrow no-break space, which the kit's display and monospace fonts cannot draw.
            for (const QString& text : {standard, shortTime, MomentStyles::shortened(moment, locale)})
                QVERIFY2(!text.contains(QChar(0x202F)), qPrintable(locale.name() + ": " + text));
        }
    }

    void formatTextIsNeverReadAsPrintf()
    {
        store(QStringLiteral("en"));
        // Placeholders without arguments stay; other sequences pass through untouched.
        QCOMPARE(L10n::t("Message %d: %@", 1), QStringLiteral("Message 1: %@"));
        // Only "%d" and "%@" are placeholders. The single argument skips "%s", "%n", "%x" and
        // "%5d", and fills the first "%@".
        QCOMPARE(L10n::t("%s %n %x %5d %@", QStringLiteral("a")), QStringLiteral("%s %n %x %5d a"));
        // A lone trailing "%" is printed as is.
        QCOMPARE(L10n::t("trailing %", 1), QStringLiteral("trailing %"));
        // Arguments are not formats themselves.
        QCOMPARE(L10n::t("Broker on file: %@", QStringLiteral("%d %@ %%")), QStringLiteral("Broker on file: %d %@ %%"));
        // Text where a number belongs is shown, not reinterpreted.
        QCOMPARE(L10n::t("seen %d", QStringLiteral("many")), QStringLiteral("seen many"));
        // A string passed for "%d" is inserted as text; "12" is not parsed as a number.
        QCOMPARE(L10n::t("seen %d", QStringLiteral("12")), QStringLiteral("seen 12"));
        QCOMPARE(L10n::t("%@ behind", 1234567), QStringLiteral("1234567 behind"));
        // "%@" takes numbers too, printed in their plain form.
        QCOMPARE(L10n::t("%@ behind", 2.5), QStringLiteral("2.5 behind"));
    }
};

int main(int argc, char** argv)
{
    // The application object comes first, because applicationFilePath() in the child launch needs
    // it.
    QCoreApplication app(argc, argv);
    // When started as the child, the process reports its language and exits without running any
    // test.
    if (qEnvironmentVariableIsSet(childVar))
        return reportInChild(qEnvironmentVariable(childVar));
    TestL10n test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_L10n.moc"
