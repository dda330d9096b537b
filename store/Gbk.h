#pragma once
// The code page of the text files the program reads and writes (draw and bet
// exports and imports). Bytes that are not GBK decode to U+FFFD; characters
// that GBK cannot hold encode as '?'.

#include <QByteArray>
#include <QString>

namespace Gbk {
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
}  // namespace Gbk
