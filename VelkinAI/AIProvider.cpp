/*
 * Finds AI command-line tools through ShellRunner::resolve and runs one with a prompt. The work
 * happens in the coroutines in the unnamed namespace, and the AIProvider members only forward to
 * them. A run with no tool given first goes through resolveChoice, which tries the stored choice
 * and falls back to detectFirst. It then goes through runTool, which resolves the binary again,
 * runs it under the given Limits and turns a failure into an AIError. The default limits are one
 * process-wide value guarded by a mutex; each provider copies them when it is built, so
 * setDefaultLimits affects only providers built afterwards.
 */
#include "VelkinAI/AIProvider.h"

#include "TessaronCore/l10n/L10n.h"
#include "VelkinAI/AIError.h"
#include "VelkinAI/AIToolRunner.h"
#include "VelkinInfra/process/ShellRunner.h"

#include <QMutex>

namespace tessaron {

namespace {

// Guards sharedLimits so reads and writes from different threads cannot interleave; sharedLimits
// starts at the Limits member defaults.
QMutex limitsMutex;
AIProvider::Limits sharedLimits;

// The coroutines below take everything by value: an AIProvider is a small value that may be gone
// before the lookups and the run finish.
QCoro::Task<std::optional<AICLI>> detectFirst()
{
    // Lookups run one after another in allCases() order and stop at the first hit, so an earlier
    // case wins even when later ones are also installed.
    for (AICLI cli : AICLI::allCases()) {
        const std::optional<QString> path = co_await ShellRunner::resolve(cli.binary());
        if (path)
            co_return cli;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<AICLI>> resolveChoice(std::optional<QString> choice)
{
    // A choice that fromRawValue maps to no tool, or a tool whose binary is not found, falls
    // through to detectFirst.
    const std::optional<AICLI> chosen = choice ? AICLI::fromRawValue(*choice) : std::nullopt;
    if (chosen) {
        const std::optional<QString> path = co_await ShellRunner::resolve(chosen->binary());
        if (path)
            co_return chosen;
    }
    co_return co_await detectFirst();
}

QCoro::Task<QString> runTool(QString prompt, AICLI cli, AIProvider::Limits limits)
{
    // Checked before any lookup, so an empty or whitespace-only prompt fails at once without
    // searching for the tool.
    if (prompt.trimmed().isEmpty())
        throw AIError::makeEmptyInput();
    // Resolved again even after resolveChoice found it, because run(prompt, cli) comes here
    // directly with a caller's tool.
    const std::optional<QString> path = co_await ShellRunner::resolve(cli.binary());
    if (!path)
        throw AIError::makeNotFound(cli);
    const QStringList arguments = cli.arguments(prompt);
    const AIToolRunner::Output output =
        co_await AIToolRunner::run(*path, arguments, limits.runMs, limits.maxOutputBytes);
    // On success the trimmed standard output is the result; otherwise the trimmed standard error
    // becomes the message, or, when that is blank, a localized text built from the exit code.
    if (output.ok())
        co_return output.standardOutput.trimmed();
    const QString error = output.standardError.trimmed();
    throw AIError::makeFailed(error.isEmpty() ? L10n::t("Exited with code %d", output.exitCode) : error);
}

QCoro::Task<QString> resolveAndRun(QString prompt, std::optional<QString> choice, AIProvider::Limits limits)
{
    const std::optional<AICLI> cli = co_await resolveChoice(choice);
    // No installed tool at all, whether chosen or detected, is reported as noProvider rather than
    // as a particular tool not found.
    if (!cli)
        throw AIError::makeNoProvider();
    co_return co_await runTool(prompt, *cli, limits);
}

QCoro::Task<QMap<AICLI, QString>> detectAll()
{
    // Every case is looked up, so the map holds each installed tool with the path resolve returned
    // for it.
    QMap<AICLI, QString> found;
    for (AICLI cli : AICLI::allCases()) {
        const std::optional<QString> path = co_await ShellRunner::resolve(cli.binary());
        if (path)
            found.insert(cli, *path);
    }
    co_return found;
}

} // namespace

AIProvider::Limits AIProvider::defaultLimits()
{
    QMutexLocker lock(&limitsMutex);
    return sharedLimits;
}

void AIProvider::setDefaultLimits(const Limits& limits)
{
    QMutexLocker lock(&limitsMutex);
    sharedLimits = limits;
}

QCoro::Task<QMap<AICLI, QString>> AIProvider::detect() const { return detectAll(); }

QCoro::Task<std::optional<AICLI>> AIProvider::detectBackend() const { return detectFirst(); }

QCoro::Task<std::optional<AICLI>> AIProvider::resolveBackend() const
{
    // The choice is read now; only the lookups are awaited. Anything but a tool's raw value
    // (including "auto") means automatic detection.
    std::optional<QString> choice;
    // Without a preference store the choice stays empty, which resolveChoice treats as automatic
    // detection; with one, autoValue is the fallback for a missing key.
    if (m_prefs)
        choice = m_prefs->stringFor(backendPrefKey, autoValue);
    return resolveChoice(choice);
}

QCoro::Task<std::optional<AICLI>> AIProvider::resolveBackend(const QString& choice) { return resolveChoice(choice); }

QCoro::Task<QString> AIProvider::run(QString prompt, AICLI cli) const
{
    // Uses the limits this provider copied when it was built, not the current shared defaults.
    return runTool(std::move(prompt), cli, m_limits);
}

QCoro::Task<QString> AIProvider::run(QString prompt) const
{
    std::optional<QString> choice;
    if (m_prefs)
        choice = m_prefs->stringFor(backendPrefKey, autoValue);
    // The preference is read before the task starts, so the task carries the choice and limits by
    // value and does not need this provider to stay alive.
    return resolveAndRun(std::move(prompt), choice, m_limits);
}

} // namespace tessaron
