/*
 * Each bound control hands bind a show callback, which runs at once with the key's current value
 * and is kept in a list; every changed signal from the preferences then runs each callback kept
 * for that key, whoever made the change. Controls store through write, which skips a value the key
 * already holds and names the writing control in m_writing only while set runs. Shows block the
 * control's signals, so moving a control never writes back.
 */
#include "Tessaron/kit/PrefBinder.h"
#include "TessaronCore/prefs/Preferences.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QSlider>

namespace tessaron {

PrefBinder::PrefBinder(QObject* parent, Preferences& prefs)
    : QObject(parent)
    , m_prefs(&prefs)
{
    connect(m_prefs, &Preferences::changed, this, [this](Pref key) {
        const QVariant now = m_prefs->get(key);
        for (const Binding& binding : std::as_const(m_bindings)) {
            if (binding.key == key)
                binding.show(now);
        }
    });
}

void PrefBinder::bind(Pref key, std::function<void(const QVariant&)> show)
{
    show(m_prefs->get(key));
    m_bindings.append({key, std::move(show)});
}

void PrefBinder::write(QObject* control, Pref key, const QVariant& value)
{
    if (m_prefs->holds(key, value))
        return;
    // Restored rather than cleared afterwards: a set that sets off another write inside it names
    // the outer control again once the inner write returns.
    const QPointer<QObject> before = m_writing;
    m_writing = control;
    m_prefs->set(key, value);
    m_writing = before;
}

void PrefBinder::toggle(QAbstractButton* button, Pref key)
{
    bind(key, [button = QPointer<QAbstractButton>(button)](const QVariant& v) {
        if (!button)
            return;
        const QSignalBlocker blocker(button);
        button->setChecked(v.toBool());
    });
    connect(button, &QAbstractButton::toggled, this, [this, button, key](bool on) { write(button, key, on); });
}

void PrefBinder::choices(Pref key, const QList<std::pair<QAbstractButton*, QVariant>>& options, Mark mark)
{
    QList<std::pair<QPointer<QAbstractButton>, QVariant>> held;
    for (const auto& [button, value] : options)
        held.append({button, value});
    // The new value is ignored: each button is marked by asking holds for its own value, so the
    // key's own comparison decides the chosen one, and buttons deleted since binding are skipped.
    bind(key, [this, key, held, mark = std::move(mark)](const QVariant&) {
        for (const auto& [button, value] : held) {
            if (button)
                mark(button, m_prefs->holds(key, value));
        }
    });
    for (const auto& [button, value] : options)
        connect(button, &QAbstractButton::clicked, this, [this, button, key, value] { write(button, key, value); });
}

void PrefBinder::slider(QSlider* slider, Pref key, std::function<QVariant(int)> value,
                        std::function<int(const QVariant&)> position)
{
    bind(key, [slider = QPointer<QSlider>(slider), position = std::move(position)](const QVariant& v) {
        if (!slider)
            return;
        const QSignalBlocker blocker(slider);
        slider->setValue(position(v));
    });
    connect(slider, &QSlider::valueChanged, this,
            [this, slider, key, value = std::move(value)](int at) { write(slider, key, value(at)); });
}

} // namespace tessaron
