// Rules of the product's sources that a build cannot enforce: views reach preferences only through
// the table, and colours come only from the palettes.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The text with comments and the contents of character literals blanked, string literals kept
// (a style sheet's colour is written in one); line breaks stay, so line numbers do too.
QString withoutComments(const QString& code)
{
    QString out = code;
    enum { plain, line, block, text, character } state = plain;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case plain:
            if (c == u'/' && next == u'/')
                state = line;
            else if (c == u'/' && next == u'*')
                state = block;
            else if (c == u'"')
                state = text;
            else if (c == u'\'' && !(i > 0 && out.at(i - 1).isDigit()))
                state = character;
            break;
        case text:
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                state = plain;
            break;
        case character:
            if (c == u'\\')
                out[i++] = u' ';
            else if (c == u'\'')
                state = plain;
            break;
        case line:
            if (c == u'\n')
                state = plain;
            break;
        case block:
            if (c == u'*' && next == u'/') {
                out[i] = out[i + 1] = u' ';
                ++i;
                state = plain;
                continue;
            }
            break;
        }
        if ((state == line || state == block || state == character) && c != u'\n' && c != u'\'')
            out[i] = u' ';
    }
    return out;
}

// Each line of `code` that `pattern` matches, as "path:line: text".
QStringList matches(const QString& path, const QString& code, const QRegularExpression& pattern)
{
    QStringList found;
    const QStringList lines = withoutComments(code).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (pattern.match(lines.at(n)).hasMatch())
            found << QStringLiteral("%1:%2: %3").arg(path).arg(n + 1).arg(lines.at(n).trimmed());
    }
    return found;
}

// The product's C++ files under `folders`, relative to the source root, with their text.
QList<std::pair<QString, QString>> sources(const QStringList& folders)
{
    const QDir root(QStringLiteral(TESSARON_SOURCE_DIR));
    QList<std::pair<QString, QString>> files;
    for (const QString& folder : folders) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.append({root.relativeFilePath(path), QString::fromUtf8(file.readAll())});
        }
    }
    return files;
}

// A preferences key reached around the table: the store itself, the stored names, the namespaced store.
const QRegularExpression rawPreferences(QStringLiteral("\\bUserDefaults\\b|\\bPrefs::|\\bPrefsStore\\b"));

// A colour written out: a named Qt colour (transparent is no colour), a QColor from numbers, a name
// or a hex string, and a hex or rgb() colour inside a style sheet's text.
const QRegularExpression writtenColour(QStringLiteral(
    "\\bQt::(white|black|red|darkRed|green|darkGreen|blue|darkBlue|cyan|darkCyan|magenta|darkMagenta|yellow|"
    "darkYellow|gray|darkGray|lightGray|color0|color1)\\b"
    "|\\bQColor\\s*[({]\\s*(\\d|\"|0x|QStringLiteral|QLatin1String)"
    "|\\bQColor\\s+\\w+\\s*[({]\\s*(\\d|\"|0x)"
    "|\\bQColor::from(Rgb|Rgba|RgbF|Rgba64|Hsv|HsvF|Hsl|HslF|String)\\s*\\(\\s*[-\\d.\"]"
    "|\"[^\"\\n]*(#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?\\b|#[0-9A-Fa-f]{3}\\b|rgba?\\(\\s*\\d)[^\"\\n]*\""));

} // namespace

class TestSourceRules : public QObject {
    Q_OBJECT
private slots:
    void viewsReachPreferencesOnlyThroughTheTable()
    {
        // Every family of screens, the kit, the app and the state alike.
        QStringList found;
        int files = 0;
        for (const auto& [path, code] : sources({QStringLiteral("Tessaron")})) {
            ++files;
            found << matches(path, code, rawPreferences);
        }
        QVERIFY(files > 100);
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("preferences reached around the table:\n") + found.join(u'\n')));
    }

    void coloursComeFromThePalettes()
    {
        // The palettes themselves, and the accent themes the brand offers, are where colours are written.
        const QStringList palettes = {
            QStringLiteral("Tessaron/kit/TessaronPalette.h"), QStringLiteral("Tessaron/kit/TessaronPalette.cpp"),
            QStringLiteral("VelkinUI/VelkinPalette.h"), QStringLiteral("VelkinUI/AccentTheme.cpp")};
        QStringList found;
        int files = 0;
        for (const auto& [path, code] :
             sources({QStringLiteral("Tessaron"), QStringLiteral("VelkinUI"), QStringLiteral("VelkinHelpers")})) {
            if (palettes.contains(path))
                continue;
            ++files;
            found << matches(path, code, writtenColour);
        }
        QVERIFY(files > 150);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("colours outside the palettes:\n") + found.join(u'\n')));
    }

    void thePatternsCatchWhatTheyShould()
    {
        const QStringList colours = {
            QStringLiteral("painter.setPen(Qt::white);"),
            QStringLiteral("blobs.fill(Qt::black);"),
            QStringLiteral("QColor c(Qt::white);"),
            QStringLiteral("QColor c(255, 0, 0);"),
            QStringLiteral("return QColor(0x30, 0x2f, 0x33);"),
            QStringLiteral("QColor(\"#ff0000\")"),
            QStringLiteral("QColor::fromRgbF(0.2, 0.4, 0.6)"),
            QStringLiteral("setStyleSheet(\"QLabel { color: #a0b1c2; }\")"),
            QStringLiteral("setStyleSheet(\"background: rgba(0, 0, 0, 40)\")"),
        };
        for (const QString& line : colours)
            QVERIFY2(writtenColour.match(line).hasMatch(), qPrintable(line));
        const QStringList fine = {
            QStringLiteral("QColor(Qt::transparent)"),
            QStringLiteral("p.fillRect(r, TessaronPalette::white(0.3));"),
            QStringLiteral("QColor::fromRgbF(a.redF() + t, a.greenF(), a.blueF())"),
            QStringLiteral("QStringLiteral(\"rgba(%1,%2,%3,%4)\")"),
            QStringLiteral("QStringLiteral(\"#settingsSidebar { border: none; }\")"),
            QStringLiteral("QColor fill = look == unseen ? a : b;"),
        };
        for (const QString& line : fine)
            QVERIFY2(!writtenColour.match(line).hasMatch(), qPrintable(line));
        // Comments may name anything.
        QVERIFY(matches(QStringLiteral("x"), QStringLiteral("int a; // Qt::white\n/* UserDefaults */"), writtenColour)
                    .isEmpty());
        QVERIFY(matches(QStringLiteral("x"), QStringLiteral("/* UserDefaults */ int b;"), rawPreferences).isEmpty());
        QCOMPARE(matches(QStringLiteral("x"), QStringLiteral("\nUserDefaults::standard();"), rawPreferences),
                 QStringList{QStringLiteral("x:2: UserDefaults::standard();")});
    }
};

QTEST_GUILESS_MAIN(TestSourceRules)
#include "tst_SourceRules.moc"
