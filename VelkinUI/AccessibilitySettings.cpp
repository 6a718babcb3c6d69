/*
 * Keeps the application's three accessibility flags in one lazily built object. The environment,
 * read once at construction, and any setter call pin a flag. refreshFromDesktop then runs a
 * `gsettings` process for each unpinned desktop key, and its answer updates only flags still
 * unpinned when it arrives. Each real change emits `changed`, and `motionReduced` follows when
 * motion reduction turns on.
 */
#include "VelkinUI/AccessibilitySettings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace tessaron {

namespace {

// Indexes into m_pinned and the `which` argument; transparency has no desktop key read here, so
// only the environment or its setter set it.
enum { motion = 0, transparency = 1, contrast = 2 };

std::optional<bool> fromEnvironment(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    const QByteArray v = qgetenv(name).trimmed().toLower();
    // Any other set value, such as "0" or an empty string, gives false and still pins the flag.
    return v == "1" || v == "true" || v == "yes" || v == "on";
}

} // namespace

AccessibilitySettings& AccessibilitySettings::instance()
{
    static auto* settings = new AccessibilitySettings();
    return *settings;
}

AccessibilitySettings::AccessibilitySettings()
{
    const char* names[3] = {"TESSARON_REDUCE_MOTION", "TESSARON_REDUCE_TRANSPARENCY", "TESSARON_INCREASE_CONTRAST"};
    bool* values[3] = {&m_reduceMotion, &m_reduceTransparency, &m_increaseContrast};
    for (int i = 0; i < 3; ++i) {
        if (auto v = fromEnvironment(names[i])) {
            *values[i] = *v;
            m_pinned[i] = true;
        }
    }
}

void AccessibilitySettings::setReduceMotion(bool on)
{
    // Pinned even when the value is unchanged, so a later desktop answer cannot override an
    // explicit choice.
    m_pinned[motion] = true;
    if (on == m_reduceMotion)
        return;
    m_reduceMotion = on;
    emit changed();
    if (on)
        emit motionReduced();
}

void AccessibilitySettings::setReduceTransparency(bool on)
{
    m_pinned[transparency] = true;
    if (on == m_reduceTransparency)
        return;
    m_reduceTransparency = on;
    emit changed();
}

void AccessibilitySettings::setIncreaseContrast(bool on)
{
    m_pinned[contrast] = true;
    if (on == m_increaseContrast)
        return;
    m_increaseContrast = on;
    emit changed();
}

void AccessibilitySettings::refreshFromDesktop()
{
    // Without an application object or `gsettings` on the path, the flags keep their current
    // values.
    if (!QCoreApplication::instance() || QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty())
        return;
    readGnomeKey(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), motion);
    readGnomeKey(QStringLiteral("org.gnome.desktop.a11y.interface"), QStringLiteral("high-contrast"), contrast);
}

void AccessibilitySettings::readGnomeKey(const QString& schema, const QString& key, int which)
{
    if (m_pinned[which])
        return;
    auto* process = new QProcess(this);
    connect(process, &QProcess::finished, this, [this, process, which](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // The pin is checked again because a setter may have run while the process was still out.
        if (status != QProcess::NormalExit || code != 0 || m_pinned[which])
            return;
        const QByteArray out = process->readAllStandardOutput().trimmed();
        // Any other output, such as an error text, leaves the flag untouched.
        if (out != "true" && out != "false")
            return;
        const bool value = out == "true";
        bool& field = which == motion ? m_reduceMotion : which == contrast ? m_increaseContrast : m_reduceTransparency;
        // GNOME says whether animations are enabled; we keep whether motion is reduced.
        const bool reduced = which == motion ? !value : value;
        if (field != reduced) {
            field = reduced;
            emit changed();
            if (which == motion && reduced)
                emit motionReduced();
        }
    });
    // A process that fails to start never emits finished, so it is deleted here instead.
    connect(process, &QProcess::errorOccurred, process, &QObject::deleteLater);
    process->start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
}

} // namespace tessaron
