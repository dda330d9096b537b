#pragma once
// Why a file operation failed, said in the user's language: the C library's
// own texts are English.

#include <QString>

namespace tollisk {

// The reason for the error number errnum (an errno value): the common ones
// named, any other as "系统错误" with its number.
QString systemErrorText(int errnum);

// Why a file past the size the tool reads is not read, with both sizes as
// the file dialogs show them ("1.4 MB"), or in bytes with their thousands
// separated when both would read the same ("1,048,577 字节").
QString tooLargeText(qint64 size, qint64 limit);

} // namespace tollisk
