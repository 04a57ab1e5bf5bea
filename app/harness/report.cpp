/*
 * Writes the lines of a self test to standard output through stdio, counts failures in an integer
 * the caller owns and ends the event loop with the verdict. The variants differ in encoding and in
 * whether they flush, so pick one by both.
 */
#include "app/harness/report.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace harness {

QString checkLine(bool ok, const QString& text)
{
    return (ok ? QStringLiteral("OK  ") : QStringLiteral("FALHA")) + QLatin1Char(' ') + text +
           QLatin1Char('\n');
}

void reportCheck(int& failures, bool ok, const QString& text)
{
    if (!ok)
        ++failures;
    std::fputs(checkLine(ok, text).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void check(int& failures, bool ok, const QString& text)
{
    std::fputs(checkLine(ok, text).toUtf8().constData(), stdout);
    if (!ok)
        ++failures;
}

void reportCheckQuiet(int& failures, bool ok, const QString& text)
{
    const QString line = (ok ? QStringLiteral("  ok ") : QStringLiteral("FALHA")) +
                         QLatin1Char(' ') + text + QLatin1Char('\n');
    std::fputs(line.toLocal8Bit().constData(), stdout);
    if (!ok)
        ++failures;
}

void printLineQuiet(const QString& text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

void printLine(const QString& text)
{
    printLineQuiet(text);
    std::fflush(stdout);
}

void waitEvents(int ms)
{
    // Program code runs during this wait, so objects the caller holds may change or be deleted
    // meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void finishChecks(const QString& tag, int failures)
{
    printLine(QStringLiteral("%1: %2 falha(s)").arg(tag).arg(failures));
    // Any count becomes 1, since Unix keeps only the low eight bits of an exit status and 256
    // would read as 0. The call returns, so statements after it still run.
    QCoreApplication::exit(failures != 0 ? 1 : 0);
}

void finishReport(int code)
{
    std::fflush(stdout);
    QCoreApplication::exit(code);
}

} // namespace harness
