// The example marker that `make run` opens: the five pieces of one shirt (front and sleeve in
// mirrored pairs, back, collar, cuffs) from the nesting instance examples/camisa.json, graded
// into sizes P, M and G (95 %, 100 % and 105 % of the instance's outlines) with 1, 2 and 1
// garments, laid in columns beside a 1500 mm fabric and not yet nested.
//
// Millimetres. Needs the application version to be set (the meta names the program).
#pragma once

#include <QByteArray>
#include <QString>

namespace example_marker {

// The marker file's bytes from the instance file; empty with *error set when it cannot be read.
QByteArray exampleMarkerBytes(const QString& instancePath, QString* error);

} // namespace example_marker
