/*
 * Turns error numbers and oversized files into Chinese reasons. A fixed table maps the common
 * errno values to texts, and file sizes are formatted by a Chinese locale.
 */
#include "ErrorText.h"

#include <QLocale>

#include <cerrno>

namespace tollisk {

namespace {

struct Reason {
    int errnum;
    const char16_t *text;
};

// Searched front to back, and the first match wins; EMFILE and ENFILE share a text, as do EBUSY
// and ETXTBSY.
constexpr Reason kReasons[] = {
    {EACCES, u"没有权限"},
    {EPERM, u"不允许这样操作"},
    {EROFS, u"磁盘是只读的"},
    {ENOSPC, u"磁盘空间不足"},
    {EDQUOT, u"超出了磁盘配额"},
    {EFBIG, u"文件太大"},
    {ENOENT, u"文件或文件夹不存在"},
    {EISDIR, u"这是一个文件夹"},
    {ENOTDIR, u"路径中有一项不是文件夹"},
    {EEXIST, u"已有同名的文件"},
    {ENOTEMPTY, u"文件夹不是空的"},
    {ENAMETOOLONG, u"文件名或路径太长"},
    {ELOOP, u"链接的层次太多"},
    {EMFILE, u"打开的文件太多"},
    {ENFILE, u"打开的文件太多"},
    {EBUSY, u"文件正在使用中"},
    {ETXTBSY, u"文件正在使用中"},
    {EIO, u"读写磁盘时出错"},
    {ENOMEM, u"内存不足"},
};

QLocale chinese() { return QLocale(QLocale::Chinese, QLocale::China); }

} // namespace

QString systemErrorText(int errnum)
{
    for (const Reason &r : kReasons)
        if (r.errnum == errnum)
            return QString::fromUtf16(r.text);
    return QStringLiteral("系统错误 %1").arg(errnum);
}

QString tooLargeText(qint64 size, qint64 limit)
{
    QString sizeText = chinese().formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat);
    QString limitText = chinese().formattedDataSize(limit, 1, QLocale::DataSizeTraditionalFormat);
    // Sizes that round to the same one-decimal text, such as a file one byte past the limit, are
    // shown in whole bytes so the message still tells them apart.
    if (sizeText == limitText) {
        sizeText = chinese().toString(size) + QStringLiteral(" 字节");
        limitText = chinese().toString(limit) + QStringLiteral(" 字节");
    }
    return QStringLiteral("文件太大（%1），超过了程序能处理的大小（%2）").arg(sizeText, limitText);
}

} // namespace tollisk
