// A small reader of the HP-GL that the plot writer produces, for the tests: the pen-down
// polylines, the labels with the text direction in force, and the commands in order. Plot
// units (40 per millimetre) as written.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vec2.h"

namespace export_testing {

struct PlotLabel
{
    core::Vec2 at;
    std::string text;
    bool turned = false; // written under DI0,1
    double letterMm = 0; // letter height of the SI in force, 0 before any
};

struct Plot
{
    std::vector<std::vector<core::Vec2>> lines; // each: the PU point, then the PD points
    std::vector<PlotLabel> labels;
    std::vector<std::string> commands; // mnemonics in order ("IN", "PU", "LB", ...)
};

inline std::vector<double> numbers(const std::string& params)
{
    std::vector<double> out;
    size_t at = 0;
    while (at < params.size()) {
        size_t end = params.find(',', at);
        if (end == std::string::npos)
            end = params.size();
        out.push_back(std::stod(params.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

inline Plot parseHpgl(const std::string& text)
{
    Plot plot;
    core::Vec2 pen;
    bool turned = false;
    double letterMm = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\x1b') { // ESC %-1B: enter HP-GL/2
            i = text.find('B', i) + 1;
            continue;
        }
        if (c == '\n' || c == ';' || c == ' ') {
            ++i;
            continue;
        }
        const std::string op = text.substr(i, 2);
        plot.commands.push_back(op);
        i += 2;
        if (op == "BP") // HP-GL/2's begin plot, which the writer follows by IN without a ";"
            continue;
        if (op == "LB") {
            const size_t end = text.find('\x03', i);
            plot.labels.push_back({pen, text.substr(i, end - i), turned, letterMm});
            i = end + 1;
            continue;
        }
        const size_t end = text.find(';', i);
        const std::string params = text.substr(i, end - i);
        i = end + 1;
        const std::vector<double> v = numbers(params);
        if (op == "PU" && v.size() >= 2) {
            pen = {v[v.size() - 2], v.back()};
        } else if (op == "PD") {
            plot.lines.push_back({pen});
            for (size_t k = 0; k + 1 < v.size(); k += 2)
                plot.lines.back().push_back(pen = {v[k], v[k + 1]});
        } else if (op == "DI") {
            turned = v.size() == 2 && v[0] == 0 && v[1] == 1;
        } else if (op == "SI" && v.size() == 2) {
            letterMm = v[1] * 10;
        }
    }
    return plot;
}

} // namespace export_testing
