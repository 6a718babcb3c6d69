/*
 * Builds the mileage panel: a heading, two large counters with captions, and a closing line under
 * them. The constructor reads both stored tallies from Preferences, places the animated values and
 * labels at them at once, then listens for changes to either tally. On a change, reload rereads
 * both, rolls each counter's AnimatedValue to the new number (whose valueChanged rounds and
 * formats the digits), and updates the disturbed counter's colour and the closing line, both of
 * which depend only on whether the disturbed count is zero.
 */
#include "Tessaron/reception/Odometer.h"

#include <algorithm>

#include "Tessaron/kit/Eyebrow.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/reception/ReceptionWidgets.h"
#include "TessaronCore/l10n/L10n.h"
#include "Tessaron/kit/ViewMotion.h"
#include "TessaronCore/prefs/Preferences.h"
#include "VelkinUI/AnimatedValue.h"

#include <QVBoxLayout>

#include <algorithm>

namespace tessaron {

using namespace TessaronPalette;

Odometer::Odometer(Preferences& prefs, QWidget* parent)
    : PanelSurface(accent(), parent)
    , m_prefs(prefs)
    , m_readRoll(new AnimatedValue(0.0, this))
    , m_disturbedRoll(new AnimatedValue(0.0, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    column->addWidget(new Eyebrow(L10n::t("MILEAGE"), this));

    const QFont valueFont = KitFont::font(26, QFont::Black, FontDesign::monospaced);
    const QFont captionFont = KitFont::font(10, QFont::Medium, FontDesign::rounded);
    // Builds one counter: a large value label above a small caption. It writes the new value label
    // through the reference, so m_readValue and m_disturbedValue are set before the connections
    // below use them.
    const auto counter = [&](QLabel*& value, const QString& caption) {
        auto* box = new QVBoxLayout();
        box->setSpacing(1);
        value = reception::label(QString(), valueFont, accent(), this);
        box->addWidget(value);
        box->addWidget(reception::label(caption, captionFont, muted(), this));
        column->addLayout(box);
    };
    counter(m_readValue, L10n::t("messages read"));
    counter(m_disturbedValue, L10n::t("disturbed"));
    m_closing = reception::label(QString(), KitFont::font(10.5), muted(), this, true);
    column->addWidget(m_closing);
    column->addStretch(1);

    // The digits count up to a new value.
    connect(m_readRoll, &AnimatedValue::valueChanged, this,
            [this](double v) { m_readValue->setText(digits(qint64(std::llround(v)))); });
    // Same rounding and formatting for the disturbed counter; llround turns the animation's
    // fractional steps into whole counts.
    connect(m_disturbedRoll, &AnimatedValue::valueChanged, this,
            [this](double v) { m_disturbedValue->setText(digits(qint64(std::llround(v)))); });
    // Every preference change arrives here; only the two tallies trigger a reload.
    connect(&m_prefs, &Preferences::changed, this, [this](Pref key) {
        if (key == Pref::messagesRead || key == Pref::messagesDisturbed)
            reload();
    });
    // Both rolls start at the stored tallies, so the first later change counts up from them rather
    // than from zero.
    m_read = m_prefs.whole(Pref::messagesRead);
    m_disturbed = m_prefs.whole(Pref::messagesDisturbed);
    m_readRoll->setImmediately(double(m_read));
    m_disturbedRoll->setImmediately(double(m_disturbed));
    m_readValue->setText(readText());
    m_disturbedValue->setText(disturbedText());
    reception::setTextColor(m_disturbedValue, disturbedColor());
    m_closing->setText(closingLine());
}

QString Odometer::digits(qint64 value)
{
    // Negative values show as zero, and values are padded to six digits: 42 gives "000042", -5
    // gives "000000", and 1234567 stays "1234567".
    return QString::number(std::max<qint64>(value, 0)).rightJustified(6, QLatin1Char('0'));
}

QString Odometer::readText() const { return digits(m_read); }
QString Odometer::disturbedText() const { return digits(m_disturbed); }

QString Odometer::closingLine() const
{
    // Any nonzero disturbed count picks the first line; only exactly zero picks the second.
    return m_disturbed != 0 ? L10n::t("The disturbed ones are RabbitMQ. I did warn you.")
                            : L10n::t("None of them noticed.");
}

QColor Odometer::disturbedColor() const { return m_disturbed != 0 ? amber() : muted(); }

void Odometer::reload()
{
    const qint64 read = m_prefs.whole(Pref::messagesRead);
    const qint64 disturbed = m_prefs.whole(Pref::messagesDisturbed);
    // With both tallies unchanged, nothing animates and the colour and closing line stay as they
    // are.
    if (read == m_read && disturbed == m_disturbed)
        return;
    m_read = read;
    m_disturbed = disturbed;
    // Both counters roll with the same motion, so they arrive together.
    const Motion motion = decorativeMotion(this, Motion::easeOut(0.4));
    m_readRoll->animateTo(double(m_read), motion);
    m_disturbedRoll->animateTo(double(m_disturbed), motion);
    reception::setTextColor(m_disturbedValue, disturbedColor());
    m_closing->setText(closingLine());
}

} // namespace tessaron
