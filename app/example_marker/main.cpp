// example-marker OUT.tlx [INSTANCE.json]: writes the example marker (examples/camisa.json's
// pieces by default, read from the working folder).
#include "app/example_marker/example_marker.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Set before the marker is built, because its meta names the program; the test sets the same
    // version, so that its bytes can equal the file's.
    QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
    if (argc < 2) {
        std::fputs("uso: example-marker SAIDA.tlx [examples/camisa.json]\n", stderr);
        return 2;
    }
    const QString instance =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("examples/camisa.json");
    QString error;
    const QByteArray bytes = example_marker::exampleMarkerBytes(instance, &error);
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    // The order matters: the output is not opened when no marker was built, and QSaveFile replaces
    // an existing file only in commit(), so a failure before that leaves the older one.
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
        !out.commit()) {
        std::fprintf(stderr, "example-marker: %s\n",
                     qPrintable(error.isEmpty() ? out.errorString() : error));
        return 1;
    }
    return 0;
}
