// The window's clock of nesting runs (talvora-window-bench --clock): a pattern file imported
// into the window's marker as "Importar…" does (a grade of garments per size), then, for each
// engine, a whole run pressed as "Encaixar automaticamente" with the live view shown and a run
// stopped part way, on the real window. Per run it prints:
//  - the main thread's longest stall while the run prepares (from the press to the first
//    complete layout shown, or to the run's end when there is none) and over the whole run:
//    the longest time between two beats of a 5 ms timer, the press itself included;
//  - the wall time from the press to the result applied or rejected, against the budget;
//  - for the stopped run, the time from "Parar" to the result, and the status line after it;
//  - how the run ended: the status line, or the text of the message box it showed.
// Milliseconds and seconds. GUI thread only; the window must be shown on an X display.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <string>

class MainWindow;

namespace window_clock {

struct Options
{
    QStringList import;               // the pattern files
    std::map<std::string, int> grade; // garments per size
    double width = 1500;              // fabric width, mm
    double budget = 10;               // seconds
    double stopAfter = -1;            // seconds after the press; -1: half the budget
    QStringList engines{"interno", "motor"};
    QString motor;    // talvora-motor's path
    QString pictures; // a folder for pictures of the window after each run and of its boxes
};

// Reads `--clock` options (from argument 2 on): --import FILE --grade LIST [--width MM]
// [--budget S] [--stop-after S] [--engines interno,motor] [--pictures DIR]. False with a
// message on a bad one.
bool parse(const QStringList& args, Options& options, QString& error);

// Imports the pieces into the window's current marker and runs the clock; 0 when every run
// ended, else 1.
int run(MainWindow& window, const Options& options);

} // namespace window_clock
