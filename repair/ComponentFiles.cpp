#include "ComponentFiles.h"

#include "FileReplace.h"
#include "RepairError.h"

#include <QFileInfo>

namespace tollisk {

bool FolderComponentFiles::isPresent(const QString &fileName) const
{
    const QFileInfo fi(m_paths.targetPath(fileName));
    return !fi.isSymLink() && fi.isFile();
}

void FolderComponentFiles::copyIn(const QString &fileName)
{
    const QString source = m_paths.sourcePath(fileName);
    const QString target = m_paths.targetPath(fileName);
    if (!QFileInfo(source).isFile())
        throw RepairError(QStringLiteral("组件文件夹中找不到文件：") + source);
    QString why;
    if (!FileReplace::copyFile(source, target, &why))
        throw CopyFailed(QStringLiteral("无法把组件复制到系统文件夹：") + target
                          + QStringLiteral("（") + why + QStringLiteral("）"));
}

} // namespace tollisk
