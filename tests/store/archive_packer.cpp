// Packs an archive; the archive tests kill it midway.
#include "store/DataArchive.h"

#include <QString>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    return DataArchive::packTwoFiles(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                     QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
