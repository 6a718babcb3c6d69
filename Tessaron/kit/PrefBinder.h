#pragma once

#include "TessaronCore/prefs/Preferences.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <utility>

class QAbstractButton;
class QSlider;

namespace tessaron {

// Binds controls to preferences by key, through the table: a control writes its key only on a real
// change of the value the key reads as, never when it is made or moved by the binder, and every
// change of the key, from here or elsewhere, moves the control with its signals blocked.
class PrefBinder : public QObject {
    Q_OBJECT
public:
    explicit PrefBinder(QObject* parent, Preferences& prefs = Preferences::standard());

    Preferences& prefs() const { return *m_prefs; }

    // A checkable button (a switch) holding a flag.
    void toggle(QAbstractButton* button, Pref key);

    // Buttons that each stand for one value of `key`: a click stores the button's value, and `mark`
    // draws each button as chosen or not.
    using Mark = std::function<void(QAbstractButton* button, bool chosen)>;
    void choices(Pref key, const QList<std::pair<QAbstractButton*, QVariant>>& options, Mark mark);

    // A slider whose positions stand for values: `value` is what a position stores, `position`
    // where a stored value puts the slider.
    void slider(QSlider* slider, Pref key, std::function<QVariant(int)> value,
                std::function<int(const QVariant&)> position);

    // The control whose change is being stored, while it is (a view may move differently for it).
    QObject* writing() const { return m_writing; }

private:
    struct Binding {
        Pref key;
        std::function<void(const QVariant&)> show;
    };
    void bind(Pref key, std::function<void(const QVariant&)> show);
    void write(QObject* control, Pref key, const QVariant& value);

    Preferences* m_prefs;
    QList<Binding> m_bindings;
    QPointer<QObject> m_writing;
};

} // namespace tessaron
