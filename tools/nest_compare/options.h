// The command line of the nesting benchmarks (nest-compare, nest-clock): "--key value" pairs read
// in order, each handed to the option of its key.
//
// Pure functions over their arguments, except readOptions, which prints to standard error.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace nestcompare {

// One option: its key ("--gap") and what takes its value; `take` returns false where the option
// does not apply (then it counts as unknown).
struct Option
{
    QString key;
    std::function<bool(const QString& value)> take;
};

// Options that store their value: as it is, split at commas (empty parts dropped), or read as
// a number (0 for text that is no number).
Option textOption(const QString& key, QString& value);
Option listOption(const QString& key, QStringList& value);
Option intOption(const QString& key, int& value);
Option doubleOption(const QString& key, double& value);

// Hands each pair of `args` after the program name to the option of its key; a last key
// without a value is ignored. At the first key that no option takes, prints "unknown option
// KEY" on standard error and returns false: the pairs after it are not read.
[[nodiscard]] bool readOptions(const QStringList& args, const std::vector<Option>& options);

} // namespace nestcompare
