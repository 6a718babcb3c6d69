#include "TessaronCore/l10n/L10nTable.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTest>

#include <algorithm>

using namespace tessaron;

namespace {
QStringList placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("%(?:%|@|l{0,2}[diu])"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// Terms a Brazilian reader knows by their English name, as the rest of the table uses them.
const QSet<QString>& keptInEnglish()
{
    // and compositions of texts drawn on their own.
    static const QSet<QString> terms{
        "Schema Registry", "Namespace", "Avro, schema %d", "Avro, schema %d — %@", "%@: %@", "%@, %@", "%@."};
    return terms;
}
} // namespace

class TestL10nTable : public QObject {
    Q_OBJECT
private slots:
    void holdsEveryTranslationOnce()
    {
        const auto rows = L10nTable::rows();
        // Each family's rows and the shared ones; rows() joins them all, and a key stands in one file only.
        QSet<QString> seen;
        QStringList duplicates;
        for (const L10nRow& row : rows) {
            const QString english = QString::fromUtf8(row.english);
            if (seen.contains(english))
                duplicates << english;
            seen.insert(english);
        }
        QVERIFY2(duplicates.isEmpty(), qPrintable(duplicates.join(QLatin1Char('\n'))));
    }

    void everyRowIsATranslationWithTheSamePlaceholders()
    {
        QStringList faults;
        for (const L10nRow& row : L10nTable::rows()) {
            const QString en = QString::fromUtf8(row.english);
            const QString pt = QString::fromUtf8(row.portuguese);
            if (en.trimmed().isEmpty() || pt.trimmed().isEmpty())
                faults << QStringLiteral("empty: ") + en;
            else if (en == pt && !keptInEnglish().contains(en))
                faults << QStringLiteral("translated into itself: ") + en;
            else if (placeholders(en) != placeholders(pt))
                faults << QStringLiteral("placeholders differ: ") + en + QStringLiteral(" | ") + pt;
            else if (en.count(QLatin1Char('\n')) != pt.count(QLatin1Char('\n')))
                faults << QStringLiteral("line breaks differ: ") + en;
            else if (!QString::fromUtf8(row.english).isValidUtf16() || en.toUtf8() != QByteArray(row.english)
                     || pt.toUtf8() != QByteArray(row.portuguese))
                faults << QStringLiteral("not UTF-8: ") + en;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void noTextNamesAnotherPlatform()
    {
        static const QRegularExpression platform(QStringLiteral("\\bMacs?\\b|macOS|Keychain|Apple|Sonoma"));
        QStringList faults;
        for (const L10nRow& row : L10nTable::rows()) {
            for (const char* text : {row.english, row.portuguese}) {
                if (QString::fromUtf8(text).contains(platform))
                    faults << QString::fromUtf8(text);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A Portuguese sentence opens as its English does (capital or not), and says what the English
    // means: words a careful reader took the wrong way stay out.
    void thePortugueseReadsAsTheEnglishMeans()
    {
        QStringList faults;
        for (const L10nRow& row : L10nTable::rows()) {
            const QString en = QString::fromUtf8(row.english);
            const QString pt = QString::fromUtf8(row.portuguese);
            // Only where both open with a word (not a number, a placeholder or a name like "p%d").
            const QString opening = en.section(QLatin1Char(' '), 0, 0);
            if (!en.at(0).isLetter() || !pt.at(0).isLetter() || opening.contains(QLatin1Char('%')))
                continue;
            if (en.at(0).isUpper() != pt.at(0).isUpper())
                faults << QStringLiteral("opens otherwise: ") + en + QStringLiteral(" | ") + pt;
        }
        // "Para" (for) where "Pare" (stop) is meant; "Pode mudar"/"Pode esquecer" (it may change,
        // never mind) on buttons that act.
        for (const char* misleading : {"Para os consumidores", "Pode mudar", "Pode esquecer", "distribuído para ela"}) {
            for (const L10nRow& row : L10nTable::rows()) {
                if (QString::fromUtf8(row.portuguese).contains(QString::fromUtf8(misleading)))
                    faults << QStringLiteral("misleading: ") + QString::fromUtf8(row.portuguese);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // One Portuguese term for each of these wherever its English stands, and Brazilian usage
    // throughout: a reader who meets two names for one thing looks for two things.
    void oneTermForOneThing()
    {
        const QList<std::pair<QString, QStringList>> terms{
            {"namespace", {"namespace"}},
            {"schema", {"schema"}},
            {"under-replicated", {"sub-replicado"}},
            {"consumer group", {"grupo de consumidores", "grupos de consumidores"}},
        };
        QStringList faults;
        for (const L10nRow& row : L10nTable::rows()) {
            const QString en = QString::fromUtf8(row.english);
            const QString pt = QString::fromUtf8(row.portuguese);
            for (const auto& [english, portuguese] : terms) {
                const bool said = std::any_of(portuguese.begin(), portuguese.end(), [&](const QString& term) {
                    return pt.contains(term, Qt::CaseInsensitive);
                });
                if (en.contains(english, Qt::CaseInsensitive) && !said)
                    faults << english + QStringLiteral(": ") + pt;
            }
            for (const char* wavering :
                 {"Espaço de nomes", "esquema", "sub-replicada", "consumer group", "Fica à vontade",
                  "Num momento no tempo", "foi cortada", "Buscar provas", "nunca produziram"}) {
                if (pt.contains(QString::fromUtf8(wavering), Qt::CaseInsensitive))
                    faults << QString::fromUtf8(wavering) + QStringLiteral(": ") + pt;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The Portuguese speaks to the reader as "você" throughout: the imperatives that go with it
    // ("Escolha", "Tente"), never the "tu" forms beside them ("Escolhe", "Tenta") nor "te"/"teu".
    // A clause opening with one of those forms is an order only where the English gives one, so
    // the rows that describe ("Usa uma CLI instalada", uses) are not mistaken for orders.
    void addressesTheReaderOneWay()
    {
        static const QRegularExpression pronoun(
            QStringLiteral("(?<![\\w-])(?:tu|te|teu|tua|teus|tuas|contigo)(?![\\w-])"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        static const QRegularExpression order(
            QStringLiteral("(?:^|[.!?;:—“\"(]\\s*|\\b(?:ou|e|então|depois)\\s)(?:Me\\s)?"
                           "(escolhe|começa|tenta|experimenta|fixa|confere|verifica|digita|olha|adiciona|clica|confia|"
                           "deixa|lê|dá|usa|pergunta|instala|baixa|atualiza|salva|pensa|diz|mostra|abre|aponta|sela|"
                           "marca|torna|desculpa|espera|escreve|volta|pega|procura)(?![\\w-])"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        static const QRegularExpression imperative(QStringLiteral(
            "(?:^|[.!?;:—\"(]\\s*|\\b(?:or|and|then)\\s)(?:Pick|Choose|Start|Try|Pin|Check|Type|Look|Add|"
            "Click|Trust|Leave|Read|Give|Use|Ask|Install|Lower|Refresh|Save|Think|Tell|Show|Open|"
            "Point|Seal|Star|Make|Boop|Go|Wait|Write|Come|Take|Find)\\b"));
        QStringList faults;
        for (const L10nRow& row : L10nTable::rows()) {
            const QString en = QString::fromUtf8(row.english);
            const QString pt = QString::fromUtf8(row.portuguese);
            if (const auto found = pronoun.match(pt); found.hasMatch())
                faults << found.captured() + QStringLiteral(": ") + pt;
            // Sentence by sentence where both have as many, else the row as a whole.
            static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.!?])\\s+"));
            QStringList enSentences = en.split(sentenceEnd);
            QStringList ptSentences = pt.split(sentenceEnd);
            if (enSentences.size() != ptSentences.size()) {
                enSentences = {en};
                ptSentences = {pt};
            }
            for (qsizetype i = 0; i < ptSentences.size(); ++i) {
                if (const auto found = order.match(ptSentences[i]);
                    found.hasMatch() && enSentences[i].contains(imperative))
                    faults << found.captured(1) + QStringLiteral(": ") + pt;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The Portuguese keeps one register: "para", never its spoken contractions beside it.
    void thePortugueseKeepsTheCarefulRegister()
    {
        static const QRegularExpression spoken(QStringLiteral("\\b(pra|pro|pras|pros)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        QStringList faults;
        for (const L10nRow& row : L10nTable::rows()) {
            if (QString::fromUtf8(row.portuguese).contains(spoken))
                faults << QString::fromUtf8(row.portuguese);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void lookupFindsEveryKeyAndNothingElse()
    {
        for (const L10nRow& row : L10nTable::rows())
            QCOMPARE(L10nTable::portuguese(row.english), row.portuguese);
        QCOMPARE(L10nTable::portuguese("Your broker"), "Seu broker");
        QCOMPARE(L10nTable::portuguese("Your broker "), nullptr);
        QCOMPARE(L10nTable::portuguese(""), nullptr);
        // A straight apostrophe is not the typographic one of the key.
        QVERIFY(
            L10nTable::portuguese("Look at the type of ‘total’. Sometimes the smallest detail makes the whole case."));
        QCOMPARE(
            L10nTable::portuguese("Look at the type of 'total'. Sometimes the smallest detail makes the whole case."),
            nullptr);
    }
};

QTEST_GUILESS_MAIN(TestL10nTable)
#include "tst_L10nTable.moc"
