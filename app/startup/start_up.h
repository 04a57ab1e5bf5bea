// Start-up decisions of Talvora that read only the environment, the program's folder and the
// screen: where the external nesting engine lies, whether the run is a test run, how large the
// window first is and whether it opens maximized. Pure functions over their arguments (the
// caller passes the process environment and the screen), so each rule is tested from a table.
//
// Sizes are logical pixels. GUI thread, before and right after the window is built.
#pragma once

#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace app {

struct StartupOptions;

// The file name of the engine beside the program.
inline constexpr char kEngineFileName[] = "talvora-motor";

// The engine path handed to the nesting dispatcher, in native separators, or empty when the
// external engine is not used: talvora-motor in programDir, replaced by ZQ_MOTOR whenever that
// variable is set (even empty); "0" or a path where nothing exists gives empty.
QString enginePathFor(const QString& programDir, const QProcessEnvironment& env);

// enginePathFor the running program, handed to core::nest::setEnginePath when not empty.
// Returns the path used (empty: the internal engine only).
QString useEngineBesideProgram(const QString& programDir, const QProcessEnvironment& env);

// A test run: some variable's name begins with "ZQ_TEST_" (compared with case).
bool isTestRun(const QProcessEnvironment& env);

// The first size of the window on a screen whose available area (screen minus task bars) is
// `available`: the smaller of 90 % (value x 9 / 10, truncated) and 1440 x 900 on each axis;
// 1440 x 900 without a screen.
QSize initialWindowSize(const std::optional<QRect>& available);

// Whether the window opens maximized: always with ZQ_TEST_TELA set; otherwise not for a
// benchmark, a screenshot or a test run, and maximized in every other case.
bool opensMaximized(const StartupOptions& options, const QProcessEnvironment& env);

// Whether the run listens for other instances: not for a benchmark or a screenshot.
bool listensForInstances(const StartupOptions& options);

// Whether a window can be shown: DISPLAY or WAYLAND_DISPLAY is set and not empty, or
// QT_QPA_PLATFORM names a platform (offscreen, say).
bool hasDisplay(const QProcessEnvironment& env);
// The one line printed when there is none.
QString noDisplayMessage();

} // namespace app
