#pragma once
// Why a file operation failed, said in the user's language: the C library's
// own texts are English.

#include <QString>

namespace tollisk {

// The reason for the error number errnum (an errno value): the common ones
// named, any other as "系统错误" with its number.
QString systemErrorText(int errnum);

} // namespace tollisk
