/*
 * Builds options as closures over the caller's variables and feeds them the command line pairs.
 * The variables are captured by reference, so they must outlive the options; a key that is not
 * given leaves its variable's default in place.
 */
#include "tools/nest_compare/options.h"

#include <cstdio>

namespace nestcompare {

Option textOption(const QString& key, QString& value)
{
    return {key, [&value](const QString& v) {
                value = v;
                return true;
            }};
}

Option listOption(const QString& key, QStringList& value)
{
    return {key, [&value](const QString& v) {
                value = v.split(',', Qt::SkipEmptyParts);
                return true;
            }};
}

Option intOption(const QString& key, int& value)
{
    return {key, [&value](const QString& v) {
                value = v.toInt();
                return true;
            }};
}

Option doubleOption(const QString& key, double& value)
{
    return {key, [&value](const QString& v) {
                value = v.toDouble();
                return true;
            }};
}

bool readOptions(const QStringList& args, const std::vector<Option>& options)
{
    // With "prog --gap 3 --motor", k = 1 takes the pair and k = 3 ends the loop, as no value
    // follows. A repeated key is taken again, so its last value stays.
    for (qsizetype k = 1; k + 1 < args.size(); k += 2) {
        bool taken = false;
        for (const Option& o : options) {
            if (o.key == args[k]) {
                taken = o.take(args[k + 1]);
                break;
            }
        }
        if (!taken) {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(args[k]));
            return false;
        }
    }
    return true;
}

} // namespace nestcompare
