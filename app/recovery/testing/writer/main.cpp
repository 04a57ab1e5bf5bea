// Autosaves again and again into a session of the given recovery root until it is killed, with
// the same documents each time or, given "renumber", with documents that change places.
// Prints the session folder on its first line, then the number of each autosave written.
#include "app/recovery/recovery.h"
#include "app/recovery/testing/generations.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && QByteArray(argv[2]) != "renumber")) {
        std::fprintf(stderr, "uso: recovery_writer_driver PASTA_RAIZ [renumber]\n");
        return 2;
    }
    recovery::Session session(QString::fromLocal8Bit(argv[1]));
    QString error;
    if (!session.start(QDateTime::currentDateTime(), QCoreApplication::applicationPid(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(session.folder()));
    std::fflush(stdout);
    recovery::testing::GenerationSource source;
    source.renumber = argc == 3;
    for (;;) {
        if (session.writeBackups(source) == 0)
            return 1;
        std::printf("%d\n", source.generation);
        std::fflush(stdout);
    }
}
