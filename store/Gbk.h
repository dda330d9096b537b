#pragma once
// The code page of the text files the program reads and writes (draw and bet
// exports and imports). Bytes that are not GBK decode to U+FFFD; characters
// that GBK cannot hold encode as '?'.

#include <QByteArray>
#include <QString>

namespace Gbk {
QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
// A text file as people save it: UTF-16 behind its byte-order mark (either
// byte order) is read as such; a UTF-8 byte-order mark is dropped; text that
// is valid UTF-8 and holds characters beyond ASCII is read as UTF-8, anything
// else as GBK.
QString decodeTextFile(const QByteArray &bytes);
}  // namespace Gbk
