// How the self tests report and end: one check line per check ("OK  " or "FALHA", a blank, the
// text), summaries "<TAG>: N falha(s)", measurement lines in printf formats with a point as the
// decimal separator, and the end of the run with exit code 1 when a check failed, else 0.
// Also the wait of the self tests: a local event loop, never a sleep of the thread.
//
// A test that goes on in timer steps or nesting callbacks keeps its failure count in a
// Failures (a shared int) that every step holds a copy of.
//
// Standard output is the report; every line is written with printf so that the lines of the
// tests and of the program come out in the order they were printed. GUI thread only.
#pragma once

#include <QString>

#include <memory>

namespace harness {

// The failure count of one test, shared by all its steps.
using Failures = std::shared_ptr<int>;
inline Failures newFailures(int start = 0)
{
    return std::make_shared<int>(start);
}

// The check line: "OK   text" or "FALHA text", and a line feed.
QString checkLine(bool ok, const QString& text);

// Counts a failure when !ok, prints the check line in the local 8-bit encoding and flushes.
void reportCheck(int& failures, bool ok, const QString& text);
// Prints the check line in UTF-8, then counts a failure when !ok; does not flush.
void check(int& failures, bool ok, const QString& text);
// The cloud test's variant: "  ok " or "FALHA", a blank, the text; counts; does not flush.
void reportCheckQuiet(int& failures, bool ok, const QString& text);

// One report line: the text in UTF-8 and a line feed, flushed.
void printLine(const QString& text);
// The same without the flush.
void printLineQuiet(const QString& text);

// Runs every queued event, paint and timer of the program for `ms` milliseconds in a local
// event loop.
void waitEvents(int ms);

// "<tag>: N falha(s)", flushed, then the event loop ends with 1 when failures > 0, else 0.
void finishChecks(const QString& tag, int failures);
// The end of a report-only test: standard output flushed, the event loop ends with `code`.
void finishReport(int code = 0);

} // namespace harness
