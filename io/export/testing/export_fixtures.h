// Small fixtures of the writer tests: pieces placed at exact marker positions, and the
// programs outside this project that check what the writers produce (hp2xx renders every plot,
// ezdxf loads every DXF file).
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TALVORA_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVORA_LEAK_CHECKS 1
#endif
#endif
#if TALVORA_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

#include "core/geometry/vec2.h"
#include "marker/piece/marker_piece.h"

namespace export_testing {

// While it lives, allocations are not reported as leaks (a no-op without the sanitizer).
struct LeaksIgnored
{
#if TALVORA_LEAK_CHECKS
    LeaksIgnored()
    {
        __lsan_disable();
    }
    ~LeaksIgnored()
    {
        __lsan_enable();
    }
#else
    LeaksIgnored() {} // user-provided, so that an otherwise unused guard draws no warning
#endif
};

// A piece of own contour `contour` placed by `state` (turned, mirrored, moved). `prepared`
// also computes the label anchor, the grain arrow and the tall flag.
inline MarkerPiece moved(std::vector<core::Vec2> contour, PieceState state, std::string piece,
                         std::string size = "", std::string model = "", bool prepared = true)
{
    MarkerPiece p;
    p.piece = std::move(piece);
    p.size = std::move(size);
    p.model = std::move(model);
    p.copy = p.copies = 1;
    p.contour = std::move(contour);
    p.state = state;
    if (prepared)
        p.prepareShape();
    p.updateName();
    p.updateOutline();
    return p;
}

// A piece whose own coordinates are its marker coordinates (state at the origin, not turned).
inline MarkerPiece placed(std::vector<core::Vec2> outline, std::string piece = "P",
                          std::string size = "", std::string model = "", bool prepared = false)
{
    return moved(std::move(outline), {}, std::move(piece), std::move(size), std::move(model),
                 prepared);
}

// The axis-aligned rectangle x0..x1 by y0..y1, counter-clockwise from (x0, y0).
inline std::vector<core::Vec2> box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The 100 mm square at (0..100)² of type FRENTE, size M: the piece of the golden files.
inline MarkerPiece frenteM()
{
    return placed(box(0, 0, 100, 100), "FRENTE", "M");
}

// While it lives, the process runs under pt_BR.UTF-8, whose decimal point is a comma (C and
// C++ locales both); the C locale comes back after. `active` is false when it could not be set.
// glibc keeps a few bytes of the locale path of every setlocale under LOCPATH for good; the
// leak checker is told not to count them.
struct CommaLocale
{
    CommaLocale()
    {
        LeaksIgnored ignored;
        setenv("LOCPATH", TALVORA_TEST_LOCALES, 1);
        active = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
        if (active)
            std::locale::global(std::locale("pt_BR.UTF-8"));
    }
    ~CommaLocale()
    {
        LeaksIgnored ignored;
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool active = false;
};

inline std::string writeTemp(const QTemporaryDir& dir, const char* name, const std::string& text)
{
    const std::string path = dir.filePath(name).toStdString();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// What a run of `program` printed when it failed; empty when it ran cleanly.
inline std::string runProblems(const QString& program, const QStringList& args,
                               bool (*clean)(const QString& output))
{
    if (program.isEmpty())
        return "checker not found at configure time";
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, args);
    if (!run.waitForFinished(60000))
        return "checker did not finish";
    const QString output = QString::fromLocal8Bit(run.readAll());
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || !clean(output))
        return "exit " + std::to_string(run.exitCode()) + ":\n" + output.toStdString();
    return {};
}

// Renders the plot with Debian's hp2xx; empty when it reads every command without an error.
inline std::string hp2xxProblems(const std::string& plot)
{
    QTemporaryDir dir;
    const std::string path = writeTemp(dir, "plot.plt", plot);
    return runProblems(TALVORA_HP2XX,
                       {"-m", "svg", "-f", dir.filePath("plot.svg"), QString::fromStdString(path)},
                       [](const QString& out) {
                           return out.contains("HPGL command(s) ignored: 0") &&
                                  out.contains(QRegularExpression("Unexpected event\\(s\\): +0")) &&
                                  !out.contains("Error") && !out.contains("ignored  ");
                       });
}

// DXF texts checked together by python3-ezdxf (one interpreter start for all of them): each
// must load, pass its audit, and hold piece blocks P1..Pn that the model space inserts.
class EzdxfBatch
{
  public:
    void add(const std::string& dxf, int blocks)
    {
        const std::string name = "marker" + std::to_string(files_.size() / 2 + 1) + ".dxf";
        files_ << QString::fromStdString(writeTemp(dir_, name.c_str(), dxf))
               << QString::number(blocks);
    }
    // Empty when every file added so far passed.
    std::string problems() const
    {
        return runProblems(TALVORA_PYTHON, QStringList{TALVORA_CHECK_DXF} + files_,
                           [](const QString& out) { return out.trimmed() == "ok"; });
    }

  private:
    QTemporaryDir dir_;
    QStringList files_;
};

} // namespace export_testing
