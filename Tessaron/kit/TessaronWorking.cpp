/*
 * Shows the mascot above a caption that changes with the seconds elapsed since construction or the
 * last restart. A QTimer calls tick, which turns the elapsed time and step into a stage from 0 to
 * 3 and picks the caption for that stage and the current reading. It cross-fades the label only
 * when the text differs, and it sets the mascot's boop count. The timer runs only while the widget
 * is shown. setReading and restart call tick themselves, so the caption changes at once rather
 * than on the next timer tick.
 */
#include "Tessaron/kit/TessaronWorking.h"

#include "Tessaron/kit/TessaronMascot.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "TessaronCore/l10n/L10n.h"
#include "Tessaron/kit/ViewMotion.h"
#include "VelkinUI/CrossFade.h"
#include "VelkinUI/KitFont.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tessaron {

TessaronWorking::TessaronWorking(double stepSeconds, QWidget* parent)
    : QWidget(parent)
    , m_step(stepSeconds > 0 ? stepSeconds : 4)
    , m_mascot(new TessaronMascot(56, 0, this))
    , m_caption(new QLabel(this))
    , m_timer(new QTimer(this))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(14);
    column->addStretch(1);
    column->addWidget(m_mascot, 0, Qt::AlignHCenter);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(KitFont::font(11, QFont::Medium, FontDesign::rounded));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    QPalette p = m_caption->palette();
    p.setColor(QPalette::WindowText, TessaronPalette::white(0.6));
    m_caption->setPalette(p);
    column->addWidget(m_caption);
    column->addStretch(1);
    connect(m_timer, &QTimer::timeout, this, &TessaronWorking::tick);
    // The clock starts before the first tick, so tick's elapsed() reads a running timer. That
    // first tick sets the opening caption even before the widget is shown.
    m_started.start();
    tick();
}

int TessaronWorking::stage(double elapsedSeconds, double stepSeconds)
{
    // A step of zero or less, or negative elapsed time, yields the first stage.
    if (stepSeconds <= 0 || elapsedSeconds < 0)
        return 0;
    // With a 4-second step, 9.5 s gives floor(2.375) = 2, so stage 2. 30 s gives 7.5, which is
    // clamped to stage 3, the last caption.
    return int(std::clamp(std::floor(elapsedSeconds / stepSeconds), 0.0, 3.0));
}

QString TessaronWorking::caption(int stage, Reading reading)
{
    switch (stage) {
    case 0:
        return L10n::t("Tessaron's reading…");
    case 1:
        return L10n::t("Still reading. It's a long one.");
    case 2:
        switch (reading) {
        case Reading::topic:
            return L10n::t("Okay, this topic is a lot.");
        case Reading::queue:
            return L10n::t("Okay, this queue is a lot.");
        case Reading::group:
            return L10n::t("Okay, this group is a lot.");
        case Reading::listing:
            return L10n::t("Okay, this broker holds a lot.");
        }
        // Stage 2 with a value outside the four readings falls through to the stage-3 caption.
        // Stages above 2, and negative stages, also land on the default caption.
        [[fallthrough]];
    default:
        return L10n::t("Taking a while — the broker's being cagey.");
    }
}

QString TessaronWorking::currentCaption() const { return m_caption->text(); }

void TessaronWorking::setReading(Reading reading)
{
    // The same reading returns early, so no redundant tick or fade runs.
    if (m_reading == reading)
        return;
    m_reading = reading;
    tick();
}

void TessaronWorking::restart()
{
    // Resetting the clock and ticking at once brings back the stage-0 caption and sets the boops
    // to 0.
    m_started.restart();
    tick();
}

void TessaronWorking::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    const bool reduce = motionReduced();
    // Integer division makes this 83 ms, about twelve ticks a second. Reduced motion ticks once a
    // second, which is enough for caption stages measured in seconds.
    m_timer->start(reduce ? 1000 : 1000 / 12);
}

void TessaronWorking::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void TessaronWorking::tick()
{
    const double elapsed = m_started.elapsed() / 1000.0;
    const QString text = caption(stage(elapsed, m_step), m_reading);
    // Comparing first keeps a fade from restarting on every 83 ms tick while the stage holds.
    if (m_caption->text() != text)
        crossFadeText(m_caption, text, decorativeMotion(this, Motion::easeInOut(0.3)));
    // One boop is added per 1.6 s: 5 s of elapsed time gives floor(3.125) = 3. Under reduced
    // motion the count stays at 0.
    m_mascot->setBoops(motionReduced() ? 0 : int(std::floor(elapsed / 1.6)));
}

} // namespace tessaron
