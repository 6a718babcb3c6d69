// The binder between controls and preferences: a control writes its key only on a real change,
// and a change made anywhere moves the control without the control answering it.
#include "Tessaron/kit/PrefBinder.h"
#include "TessaronCore/prefs/Prefs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaron;

// Each test gets a fresh store, preferences, owner widget and bindings from init(), so no test
// sees the controls or marks of another.
class TestPrefBinder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // A store backed by a JSON file in the temporary folder, which lives as long as the test
    // object. It is the place the spies watch for writes.
    std::unique_ptr<UserDefaults> m_store;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<QWidget> m_owner;
    // The binder and the controls are created as children of m_owner, so resetting m_owner in
    // cleanup destroys them all.
    PrefBinder* m_binder = nullptr;
    QCheckBox* m_box = nullptr;
    QPushButton* m_system = nullptr;
    QPushButton* m_portuguese = nullptr;
    QSlider* m_slider = nullptr;
    // Holds, for each language button, the last chosen state the choices callback reported. It
    // shows what the binding drew, apart from the button's own state.
    QMap<QAbstractButton*, bool> m_marks;

private slots:
    void init()
    {
        m_store = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("p.json")));
        // The file outlives a single test, so the three bound keys are removed here. Each test
        // then starts from the defaults rather than from an earlier test's writes.
        m_store->remove(Prefs::showInternalTopics);
        m_store->remove(Prefs::language);
        m_store->remove(Prefs::messagesPerRead);
        m_prefs = std::make_unique<Preferences>(*m_store);
        m_owner = std::make_unique<QWidget>();
        m_binder = new PrefBinder(m_owner.get(), *m_prefs);
        m_box = new QCheckBox(m_owner.get());
        m_system = new QPushButton(m_owner.get());
        m_portuguese = new QPushButton(m_owner.get());
        m_slider = new QSlider(Qt::Horizontal, m_owner.get());
        // The slider's positions map to stored values through the two converters below. For
        // example, position 25 is written as 250, and a stored 500 reads back as position 50.
        m_slider->setRange(1, 100);
        // Cleared before binding, because the choices binding reports each button's state as soon
        // as it is bound, with no click.
        m_marks.clear();
        m_binder->toggle(m_box, Pref::showInternalTopics);
        m_binder->choices(Pref::language, {{m_system, QStringLiteral("system")}, {m_portuguese, QStringLiteral("pt")}},
                          [this](QAbstractButton* button, bool chosen) { m_marks[button] = chosen; });
        m_binder->slider(
            m_slider, Pref::messagesPerRead, [](int at) { return qint64(at) * 10; },
            [](const QVariant& stored) { return int(stored.toLongLong() / 10); });
    }

    void cleanup()
    {
        // The owner goes first, so the binder and its controls are gone before the Preferences and
        // the store they were bound to.
        m_owner.reset();
        m_prefs.reset();
        m_store.reset();
    }

    void controlsStartAsStoredAndWriteOnlyARealChange()
    {
        // Bound, they draw the defaults and have written nothing.
        QVERIFY(!m_box->isChecked());
        QCOMPARE(m_marks.value(m_system), true);
        QCOMPARE(m_marks.value(m_portuguese), false);
        QCOMPARE(m_slider->value(), 10);
        // Drawing the defaults must not store them: the keys stay unset until a control really
        // changes one.
        QVERIFY(!m_prefs->isStored(Pref::language) && !m_prefs->isStored(Pref::messagesPerRead));

        QSignalSpy written(m_store.get(), &UserDefaults::changed);
        // Choosing the value the key already reads as is not a change, so the store hears nothing.
        m_system->click(); // what the key reads as already
        QCOMPARE(written.size(), 0);
        m_portuguese->click();
        // A second click on the same choice is no change either, so only the first click writes.
        m_portuguese->click();
        QCOMPARE(written.size(), 1);
        QCOMPARE(m_store->string(Prefs::language), std::optional<QString>(QStringLiteral("pt")));
        QCOMPARE(m_marks.value(m_system), false);
        QCOMPARE(m_marks.value(m_portuguese), true);

        m_box->click();
        QCOMPARE(m_store->object(Prefs::showInternalTopics), QVariant(true));
        m_slider->setValue(25);
        QCOMPARE(m_store->object(Prefs::messagesPerRead), QVariant(qint64(250)));
        // The language, the check box and the slider each wrote once, for three writes in all.
        QCOMPARE(written.size(), 3);
    }

    void aChangeFromElsewhereMovesTheControlsSilently()
    {
        QSignalSpy toggled(m_box, &QAbstractButton::toggled);
        QSignalSpy slid(m_slider, &QSlider::valueChanged);
        QSignalSpy written(m_store.get(), &UserDefaults::changed);
        // These writes go straight to the store, not through a control. The controls follow them,
        // while the spies on their own signals must stay at zero.
        m_store->setBool(Prefs::showInternalTopics, true);
        m_store->setInteger(Prefs::messagesPerRead, 500);
        m_store->setString(Prefs::language, QStringLiteral("pt"));
        QVERIFY(m_box->isChecked());
        QCOMPARE(m_slider->value(), 50);
        QCOMPARE(m_marks.value(m_portuguese), true);
        QCOMPARE(toggled.size(), 0);
        QCOMPARE(slid.size(), 0);
        // Nothing was written back.
        QCOMPARE(written.size(), 3);

        // A control gone before the next change is left alone.
        delete m_box;
        // The binding must not reach the deleted check box; the test passes by not crashing here.
        m_store->setBool(Prefs::showInternalTopics, false);
    }

    void theWritingControlIsKnownWhileItWrites()
    {
        QList<QObject*> writers;
        // Records, at each Preferences change, which control the binder says is writing.
        connect(m_prefs.get(), &Preferences::changed, this, [&] { writers << m_binder->writing(); });
        m_portuguese->click();
        m_slider->setValue(30);
        m_store->setBool(Prefs::showInternalTopics, true);
        // A control's own write names that control. A change made straight on the store names no
        // control.
        QCOMPARE(writers, (QList<QObject*>{m_portuguese, m_slider, nullptr}));
        // Once a write is over, writing() reads null again.
        QCOMPARE(m_binder->writing(), nullptr);
    }
};

QTEST_MAIN(TestPrefBinder)
#include "tst_PrefBinder.moc"
