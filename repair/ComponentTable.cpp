/*
 * Picks OCX or DLL by a file name's last three letters, ignoring their case.
 */
#include "ComponentTable.h"

namespace tollisk {

QString componentKind(const QString &fileName)
{
    return fileName.right(3).toUpper() == QLatin1String("OCX") ? QStringLiteral("OCX")
                                                                : QStringLiteral("DLL");
}

} // namespace tollisk
