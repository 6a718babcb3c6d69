/*
 * A modal dialog that edits one broker, with a BrokerFormLogic as the single holder of the typed
 * values. The dialog redraws from that logic in sync, syncTest and syncRefusal whenever the logic
 * emits. The broker comes from the state's broker under edit, or is a new one with a fresh
 * identifier. Test, save and forget go through the logic, and each path checks m_finished or a
 * QPointer afterwards, because the dialog can close while they run. Every way of closing ends in
 * closed, which abandons a running test, closes a pending confirmation and releases the state's
 * broker under edit if it is still this one. A language change rebuilds all widgets, then puts
 * back the scroll position and the focus.
 */
#include "Tessaron/kit/SheetFit.h"
#include "Tessaron/reception/BrokerFormSheet.h"
#include "Tessaron/kit/FocusReturn.h"

#include "Tessaron/reception/ConfirmSheet.h"
#include "Tessaron/kit/PlainText.h"

#include "Tessaron/kit/ControlStyle.h"
#include "Tessaron/kit/LanguageChange.h"
#include "Tessaron/kit/SlamStamp.h"
#include "Tessaron/kit/TessaronBackdrop.h"
#include "Tessaron/kit/PrimaryButtonStyle.h"
#include "Tessaron/kit/ScreenTitle.h"
#include "Tessaron/reception/BrokerFormLogic.h"
#include "Tessaron/reception/FormCard.h"
#include "Tessaron/kit/Spinner.h"
#include "Tessaron/kit/TessaronPalette.h"
#include "Tessaron/kit/ViewMotion.h"
#include "Tessaron/reception/ReceptionWidgets.h"
#include "Tessaron/state/AppState.h"
#include "TessaronCore/async/Detached.h"
#include "TessaronCore/l10n/L10n.h"
#include "VelkinUI/CrossFade.h"
#include "VelkinUI/KitButton.h"
#include "VelkinUI/LogoMark.h"
#include "VelkinUI/PlainButtonStyle.h"
#include "VelkinUI/SymbolView.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tessaron {

using namespace TessaronPalette;

namespace {

// Sets the selection, and replaces the style only when the current style's selected state differs,
// so repeated syncs create no new styles. Mechanism buttons get 8-pixel vertical insets, all
// others 9.
void markChoice(KitButton* button, bool selected, bool mechanism)
{
    button->setSelected(selected);
    auto* style = static_cast<ControlStyle*>(button->buttonStyle());
    if (style->selected() == selected)
        return;
    const QMarginsF insets = mechanism ? QMarginsF(10, 8, 10, 8) : QMarginsF(10, 9, 10, 9);
    button->setButtonStyle(std::make_unique<ControlStyle>(accent(), selected, true, insets));
}

} // namespace

BrokerFormSheet::BrokerFormSheet(AppState* app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    Broker broker;
    bool isNew = true;
    // A broker under edit counts as new unless a saved broker carries the same identifier.
    if (app && app->editing()) {
        broker = *app->editing();
        // Once a saved broker matches, isNew stays false for the rest of the loop.
        for (const Broker& saved : app->brokers())
            isNew = isNew && saved.id != broker.id;
    } else {
        // A new broker gets a fresh identifier and PLAIN, the first of the offered mechanisms.
        broker.id = QUuid::createUuid();
        broker.saslMechanism = QStringLiteral("PLAIN");
    }
    m_model = new BrokerFormLogic(broker, isNew, this);
    // The default chooser: a window-modal open dialog for one existing file that deletes itself
    // when closed. It hands on an absolute path and ignores an empty selection.
    m_chooser = [this](const QString& title, std::function<void(const QString&)> chosen) {
        auto* dialog = new QFileDialog(this, title);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        connect(dialog, &QFileDialog::fileSelected, this, [chosen](const QString& path) {
            if (!path.isEmpty())
                chosen(QFileInfo(path).absoluteFilePath());
        });
        FocusReturn::track(dialog);
        dialog->open();
    };

    setWindowModality(Qt::WindowModal);
    setModal(true);
    // 660 × 740 where the window allows it; on a smaller one the cards scroll between the header
    // and the foot.
    SheetFit::follow(this, QSize(660, 740));
    setAttribute(Qt::WA_TranslucentBackground, false);
    build();
    LanguageChange::onChange(this, [this] { followLanguage(); });

    connect(m_model, &BrokerFormLogic::changed, this, &BrokerFormSheet::sync);
    connect(m_model, &BrokerFormLogic::testChanged, this, &BrokerFormSheet::syncTest);
    connect(m_model, &BrokerFormLogic::refusalChanged, this, &BrokerFormSheet::syncRefusal);
    // Routing finished into closed makes every exit, whether by save, forget, Escape or an outside
    // edit, run the same cleanup.
    connect(this, &QDialog::finished, this, &BrokerFormSheet::closed);
    if (m_app) {
        // Saved or forgotten elsewhere (or another broker put under edit): this form is done.
        connect(m_app, &AppState::editingChanged, this, [this] {
            // Ignored while hidden or once closing has begun, so done runs at most once from here.
            if (!isVisible() || m_finished)
                return;
            if (!m_app->editing() || m_app->editing()->id != m_model->original().id)
                done(QDialog::Accepted);
        });
        // A session opening or closing elsewhere can make the open-tab note appear or disappear.
        connect(m_app, &AppState::sessionsChanged, this, &BrokerFormSheet::syncOpenTabNote);
    }
    // The first sync has no shown mode yet, so the sections appear without fading.
    sync();
    syncTest();
    syncRefusal();
}

BrokerFormSheet::~BrokerFormSheet()
{
    // The body's scroll bar and the card go with the dialog's children, after this: nothing they say
    // on the way reaches the form.
    if (m_scroll)
        m_scroll->verticalScrollBar()->disconnect(this);
    // With no knock card, followOutcome returns at once while the children are torn down.
    m_knockCard = nullptr;
}

// An empty function is ignored and the dialog-based chooser stays in place.
void BrokerFormSheet::setFileChooser(FileChooser chooser)
{
    if (chooser)
        m_chooser = std::move(chooser);
}

QWidget* BrokerFormSheet::registryCard() const { return m_whatCard; }

ConfirmSheet* BrokerFormSheet::confirmation() const { return m_confirmation; }

void BrokerFormSheet::followLanguage()
{
    // The scroll value is recorded now, because the rebuild makes a new scroll area.
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const QList<QLineEdit*> before = m_scroll->widget()->findChildren<QLineEdit*>();
    // The focus is remembered by position among the body's line edits, since the rebuilt ones are
    // new objects. It is -1 when the focus is not in one of them. Restoring it relies on build
    // creating the edits in the same order.
    const qsizetype focused = before.indexOf(qobject_cast<QLineEdit*>(focusWidget()));
    // Nothing follows the old card while it goes.
    m_knockCard = nullptr;
    // Every widget in the layout goes, then the layout itself, so build can install a fresh one.
    QLayout* old = layout();
    while (QLayoutItem* item = old->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    delete old;
    // The lists and the stamp went with the old widgets.
    m_kindButtons.clear();
    m_securityButtons.clear();
    m_mechanismButtons.clear();
    m_stamp = nullptr;
    build();
    sync();
    syncTest();
    syncRefusal();
    // Widgets put into a shown dialog only show at the next turn of the event loop; these show now,
    // so the scroll position and the focus can be given back at once.
    for (int i = 0; i < layout()->count(); ++i) {
        if (QWidget* part = layout()->itemAt(i)->widget())
            part->show();
    }
    m_scroll->widget()->show();
    // Activating the layout and sizing the body first gives the scroll bar its real range. Without
    // that, the saved value would be clamped to the empty range and lost.
    layout()->activate();
    m_scroll->widget()->adjustSize();
    m_scroll->verticalScrollBar()->setValue(scrolled);
    const QList<QLineEdit*> after = m_scroll->widget()->findChildren<QLineEdit*>();
    if (focused >= 0 && focused < after.size())
        after.at(focused)->setFocus();
}

// TLS: the certificate authority and the client certificate.
// SASL: the mechanism (not on RabbitMQ), the user and the password.
void BrokerFormSheet::sync()
{
    // Every widget state is recomputed from the logic on each call, so one call covers any field
    // that changed.
    const BrokerFormLogic& m = *m_model;
    // Sections that a change of kind or security brings in or takes away fade over 0.2 s.
    const std::pair mode{m.kind(), m.security()};
    // Example: switching Kafka to RabbitMQ fades the sections, while typing a name keeps the same
    // mode pair and switches nothing with motion.
    const Motion motion =
        m_shownMode && *m_shownMode != mode ? decorativeMotion(this, Motion::easeInOut(0.2)) : Motion::none();
    m_shownMode = mode;
    const auto reveal = [&motion](QWidget* section, bool shown) { fadeVisible(section, shown, motion); };
    // Index 0 is the Kafka button and index 1 the RabbitMQ button.
    markChoice(m_kindButtons[0], m.kind() == BrokerKind::kafka, false);
    markChoice(m_kindButtons[1], m.kind() == BrokerKind::rabbitmq, false);
    // This order must match the order of the security buttons; index 2 and 3 are renamed further
    // down.
    const QList<BrokerSecurity> modes{BrokerSecurity::plaintext, BrokerSecurity::ssl, BrokerSecurity::saslPlaintext,
                                      BrokerSecurity::saslSSL};
    for (qsizetype i = 0; i < modes.size(); ++i)
        markChoice(m_securityButtons[i], m.security() == modes[i], false);
    // Pairs each mechanism button with the string at the same index in mechanisms.
    for (qsizetype i = 0; i < m_mechanismButtons.size(); ++i)
        markChoice(m_mechanismButtons[i], m.mechanism() == BrokerFormLogic::mechanisms()[i], true);

    // The same field holds the management address for RabbitMQ and the bootstrap list for Kafka;
    // only the label, placeholder and hint change.
    if (m.isRabbit()) {
        m_address->setLabel(L10n::t("Management API"));
        m_address->setPlaceholder(QStringLiteral("localhost:15672"));
        m_address->setHint(L10n::t("The management port — 15672 by default, not AMQP's 5672 — and the plugin has to "
                                   "be on."));
    } else {
        m_address->setLabel(L10n::t("Bootstrap servers"));
        m_address->setPlaceholder(QStringLiteral("localhost:9092"));
        m_address->setHint(L10n::t("host:port, comma-separated for more than one"));
    }
    reveal(m_vhost, m.showsVirtualHost());

    // Plaintext is the only mode drawn in amber with a warning icon; every other mode gets the
    // accent tint and a lock.
    const bool plaintext = m.security() == BrokerSecurity::plaintext;
    m_howCard->setCardTint(plaintext ? amber() : accent());
    m_securityIcon->setName(plaintext ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("lock.fill"));
    m_securityIcon->setColor(plaintext ? amber() : jade());
    m_securitySentence->setText(m.securitySentence());

    reveal(m_tls, m.showsTLS());
    // The button that returns to the system trust store appears only once a CA file has been
    // chosen.
    m_useSystem->setVisible(!m.usesSystemTrust());
    m_caChoose->setText(m.usesSystemTrust() ? L10n::t("Choose a PEM…") : L10n::t("Change…"));
    m_caIcon->setName(m.usesSystemTrust() ? QStringLiteral("checkmark.seal.fill")
                                          : QStringLiteral("doc.badge.ellipsis"));
    m_caIcon->setColor(m.usesSystemTrust() ? jade() : accent());
    m_caText->setFont(m.usesSystemTrust() ? KitFont::font(10.5)
                                          : KitFont::font(10.5, QFont::Normal, FontDesign::monospaced));
    m_caText->setText(m.usesSystemTrust() ? L10n::t("This computer's trust store — right for a managed cluster.")
                                          : QFileInfo(m.caPath()).fileName());
    m_caText->setToolTip(PlainText::toolTip(m.caPath()));
    m_clientClear->setVisible(m.showsClientClear());
    // An empty path shows the faint hint with no tooltip; a chosen path shows its file name in
    // monospace with the full path as tooltip. updateGeometry follows because the button text
    // changes width.
    const auto syncFile = [](ElidedLabel* text, KitButton* button, const QString& path, const QString& hint) {
        if (path.isEmpty()) {
            text->setFont(KitFont::font(10.5));
            text->setColor(withOpacity(muted(), 0.7));
            text->setText(hint);
            text->setToolTip(QString());
        } else {
            text->setFont(KitFont::font(10.5, QFont::Normal, FontDesign::monospaced));
            text->setColor(withOpacity(ink(), 0.8));
            text->setText(QFileInfo(path).fileName());
            text->setToolTip(PlainText::toolTip(path));
        }
        button->setText(path.isEmpty() ? L10n::t("Choose…") : L10n::t("Change…"));
        button->updateGeometry();
    };
    syncFile(m_certText, m_certChoose, m.clientCertPath(), L10n::t("Only if the broker demands one"));
    syncFile(m_keyText, m_keyChoose, m.clientKeyPath(), L10n::t("The key for that certificate"));
    // The warning shows when exactly one of the certificate and key paths is set.
    m_bothOrNeither->setVisible(m.showsBothOrNeither());
    m_passphrase->setVisible(m.showsKeyPassphrase());
    // For a saved broker a blank passphrase means the one already stored is kept.
    m_passphrase->setHint(m.isNew() ? L10n::t("Goes to your keyring, never to a file.")
                                    : L10n::t("Blank keeps the one already in your keyring."));

    reveal(m_credentials, m.showsCredentials());
    // RabbitMQ's management API takes the user and password as HTTP's basic sign-in, no SASL.
    m_securityButtons[2]->setText(m.isRabbit() ? L10n::t("Password") : QStringLiteral("SASL"));
    m_securityButtons[3]->setText(m.isRabbit() ? L10n::t("Password + TLS") : QStringLiteral("SASL + TLS"));
    // The guest warning takes precedence; otherwise the hint depends on whether the broker was
    // ever saved.
    m_password->setHint(m.signsInWithGuestPassword()
                            ? L10n::t("Left blank, I sign in with the password \"guest\": RabbitMQ takes no empty "
                                      "password.")
                            : m.isNew() ? L10n::t("Goes to your keyring, never to a file.")
                                        : L10n::t("Blank keeps the one already in your keyring."));
    reveal(m_mechanismBlock, m.showsMechanism());

    reveal(m_whatCard, m.showsRegistryCard());
    m_registryIcon->setName(m.registryNamed() ? QStringLiteral("doc.text.magnifyingglass")
                                              : QStringLiteral("doc.questionmark"));
    m_registryIcon->setColor(m.registryNamed() ? mint() : muted());
    m_registrySentence->setText(
        m.registryNamed()
            ? L10n::t(
                "Avro messages are decoded with the schema they name, then read like JSON — drift, search and the "
                "whole case file included.")
            : L10n::t("Avro messages stay as bytes without a Schema Registry. Tessaron will still read them — he'll "
                      "just file them as something he can't see into."));
    m_registryLogin->setVisible(m.showsRegistryLogin());
    // Without a registry user the password waits, drawn faint.
    m_registryPassword->setEnabled(m.registryPasswordEnabled());
    // Removing the effect also deletes it. While the field stays disabled, the existing faint
    // effect is reused, not stacked.
    if (m.registryPasswordEnabled()) {
        m_registryPassword->setGraphicsEffect(nullptr);
    } else if (!m_registryPassword->graphicsEffect()) {
        auto* faint = new QGraphicsOpacityEffect(m_registryPassword);
        faint->setOpacity(0.45);
        m_registryPassword->setGraphicsEffect(faint);
    }

    // The test button's enabled state also depends on canSave, which is why syncTest runs here
    // too.
    m_save->setEnabled(m.canSave());
    syncTest();
    syncOpenTabNote();
}

// The text is set on every call so it follows a language change. Without a state the note stays
// hidden.
void BrokerFormSheet::syncOpenTabNote()
{
    m_openTabNote->setText(L10n::t("Its open tab keeps its earlier settings until you close it and open it again."));
    m_openTabNote->setVisible(m_app && m_model->openTabKeepsEarlier(*m_app));
}

// A new content widget is built on each call and handed to the button, which shows either the
// spinner with "Knocking…" or the label with the bolt.
void BrokerFormSheet::syncTest()
{
    const BrokerFormLogic& m = *m_model;
    const bool testing = m.testing();
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(9);
    const QColor ground = canvas();
    if (testing)
        row->addWidget(new Spinner(12, ground, SpinnerLook::spokes, content));
    row->addWidget(reception::label(testing ? L10n::t("Knocking…") : L10n::t("Test connection"),
                                    KitFont::font(12, QFont::Bold, FontDesign::rounded), ground, content));
    if (!testing)
        row->addWidget(new SymbolView(QStringLiteral("bolt.horizontal"), 12, ground, content));
    m_test->setContent(content);
    m_test->setAccessibleName(testing ? L10n::t("Knocking…") : L10n::t("Test connection"));
    // Disabled while it knocks, the button passes its focus on; it takes it back with the answer,
    // so the answer stays in view and another knock is a key away, unless the person has moved the
    // focus meanwhile.
    const bool hadFocus = testing && m_test->hasFocus();
    m_test->setEnabled(m.canSave() && !testing);
    if (hadFocus) {
        // Records where the focus went after the button was disabled.
        m_focusPassedTo = focusWidget();
    } else if (!testing && m_focusPassedTo) {
        // Focus comes back only if it still sits where it was passed and the button is enabled
        // again; either way the record is dropped.
        if (focusWidget() == m_focusPassedTo && m_test->isEnabled())
            m_test->setFocus(Qt::OtherFocusReason);
        m_focusPassedTo = nullptr;
    }
    m_test->setBusy(testing);

    const std::optional<AppState::TestResult>& result = m.testResult();
    // Without a result the stamp is removed. The strike count is recorded so a later result is
    // judged against it.
    if (!result) {
        delete m_stamp;
        m_stamp = nullptr;
        m_shownStrikes = m.stampStrikes();
        m_testLine->setFont(KitFont::font(10.5));
        reception::setTextColor(m_testLine, muted());
        m_testLine->setText(L10n::t("Nothing is read in this step. He only checks that somebody is home."));
        m_testReason->hide();
        return;
    }
    // A new answer is brought into view once its texts are in place.
    bool fresh = false;
    // A stamp is made when the strike count moved or when none exists, such as after a rebuild for
    // another language.
    if (m.stampStrikes() != m_shownStrikes || !m_stamp) {
        // Every finished test slams the stamp again, even with the same answer; a stamp drawn
        // again for another language lies where it landed.
        const bool slam = m.stampStrikes() != m_shownStrikes;
        delete m_stamp;
        // A child of the card itself, so its tilted edges are not clipped by the row.
        const QString word = result->isAnswered() ? QStringLiteral("ANSWERED")
            : result->isRefused()                 ? QStringLiteral("REFUSED")
                                                  : QStringLiteral("NO ANSWER");
        m_stamp = new SlamStamp(word, result->isAnswered() ? jade() : amber(), slam ? 0 : m.stampStrikes(),
                                m_test->parentWidget());
        // Placed at position 1 of the knock row.
        m_knockRow->insertWidget(1, m_stamp);
        m_stamp->setTrigger(m.stampStrikes());
        m_shownStrikes = m.stampStrikes();
        fresh = slam;
    }
    m_testLine->setFont(KitFont::font(11, QFont::Medium, FontDesign::rounded));
    if (result->isAnswered()) {
        reception::setTextColor(m_testLine, jade());
        m_testLine->setText(m.answeredSentence());
        m_testReason->hide();
    } else {
        reception::setTextColor(m_testLine, amber());
        m_testLine->setText(result->isRefused() ? L10n::t("Somebody's home, but they won't let you in.")
                                                : L10n::t("Nobody answered. No dramatic conclusions."));
        m_testReason->setText(result->reason());
        m_testReason->show();
    }
    // Only a fresh slam scrolls the outcome into view; a redraw after a language change does not.
    if (fresh)
        revealOutcome();
}

// Sets the flag that lets later moves and resizes of the knock card keep it in view.
void BrokerFormSheet::revealOutcome()
{
    m_outcomeRevealed = true;
    // The stamp and the sentences just changed: let every pending layout run first, so the card has
    // its new place and height before the scroll is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Keeps 16 pixels of vertical margin around the card.
    m_scroll->ensureWidgetVisible(m_knockCard, 0, 16);
}

// The view follows the card only while the focus is nowhere or inside the card, so it does not
// scroll away from someone typing in another field.
void BrokerFormSheet::followOutcome()
{
    if (!m_outcomeRevealed || !m_knockCard)
        return;
    const QWidget* focus = focusWidget();
    if (!focus || focus == m_knockCard || m_knockCard->isAncestorOf(focus))
        m_scroll->ensureWidgetVisible(m_knockCard, 0, 16);
}

// Moves and resizes of the knock card call followOutcome; every event still goes on to QDialog.
bool BrokerFormSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_knockCard && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        followOutcome();
    return QDialog::eventFilter(watched, event);
}

// The label shows the refusal text and hides when there is none.
void BrokerFormSheet::syncRefusal()
{
    const std::optional<QString>& refusal = m_model->refusal();
    m_refusal->setText(refusal.value_or(QString()));
    m_refusal->setVisible(refusal.has_value());
}

// Wraps the callback so that a path arriving after the form closed or was deleted, or an empty
// path, is dropped.
void BrokerFormSheet::choose(const QString& title, std::function<void(const QString&)> chosen)
{
    QPointer<BrokerFormSheet> self(this);
    m_chooser(title, [self, chosen](const QString& path) {
        // The form may have closed while the chooser was open.
        if (self && !self->m_finished && !path.isEmpty())
            chosen(path);
    });
}

// The test runs detached; the logic's generation check covers the form closing while it runs.
void BrokerFormSheet::runTest()
{
    if (m_app)
        startDetached(m_model->runTest(m_app));
}

// m_saving blocks a second save while one is still awaiting, for example when Return is pressed
// twice.
void BrokerFormSheet::save()
{
    if (!m_app || !m_model->canSave() || m_finished || m_saving)
        return;
    m_saving = true;
    startDetached(saveAndClose());
}

// The QPointer guards the dialog itself, since a successful save can delete it before the await
// returns.
QCoro::Task<> BrokerFormSheet::saveAndClose()
{
    QPointer<BrokerFormSheet> self(this);
    auto saving = m_model->save(m_app);
    const bool saved = co_await std::move(saving);
    if (!self)
        co_return;
    // The flag is cleared on failure too, so another save can be tried after a refusal.
    m_saving = false;
    // The editingChanged handler may already have finished the dialog; done is called only if it
    // has not.
    if (saved && !m_finished)
        done(QDialog::Accepted);
}

// Nothing happens for an unsaved broker, while a confirmation is open, or after closing.
void BrokerFormSheet::confirmForget()
{
    if (m_model->isNew() || m_confirmation || m_finished)
        return;
    // Named by its saved name, whatever the name field says now.
    const QString title = L10n::t("Forget \"%@\"?", L10n::isolated(m_model->original().name));
    auto* box = new ConfirmSheet(title,
                                 L10n::t("The broker is forgotten and its password leaves your keyring. Nothing on the "
                                         "broker itself is touched."),
                                 L10n::t("Forget it"), this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Return does not forget: only the button itself does; Escape cancels.
    connect(box, &ConfirmSheet::confirmed, this, [this] {
        if (!m_app || m_finished)
            return;
        // Forgetting can clear the broker under edit and close this dialog, so it is checked
        // before done.
        QPointer<BrokerFormSheet> self(this);
        const bool forgotten = m_model->forget(*m_app);
        if (self && forgotten && !m_finished)
            done(QDialog::Accepted);
    });
    m_confirmation = box;
    FocusReturn::track(box);
    box->open();
}

// Return is claimed even when saving is disabled, so QDialog's default-button handling never sees
// it.
void BrokerFormSheet::keyPressEvent(QKeyEvent* event)
{
    // Return is the save button's shortcut, from anywhere in the form; nothing else answers to it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~(Qt::KeypadModifier))) {
        event->accept();
        if (m_save->isEnabled())
            save();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Draws the backdrop over the whole dialog in the accent colour.
void BrokerFormSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    TessaronBackdrop::paintBackdrop(painter, QRectF(rect()), accent(), false);
}

// m_finished makes this run once; every guarded action afterwards returns without effect.
void BrokerFormSheet::closed()
{
    if (m_finished)
        return;
    m_finished = true;
    // A test still running answers into nothing.
    m_model->abandonTest();
    if (m_confirmation)
        m_confirmation->close();
    // The broker under edit is released only while it is still this one, so another broker already
    // put under edit is left in place.
    if (m_app && m_app->editing() && m_app->editing()->id == m_model->original().id)
        m_app->setEditing(std::nullopt);
}

} // namespace tessaron
