/*
 * Builds the amber band shown when the session loses its broker: a symbol, then a headline and a
 * detail label filled from a LostConnectionSaid of the reason, then a capsule "Try again" button.
 * Clicking the button first clears the session's lost-connection state. It then starts a detached
 * coroutine that lists the topics again. Only if the session still exists afterwards, is still
 * connected and still has the same cut read pending does the coroutine read again from the cut
 * position. The session is held through a QPointer, so both the click handler and the coroutine
 * check it before use.
 */
#include "Tessaron/workspace/LostConnectionBanner.h"
#include "Tessaron/workspace/LostConnectionSaid.h"
#include "VelkinUI/PaintedText.h"
#include "Tessaron/kit/FocusRing.h"
#include "Tessaron/kit/PlainText.h"

#include "Tessaron/state/BrokerSession.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/KitFont.h"
#include "VelkinUI/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tessaron {

using namespace TessaronPalette;

namespace {

// The amber capsule of "Try again".
class CapsuleButton : public QAbstractButton {
public:
    CapsuleButton(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setAccessibleName(title);
        setFont(KitFont::font(11, QFont::DemiBold, FontDesign::rounded));
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        new FocusRing(this);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        // The width is the text's advance plus 22 (11 on each side) and the height is the font's
        // line height plus 12, both rounded up so the capsule never clips its title; a title 60.3
        // wide gives a width of ceil(82.3) = 83.
        return {int(std::ceil(fm.horizontalAdvance(text()) + 22)), int(std::ceil(fm.height() + 12))};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The rectangle is inset by half a pixel so the 1-pixel border lands on whole pixels
        // instead of straddling two.
        const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(withOpacity(amber(), 0.4), 1));
        // The fill deepens from 16 to 26 percent amber while the button is held down.
        p.setBrush(withOpacity(amber(), isDown() ? 0.26 : 0.16));
        // A radius of half the height turns both ends into full semicircles.
        p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        if (FocusRing::shownOn(this))
            FocusRing::draw(p, QRectF(rect()), height() / 2.0);
        p.setPen(amber());
        PaintedText::draw(p, rect(), Qt::AlignCenter, text());
    }
};

// Lists the topics again and, once that answers, reads again the selected topic if its read was
// cut: asked before, the read would only wait out the same time-out.
QCoro::Task<> tryAgain(QPointer<BrokerSession> session)
{
    // The cut position is taken before the listing, because it is compared again after the await
    // to see whether the session moved on in the meantime.
    const std::optional<BrokerSession::Position> cut = session->cutRead();
    auto listing = session->refreshTopics();
    co_await std::move(listing);
    // The coroutine gives up in four cases: the session was destroyed during the listing, no read
    // was cut, the connection was lost again, or a different read is now the cut one.
    if (!session || !cut || session->lostConnection() || session->cutRead() != cut)
        co_return;
    auto reading = session->read(*cut, BrokerSession::messagesPerRead(), false);
    co_await std::move(reading);
}

} // namespace

LostConnectionBanner::LostConnectionBanner(BrokerSession* session, const LocalText& reason, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_headline(PlainText::label(QString(), KitFont::font(12, QFont::DemiBold, FontDesign::rounded), ink(), this))
    , m_detail(PlainText::label(QString(), KitFont::font(10.5), white(0.6), this, true))
    , m_tryAgain(new CapsuleButton(L10n::t("Try again"), this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new SymbolView(QStringLiteral("bolt.horizontal.circle.fill"), 13, amber(), this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_headline);
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    row->addWidget(m_tryAgain, 0, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Both labels are filled through setReason, so the first wording and every later update go
    // through the same LostConnectionSaid mapping.
    setReason(reason);

    connect(m_tryAgain, &QAbstractButton::clicked, this, [this] {
        // The session may have been destroyed while the banner is still on screen; the click then
        // does nothing.
        if (!m_session)
            return;
        m_session->setLostConnection(std::nullopt);
        // Not awaited: the banner is gone at once and comes back if the listing fails again.
        startDetached(tryAgain(m_session));
    });
}

void LostConnectionBanner::setReason(const LocalText& reason)
{
    const LostConnectionSaid said = LostConnectionSaid::of(reason);
    m_headline->setText(said.headline);
    m_detail->setText(said.detail);
}

QString LostConnectionBanner::headlineText() const { return m_headline->text(); }

QString LostConnectionBanner::detailText() const { return m_detail->text(); }

void LostConnectionBanner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The whole band is amber at 10 percent, and a 1-pixel line of amber at 25 percent along the
    // bottom edge sets it apart from what lies below.
    p.fillRect(rect(), withOpacity(amber(), 0.1));
    p.fillRect(QRect(0, height() - 1, width(), 1), withOpacity(amber(), 0.25));
}

} // namespace tessaron
