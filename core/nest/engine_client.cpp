/*
 * Runs one nesting job in a separate engine process and turns its answer into a Result.
 * runExternal() writes the items to a temporary JSON file, starts the engine on it and reads its
 * output line by line; each acceptable solution replaces the one before in the result and in the
 * live view. Between reads it watches the stop flag, the target efficiency and the budget, and
 * asks the engine once to stop. A complete last layout is then checked against the real outlines
 * and small contacts are nudged apart. Items travel by their position in the list, which is the id
 * in both directions. The engine path is process-wide and guarded by a mutex; it must be set
 * before externalEngineAccepts() can say yes.
 */
#include "core/nest/engine_client.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <locale.h>
#include <locale>
#include <mutex>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

#include "core/nest/engine_process.h"
#include "core/nest/run_texts.h"
#include "core/nest/shape.h"

namespace core::nest {
namespace {

using Clock = std::chrono::steady_clock;

// A local static is built on first use, and by one thread only, so the path can be set even while
// other globals are still being initialised.
std::mutex& pathMutex()
{
    static std::mutex m;
    return m;
}

// Hands out a reference: hold pathMutex() for as long as it is used. enginePath() returns a copy
// for that reason.
std::string& pathValue()
{
    static std::string path;
    return path;
}

// Atomic, so that runs on several threads get different numbers in their file names.
std::atomic<unsigned long long> runCounter{0};

constexpr const char* kIncomplete = "o motor de encaixe não devolveu um risco completo";
constexpr const char* kNoTempFile = "não foi possível gravar o arquivo temporário do encaixe";

// A C decimal number at the start of `text`, read as strtod reads it in the C locale (point
// as decimal separator whatever the user's locale). `used` receives the characters read.
bool readNumber(std::string_view text, double& value, size_t& used)
{
    // Created once and kept for the life of the process, as each number read needs it.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    size_t n = 0;
    // Letters and parentheses are let through so that strtod also sees exponents, "inf" and
    // "nan(...)"; the callers refuse values that are not finite where it matters. The token is
    // copied because a string_view has no terminating zero.
    while (n < text.size() && (std::isalnum(static_cast<unsigned char>(text[n])) ||
                               std::string_view("+-.()").find(text[n]) != std::string_view::npos))
        ++n;
    const std::string token(text.substr(0, n));
    char* end = nullptr;
    value = ::strtod_l(token.c_str(), &end, cLocale);
    // strtod leaves `end` at the start when it finds no number, so `used` is 0. For "12abc" it is
    // 2: the letters belong to the token but not to the number.
    used = static_cast<size_t>(end - token.c_str());
    return used > 0;
}

// From `from`, skips every character of `skip`, then reads a number; npos when there is none,
// else the position after it.
size_t numberAfter(std::string_view text, size_t from, std::string_view skip, double& value)
{
    while (from < text.size() && skip.find(text[from]) != std::string_view::npos)
        ++from;
    size_t used = 0;
    if (from >= text.size() || !readNumber(text.substr(from), value, used))
        return std::string_view::npos;
    return from + used;
}

// The number after `key` (quotes included) found at or after `from`; npos when either is
// missing.
size_t keyedNumber(std::string_view text, size_t from, std::string_view key, double& value)
{
    // A plain text search, not a JSON parser. The skipped characters cover what may stand between
    // key and number: in "translation":[50,30] the colon and the bracket are passed over and 50 is
    // read.
    const size_t at = text.find(key, from);
    if (at == std::string_view::npos)
        return at;
    return numberAfter(text, at + key.size(), " :[\"", value);
}

// A number the marker can take as a placement: finite and within the marker's coordinate
// bound. NaN fails every comparison, so it is refused too.
bool placeable(double v)
{
    return std::fabs(v) <= kMaxPlacementCoordinate;
}

// What a solution must hold before it can be weighed against the best one: a marker length
// above 0 within the bound (a NaN width would compare below nothing, and so block every later
// solution), finite item numbers, rotations within one turn either way and translations the
// marker can keep. A broken or foreign engine writes such numbers; the line is then malformed.
bool soundSolution(const EngineSolution& s)
{
    if (!(s.stripWidth > 0 && placeable(s.stripWidth)))
        return false;
    return std::all_of(s.placements.begin(), s.placements.end(),
                       [](const EngineSolution::Entry& e) {
                           return std::fabs(e.rotation) <= 360 && placeable(e.x) && placeable(e.y);
                       });
}

// The strip width of a solution text when it is a finite length beyond the marker's bound,
// else 0: a layout a marker cannot take for its length alone.
double lengthBeyondBound(std::string_view text)
{
    double width = 0;
    if (keyedNumber(text, 0, "\"strip_width\"", width) == std::string_view::npos ||
        !std::isfinite(width) || placeable(width))
        return 0;
    return width;
}

int32_t itemNumber(double v)
{
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined. 2.9 becomes 2; 3000000000 becomes -1, which publishSolution() passes over and
    // placesEveryItemOnce() refuses.
    const double t = std::trunc(v);
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        return -1; // outside any item list
    return static_cast<int32_t>(t);
}

std::string tempFolder()
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::string() : dir.string(); // TMPDIR naming no folder: no file
}

// Creates the instance file exclusively (O_EXCL, mode 0600, close-on-exec) in the user's
// temporary folder, named talvora_encaixe_<run>_<time>_<random>.json. Another user can
// neither choose its name in advance nor plant a link under it. -1 on failure.
int createInstanceFile(std::string& path)
{
    const unsigned long long run = runCounter.fetch_add(1);
    // Steps of 100 ns, kept to eight digits, so the number starts again every 10 s. It helps to
    // tell names apart but does not make them unique; the random part and O_EXCL do.
    const long long ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() /
                            100 % 100000000;
    const std::string folder = tempFolder();
    if (folder.empty())
        return -1;
    std::string name = folder + "/talvora_encaixe_" + std::to_string(run) + "_" +
                       std::to_string(ticks) + "_XXXXXX.json";
    // The call overwrites the six X in place, hence the writable buffer; 5 is the length of
    // ".json", which must stay behind them. `path` is set on success alone, so a failure leaves
    // TempFile nothing to delete.
    const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd >= 0)
        path = name;
    return fd;
}

bool writeAll(int fd, const std::string& text)
{
    // write() may take just part of the text, so the loop goes on from `done`. A signal is no
    // failure; a write of 0 bytes is, or the loop could spin for ever.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Deletes the file on every way out of the scope. An empty path means that none was created.
struct TempFile
{
    std::string path;
    ~TempFile()
    {
        if (!path.empty())
            ::unlink(path.c_str());
    }
};

bool halfTurn(double rotation)
{
    // The sign and whole turns are dropped first, then one degree of slack is allowed: -180 and
    // 179.5 count as a half turn, 0, 90 and 360 do not.
    return std::fabs(std::fmod(std::fabs(rotation), 360.0) - 180.0) < 1;
}

// The item's box leaves the fabric band (no limit at the far end).
bool outsideBand(const core::geom::Bounds& b, double width)
{
    // Edges may stick out by 0.005 mm, so that rounding in the engine's numbers is not taken for a
    // fault. The far end is left open because runExternal() lengthens the marker to the furthest
    // piece.
    return b.minY < -0.005 || b.maxY > width + 0.005 || b.minX < -0.005;
}

// Whether item j moved by `offset` overlaps any other placed item where it lies now.
bool overlapsOthers(size_t j, core::Vec2 offset, const std::vector<Placement>& placements,
                    const std::vector<std::vector<core::Vec2>>& outlines,
                    const std::vector<core::geom::Bounds>& boxes)
{
    // Outline j itself is not moved: the offset goes into the overlap test, so a trial step costs
    // no new outline. The boxes are compared first because that is much cheaper than comparing
    // outlines.
    const core::geom::Bounds box = core::geom::shifted(boxes[j], offset);
    for (size_t i = 0; i < outlines.size(); ++i) {
        if (i == j || !placements[i].placed || !core::geom::boxesMeet(box, boxes[i]))
            continue;
        if (core::geom::overlaps(outlines[j], boxes[j], offset, outlines[i], boxes[i]))
            return true;
    }
    return false;
}

double clampedMs(double ms)
{
    // NaN and negative times become 0. The upper limit of 1e12 ms is 1e18 ns, which still fits a
    // 64-bit clock; a larger budget could overflow the sum with the start time.
    if (!(ms >= 0))
        return 0;
    return std::min(ms, 1e12);
}

} // namespace

void setEnginePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(pathMutex());
    pathValue() = path;
}

std::string enginePath()
{
    // runExternal() takes its copy once, at the start, so a path set during a run counts from the
    // next run on.
    std::lock_guard<std::mutex> lock(pathMutex());
    return pathValue();
}

// Refuses jobs that the instance file cannot express: the engine would solve them as if the
// missing condition were not there. The limits are written as negated comparisons so that a NaN
// refuses the job as well.
bool externalEngineAccepts(const std::vector<Item>& items, const Params& params)
{
    if (enginePath().empty() || items.empty())
        return false;
    if (!(params.repeatLength <= 0.5 && params.repeatWidth <= 0.5))
        return false;
    if (!(params.tiltDegrees <= 0.01 && params.shrink <= 0.01))
        return false;
    if (!(params.seconds >= 2))
        return false;
    for (const Item& item : items) {
        if (item.fixed || item.matchStripe || item.group >= 0 || item.polygon.size() < 3)
            return false;
        // The file holds one separation for the whole job. A negative own gap means that the item
        // has none; any other must equal the common gap.
        if (!(item.ownGap < 0 || std::fabs(item.ownGap - params.gap) <= 1e-6))
            return false;
    }
    return true;
}

// Reads the keys in a fixed order, strip_width and then item_id, rotation and translation for each
// piece, every search starting where the last one ended. `solution` is written at the very end, so
// a refused text leaves it as it was.
bool parseEngineSolution(std::string_view text, EngineSolution& solution)
{
    // The quoted key strip_width alone takes 13 characters.
    if (text.size() <= 12)
        return false;
    EngineSolution parsed;
    size_t pos = keyedNumber(text, 0, "\"strip_width\"", parsed.stripWidth);
    if (pos == std::string_view::npos)
        return false;
    for (;;) {
        double id = 0;
        const size_t afterId = keyedNumber(text, pos, "\"item_id\"", id);
        if (afterId == std::string_view::npos)
            break;
        if (!std::isfinite(id))
            return false;
        EngineSolution::Entry e;
        e.item = itemNumber(id);
        pos = keyedNumber(text, afterId, "\"rotation\"", e.rotation);
        if (pos == std::string_view::npos)
            return false;
        pos = keyedNumber(text, pos, "\"translation\"", e.x);
        if (pos == std::string_view::npos)
            return false;
        // No key here: y follows x directly, so from "50, 30]" the comma and the space are skipped
        // and 30 is read.
        pos = numberAfter(text, pos, ", ", e.y);
        if (pos == std::string_view::npos)
            return false;
        parsed.placements.push_back(e);
    }
    if (parsed.placements.empty() || !soundSolution(parsed))
        return false;
    solution = std::move(parsed);
    return true;
}

// The larger of the job's gap and a small clearance, 0.05 mm unless ZQ_MOTOR_FOLGA gives another.
// With a gap of 0 the engine gets 0.05, with a gap of 3 it gets 3. A variable that does not start
// with a number sets the clearance to 0, so the gap stands alone.
double engineSeparation(const Params& params)
{
    double clearance = 0.05;
    if (const char* env = std::getenv("ZQ_MOTOR_FOLGA")) {
        std::string_view text(env);
        // readNumber() accepts no leading blanks, though strtod would.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
            text.remove_prefix(1);
        size_t used = 0;
        if (!readNumber(text, clearance, used))
            clearance = 0;
    }
    return std::max(params.gap, clearance);
}

std::string engineInstanceText(const std::vector<Item>& items, const Params& params)
{
    std::ostringstream out;
    // The user's locale could write 1234.5 with a decimal comma or grouped digits, which would
    // break the JSON.
    out.imbue(std::locale::classic());
    out.precision(10);
    out << "{\"name\":\"encaixe\",\"strip_height\":" << params.width
        << ",\"min_item_separation\":" << engineSeparation(params) << ",\"items\":[";
    for (size_t j = 0; j < items.size(); ++j) {
        const Item& item = items[j];
        if (j)
            out << ',';
        // The id is the position in the list, not Item::index; publishSolution() uses it to find
        // the item again.
        out << "{\"id\":" << j << ",\"demand\":1,\"orientation\":{\"rotation\":{\"mode\":"
            << "\"discrete\",\"angles\":" << (item.allow180 ? "[0,180]" : "[0]")
            << "}},\"shape\":{\"type\":\"simple_polygon\",\"data\":[";
        std::vector<core::Vec2> pts = item.polygon;
        // Brings the outline to a non-negative signed area, whichever way round the item was
        // drawn. The ring is then closed by repeating its first point, so a rectangle is written
        // with five points. This works on a copy; the item keeps its own order.
        if (core::geom::signedArea(pts) < 0)
            std::reverse(pts.begin(), pts.end());
        if (!pts.empty())
            pts.push_back(pts.front());
        for (size_t k = 0; k < pts.size(); ++k)
            out << (k ? "," : "") << '[' << pts[k].x << ',' << pts[k].y << ']';
        out << "]}}";
    }
    out << "]}";
    return out.str();
}

std::vector<std::string> engineArguments(const std::string& engine, const std::string& instance,
                                         const Params& params)
{
    // Large enough for any finite double in fixed notation: up to 309 digits, the point and 6
    // decimals. to_chars ignores the locale, so 2.5 is written as 2.500000 everywhere.
    char tempo[400];
    const auto [end, ec] = std::to_chars(tempo, tempo + sizeof tempo, std::max(params.seconds, 2.0),
                                         std::chars_format::fixed, 6);
    const std::string tempoText = ec == std::errc() ? std::string(tempo, end) : "2.000000";
    // The program itself comes first, as in argv. A thread count below 2 is sent as 1, and the
    // seed is cut to its low 32 bits.
    return {engine,      instance,
            "--tempo",   tempoText,
            "--nucleos", std::to_string(params.threads < 2 ? 1 : params.threads),
            "--semente", std::to_string(static_cast<uint32_t>(params.seed))};
}

// With as many entries as items, none out of range and none repeated, no item can be missing. For
// three items the ids 0, 0, 2 fail at the second 0.
bool placesEveryItemOnce(const EngineSolution& solution, size_t itemCount)
{
    if (solution.placements.size() != itemCount)
        return false;
    std::vector<bool> seen(itemCount, false);
    for (const EngineSolution::Entry& e : solution.placements) {
        if (e.item < 0 || static_cast<size_t>(e.item) >= itemCount || seen[e.item])
            return false;
        seen[e.item] = true;
    }
    return true;
}

void publishSolution(const std::vector<Item>& items, double totalArea, const Params& params,
                     const EngineSolution& solution, Result& result)
{
    // One slot per item, in list order whatever the order of the answer; an item the engine left
    // out stays unplaced. Later steps rely on slot j belonging to item j.
    std::vector<Placement> placements(items.size());
    int32_t placed = 0;
    for (const EngineSolution::Entry& e : solution.placements) {
        if (e.item < 0 || static_cast<size_t>(e.item) >= items.size())
            continue;
        Placement& p = placements[static_cast<size_t>(e.item)];
        if (p.placed)
            continue; // named twice: the first placement stands, the item counts once
        p.index = items[static_cast<size_t>(e.item)].index;
        p.placed = true;
        p.rot180 = halfTurn(e.rotation);
        p.angle = 0;
        p.x = e.x;
        p.y = e.y;
        ++placed;
    }
    // Item area over the fabric used: 11600 mm² on a strip of 250 by 300 mm gives 0.1547, which
    // goes to bestEfficiency in thousandths, as 155.
    const double efficiency =
        solution.stripWidth > 0 ? totalArea / (solution.stripWidth * params.width) : 0.0;
    result.placements = placements;
    result.placed = placed;
    result.length = solution.stripWidth;
    result.efficiency = efficiency;
    if (params.bestEfficiency && std::isfinite(efficiency))
        params.bestEfficiency->store(static_cast<int>(std::lround(efficiency * 1000)));
    if (LiveView* live = params.live) {
        // The whole layout and its counter change under one lock, so a reader holding it never
        // sees half of one layout and half of another. The placements can be moved because
        // `result` already has its copy.
        std::lock_guard<std::mutex> lock(live->mutex);
        live->placements = std::move(placements);
        live->placed = placed;
        live->current = -1;
        live->building = false;
        live->length = solution.stripWidth;
        live->efficiency = efficiency;
        ++live->version;
    }
}

std::vector<core::Vec2> placedOutline(const Item& item, const Placement& placement)
{
    // Turned first and shifted afterwards, so x and y are added as they stand and are not turned
    // with the piece.
    std::vector<core::Vec2> out = rotatePolygon(item.polygon, placement.rot180, 0);
    for (core::Vec2& v : out)
        v += core::Vec2{placement.x, placement.y};
    return out;
}

// Frees each piece that overlaps another or leaves the band by trying 40 small moves, shortest
// first, and takes the first that clears both. The three vectors run parallel to `items` and
// change together, so later pieces are tested against the new positions. Of two overlapping pieces
// the earlier one is tried first; once it is free, the other usually needs no move. Returns how
// many found no free spot; those stay where they were.
int repairContacts(const std::vector<Item>& items, double width, std::vector<Placement>& placements,
                   std::vector<std::vector<core::Vec2>>& outlines,
                   std::vector<core::geom::Bounds>& boxes)
{
    constexpr double kPi = 3.14159265358979;
    constexpr double kSteps[] = {0.02, 0.05, 0.1, 0.2, 0.5};
    int unresolved = 0;
    for (size_t j = 0; j < items.size(); ++j) {
        if (!placements[j].placed)
            continue;
        if (!outsideBand(boxes[j], width) &&
            !overlapsOthers(j, {0, 0}, placements, outlines, boxes))
            continue;
        bool freed = false;
        for (double step : kSteps) {
            for (int k = 0; k < 8 && !freed; ++k) {
                // Eight directions, 45 degrees apart, beginning along the fabric: at a step of
                // 0.02, k = 2 moves the piece by 0.02 mm straight across the width.
                const double a = k * kPi / 4;
                const core::Vec2 d{std::cos(a) * step, std::sin(a) * step};
                if (outsideBand(core::geom::shifted(boxes[j], d), width) ||
                    overlapsOthers(j, d, placements, outlines, boxes))
                    continue;
                placements[j].x += d.x;
                placements[j].y += d.y;
                outlines[j] = placedOutline(items[j], placements[j]);
                boxes[j] = core::geom::bbox(outlines[j]);
                freed = true;
            }
            if (freed)
                break;
        }
        if (!freed)
            ++unresolved;
    }
    return unresolved;
}

bool runExternal(const std::vector<Item>& items, const Params& params, Result& result,
                 std::string& error)
{
    return runExternal(items, params, result, error, ExternalTimings{});
}

// Returns true only with a complete layout, otherwise false with the reason in `error`. `result`
// may then still hold a partial layout published on the way, and its `stopped` tells whether the
// user ended the run.
bool runExternal(const std::vector<Item>& items, const Params& params, Result& result,
                 std::string& error, const ExternalTimings& timings)
{
    const Clock::time_point start = Clock::now();
    const std::string engine = enginePath();
    std::error_code ec;
    if (engine.empty() || !std::filesystem::exists(engine, ec)) {
        error = "motor de encaixe não encontrado: " + engine;
        return false;
    }
    double totalArea = 0;
    for (const Item& item : items) {
        const core::geom::Bounds b = core::geom::bbox(item.polygon);
        // The engine may turn a piece by 0 or 180 degrees at most, which leaves its height
        // unchanged, so a piece taller than the fabric can never fit.
        if (b.maxY - b.minY > params.width + 1e-6) {
            error = "peça mais alta que a largura do tecido";
            return false;
        }
        totalArea += std::fabs(core::geom::signedArea(item.polygon));
    }

    // Declared before the process, and so destroyed after it: the file is there for as long as the
    // process object.
    TempFile instance;
    const int fd = createInstanceFile(instance.path);
    if (fd < 0) {
        error = kNoTempFile;
        return false;
    }
    const bool written = writeAll(fd, engineInstanceText(items, params));
    // close() stands first so that the descriptor is released even after a failed write. Its own
    // error counts too, as a full disk may be reported only here.
    if (::close(fd) != 0 || !written) {
        error = kNoTempFile;
        return false;
    }

    EngineProcess process;
    if (!process.start(engineArguments(engine, instance.path, params), error))
        return false;

    // Counted from the start of the call, so writing the file and starting the engine use up
    // budget too. The slack gives the engine, which was told the same time, a chance to finish by
    // itself.
    const Clock::time_point budgetEnd =
        start + std::chrono::milliseconds(static_cast<long long>(
                    clampedMs(params.seconds * 1000.0 + timings.budgetSlackMs)));
    Clock::time_point answerBy; // the stop request was sent: the engine answers by then
    std::string buffer;
    double bestWidth = 0;
    int accepted = 0;
    bool bestComplete = false;
    std::string engineError;
    bool stopSent = false;
    bool budgetEnded = false; // the stop request was the budget's
    bool unanswered = false;  // the engine did not answer the stop request in time
    double tooLong = 0;       // the longest layout refused for its length, mm
    bool finished = false;
    Clock::time_point firstSolution; // the start layout came: the search begins
    const auto handleLine = [&](std::string_view line) {
        constexpr std::string_view kSolution = "SOLUCAO ";
        constexpr std::string_view kError = "ERRO ";
        if (line.size() > kSolution.size() && line.starts_with(kSolution)) {
            EngineSolution solution;
            if (!parseEngineSolution(line.substr(kSolution.size()), solution)) {
                // A layout that is only too long is not used, but its length is kept to explain
                // the failure if no complete layout comes.
                tooLong = std::max(tooLong, lengthBeyondBound(line.substr(kSolution.size())));
                return;
            }
            // A layout as long as the best one replaces it; a longer one is dropped. With 250 as
            // the best, another 250 is taken and 250.1 is not.
            if (accepted > 0 && !(solution.stripWidth <= bestWidth + 1e-6))
                return;
            if (++accepted == 1)
                firstSolution = Clock::now();
            publishSolution(items, totalArea, params, solution, result);
            // Describes the layout now in `result`, not any earlier one, because every accepted
            // layout replaces the last.
            bestComplete = placesEveryItemOnce(solution, items.size());
            if (params.combinations)
                params.combinations->store(accepted);
            bestWidth = solution.stripWidth;
        } else if (line == "FIM") {
            finished = true;
        } else if (line.size() > kError.size() && line.starts_with(kError)) {
            engineError = std::string(line.substr(kError.size()));
        }
    };
    for (;;) {
        const bool readOk = process.readAvailable(buffer, timings.readSliceMs);
        size_t from = 0;
        // FIM is the engine's last word: lines after it, even in the same read, are not its
        // answer (a helper it left behind, or a forged layout) and are never taken.
        for (size_t nl; !finished && (nl = buffer.find('\n', from)) != std::string::npos;
             from = nl + 1) {
            std::string_view line(buffer.data() + from, nl - from);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            handleLine(line);
        }
        buffer.erase(0, from); // a last fragment without a line feed waits for the rest
        // Checked after the lines were handled, so what the engine wrote just before closing its
        // output still counts.
        if (!readOk)
            break;
        if (params.progress) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            // Thousandths of the budget: 1 s of 2 s is 500. It stops at 999, since 1000 is stored
            // on success alone; the floor of 0.1 s avoids a division by 0.
            double perMille = elapsed / std::max(params.seconds, 0.1) * 1000;
            if (!(perMille < 999))
                perMille = 999;
            params.progress->store(static_cast<int>(perMille));
        }
        const bool userStop = params.stopRequested();
        // result.efficiency belongs to this run only once a solution has been accepted.
        const bool targetReached = params.targetEfficiency > 0 && accepted > 0 &&
                                   params.targetEfficiency <= result.efficiency;
        const Clock::time_point now = Clock::now();
        if ((userStop || targetReached || now > budgetEnd) && !stopSent) {
            // Sent once. Reading goes on afterwards, because the engine may still deliver a last,
            // better layout before FIM; `answerBy` limits that wait.
            process.write("PARAR\n");
            stopSent = true;
            budgetEnded = !userStop && !targetReached;
            answerBy = now + std::chrono::milliseconds(timings.stopGraceMs);
            result.stopped = userStop;
        }
        if (finished)
            break;
        if (stopSent && now > answerBy) {
            unanswered = true;
            break;
        }
    }
    // An engine that did not answer its stop request is ended at once.
    if (unanswered || !process.waitFor(timings.closeWaitMs))
        process.close();
    process.close();

    // The most precise reason wins: the engine's own words, then a layout that was too long, then
    // the spent budget, then the general text.
    if (accepted == 0 || !bestComplete) {
        if (!engineError.empty())
            error = engineError;
        else if (tooLong > 0)
            error = "o risco do motor de encaixe teria " + metres(tooLong) + ", mais que os " +
                    metres(kMaxPlacementCoordinate) + " que um risco pode ter";
        else if (budgetEnded)
            error =
                "o motor de encaixe não montou um risco completo em " + budgetText(params.seconds);
        else
            error = kIncomplete;
        return false;
    }

    std::vector<std::vector<core::Vec2>> outlines(items.size());
    std::vector<core::geom::Bounds> boxes(items.size());
    for (size_t j = 0; j < items.size(); ++j) {
        outlines[j] = placedOutline(items[j], result.placements[j]);
        boxes[j] = core::geom::bbox(outlines[j]);
    }
    // The engine's numbers are rounded and its turns are snapped to 0 or 180, so contacts are
    // looked for again on the outlines as they will be kept.
    const int unresolved = repairContacts(items, params.width, result.placements, outlines, boxes);
    if (unresolved > 0)
        result.message = std::to_string(unresolved) + " peça(s) com contato para conferir";
    // A nudge can carry a piece past the engine's strip: with a best width of 250 and a piece
    // ending at 250.02, the marker becomes 250.02 long.
    double length = bestWidth;
    for (const core::geom::Bounds& b : boxes)
        length = std::max(length, b.maxX);
    result.length = length;
    if (params.progress)
        params.progress->store(1000);
    const Clock::time_point end = Clock::now();
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.searchSeconds = std::chrono::duration<double>(end - firstSolution).count();
    result.combinations = accepted;
    result.ok = true;
    result.engine = "Quenby";
    return true;
}

} // namespace core::nest
