/*
 * Converts strip-packing instances between JSON and nesting items, and drives the engine as a
 * child process that talks in text lines. readInstance stops at the first thing it cannot carry;
 * writeInstance emits the same object form, so a valid instance it wrote can be read back.
 * runEngine polls the child without an event loop, cuts its output into lines and passes the
 * solution lines to solutionWidth. No state is kept between calls.
 */
#include "tools/nest_compare/instance_io.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>

#include "core/geometry/geom.h"

namespace nestcompare {

// On failure `out` depends on how far the reading came: it is untouched when the bytes are no JSON
// object, and holds the fields and items read so far when a later check fails.
bool readInstance(const QByteArray& bytes, Instance& out, std::string& error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (!doc.isObject()) {
        error = "not a JSON object: " + parse.errorString().toStdString();
        return false;
    }
    const QJsonObject o = doc.object();
    out = Instance{};
    out.name = o.value("name").toString().toStdString();
    out.width = o.value("strip_height").toDouble();
    out.gap = o.value("min_item_separation").toDouble();
    // A missing or non-numeric strip_height reads as 0 and is refused here, while a missing
    // min_item_separation passes as a gap of 0.
    if (!(out.width > 0)) {
        error = "strip_height must be positive";
        return false;
    }
    for (const QJsonValue& v : o.value("items").toArray()) {
        const QJsonObject it = v.toObject();
        const int demand = it.value("demand").toInt(1);
        core::nest::Item item;
        // Stays false when the rotation list is missing or empty; only an angle of 180 in the list
        // turns it on.
        item.allow180 = false;
        const QJsonArray angles = it.value("orientation")
                                      .toObject()
                                      .value("rotation")
                                      .toObject()
                                      .value("angles")
                                      .toArray();
        for (const QJsonValue& a : angles) {
            const double deg = a.toDouble();
            if (std::fabs(deg - 180) < 1e-9)
                item.allow180 = true;
            else if (std::fabs(deg) > 1e-9) {
                error = "rotation " + std::to_string(deg) + " is not 0 or 180";
                return false;
            }
        }
        const QJsonObject shape = it.value("shape").toObject();
        if (shape.value("type").toString() != "simple_polygon") {
            error = "only simple_polygon outlines are read";
            return false;
        }
        for (const QJsonValue& p : shape.value("data").toArray()) {
            const QJsonArray xy = p.toArray();
            item.polygon.push_back({xy.at(0).toDouble(), xy.at(1).toDouble()});
        }
        // This comes before the count below, so a triangle given as four points with the first
        // repeated passes with three. The size test keeps front() and back() off an empty outline.
        if (item.polygon.size() > 1 && item.polygon.front() == item.polygon.back())
            item.polygon.pop_back();
        if (item.polygon.size() < 3 || demand < 1) {
            error = "an item needs three points and a positive demand";
            return false;
        }
        // The index is the copy's position in out.items: demands of 2 and 1 give the indices 0, 1
        // and 2.
        for (int k = 0; k < demand; ++k) {
            item.index = static_cast<int32_t>(out.items.size());
            out.items.push_back(item);
        }
    }
    return true;
}

QByteArray writeInstance(const Instance& instance)
{
    QJsonArray items;
    for (size_t k = 0; k < instance.items.size(); ++k) {
        const core::nest::Item& item = instance.items[k];
        std::vector<core::Vec2> poly = item.polygon;
        // A negative signed area means clockwise. The reversal works on a copy, so the caller's
        // item keeps its order, and it must come before the closing point is added, which repeats
        // the first point of the final order.
        if (core::geom::signedArea(poly) < 0)
            std::reverse(poly.begin(), poly.end());
        QJsonArray data;
        for (const core::Vec2& p : poly)
            data.append(QJsonArray{p.x, p.y});
        if (!poly.empty())
            data.append(QJsonArray{poly.front().x, poly.front().y});
        QJsonArray angles{0};
        if (item.allow180)
            angles.append(180);
        items.append(QJsonObject{
            {"id", static_cast<int>(k)},
            {"demand", 1},
            {"orientation",
             QJsonObject{{"rotation", QJsonObject{{"mode", "discrete"}, {"angles", angles}}}}},
            {"shape", QJsonObject{{"type", "simple_polygon"}, {"data", data}}}});
    }
    const QJsonObject o{{"name", QString::fromStdString(instance.name)},
                        {"strip_height", instance.width},
                        {"min_item_separation", instance.gap},
                        {"items", items}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool solutionWidth(const QByteArray& json, double& width)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonValue w = doc.object().value("strip_width");
    // Text that does not parse gives an empty object and so an undefined value, which also ends
    // here; `width` then keeps what it had.
    if (!w.isDouble())
        return false;
    width = w.toDouble();
    return true;
}

EngineRun runEngine(const QString& program, const QString& instancePath, double seconds,
                    int threads, int seed, double graceSeconds)
{
    EngineRun run;
    QProcess p;
    p.setProgram(program);
    p.setArguments({instancePath, "--tempo", QString::number(seconds), "--nucleos",
                    QString::number(threads), "--semente", QString::number(seed)});
    QElapsedTimer clock;
    clock.start();
    p.start();
    if (!p.waitForStarted(10000)) {
        run.error = "cannot start " + program.toStdString();
        return run;
    }
    QByteArray pending;
    bool finished = false;
    bool stopSent = false;
    // A read can end in the middle of a line, so the unfinished rest waits in `pending` for the
    // next call. Each solution overwrites the length, and the last one counts. An ERRO line makes
    // the run fail even if FIM follows.
    const auto readLines = [&] {
        pending += p.readAllStandardOutput();
        for (qsizetype nl; (nl = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(nl);
            pending.remove(0, nl + 1);
            double w = 0;
            if (line.startsWith("SOLUCAO ") && solutionWidth(line.mid(8), w)) {
                run.length = w;
                ++run.solutions;
            } else if (line == "FIM") {
                finished = true;
            } else if (line.startsWith("ERRO ")) {
                run.error = line.mid(5).toStdString();
            }
        }
    };
    // With a budget of 60 seconds and a grace of 20, PARAR goes out once 80000 ms have passed and
    // the kill comes after 100000 ms.
    const qint64 stopAt = static_cast<qint64>((seconds + graceSeconds) * 1000);
    while (p.state() != QProcess::NotRunning) {
        // The short wait keeps both deadlines checked while the engine prints nothing.
        p.waitForReadyRead(100);
        readLines();
        if (!stopSent && clock.elapsed() > stopAt) {
            p.write("PARAR\n");
            stopSent = true;
        }
        if (clock.elapsed() > stopAt + static_cast<qint64>(graceSeconds * 1000)) {
            p.kill();
            run.error = "the engine did not end after PARAR";
            break;
        }
    }
    p.waitForFinished(5000);
    // Output can still arrive between the loop's last read and the end of the process; without
    // this read a closing FIM could be lost and the run counted as failed.
    readLines();
    run.seconds = static_cast<double>(clock.elapsed()) / 1000;
    run.ok = finished && run.solutions > 0 && run.error.empty();
    if (!run.ok && run.error.empty())
        run.error = "no final solution";
    return run;
}

} // namespace nestcompare
