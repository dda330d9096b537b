// An HTTP answer read as its bytes come: framing, packing, bounds and faults,
// each case read in one piece and a byte at a time, with the same outcome.
#include "Packed.h"
#include "store/HttpAnswer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Fault = HttpAnswer::Fault;

// Builds a chunked body from body, cut into parts of size bytes, each with its length in hex and a
// ";ext=1" extension, then the zero chunk, an X-Trailer field and the blank line that ends the
// message. For example, 10 bytes with size 7 give a chunk of 7, a chunk of 3 and then "0\r\n…". An
// empty body gives only the last chunk. The callers pass sizes 5, 7 and 9.
QByteArray chunked(const QByteArray &body, qsizetype size)
{
    QByteArray out;
    for (qsizetype at = 0; at < body.size(); at += size) {
        const QByteArray part = body.mid(at, size);
        // QByteArray::number with base 16 writes lowercase hex, so a part of 26 bytes is announced
        // as "1a".
        out += QByteArray::number(part.size(), 16) + ";ext=1\r\n" + part + "\r\n";
    }
    // The extension and trailer are there so the reader must step over both, not just bare sizes.
    return out + "0\r\nX-Trailer: yes\r\n\r\n";
}

// Outcome holds everything read() takes from an answer. The defaulted == compares every field, so
// a case fails if any one of them differs.
struct Outcome {
    bool finished;
    bool complete;
    Fault fault;
    int status;
    QByteArray body;
    bool operator==(const Outcome &) const = default;
};

// kHead bounds the head's bytes and kBody bounds the body after unpacking. The cases at the edges
// sit exactly on these, e.g. 4096 bytes of body pass and 4097 give TooLarge.
constexpr qint64 kHead = 1024;
constexpr qint64 kBody = 4096;

// Feeds bytes in slices of piece bytes, then closes the connection if asked, then snapshots the
// answer. A piece as large as bytes gives one feed, and a piece of 1 feeds byte by byte. The body
// is only taken when the answer is complete, so every failing case expects an empty body.
Outcome read(const QByteArray &bytes, bool close, qsizetype piece)
{
    HttpAnswer answer(kHead, kBody);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        answer.feed(bytes.mid(at, piece));
    // Without closed(), a body framed only by the end of the connection never counts as finished,
    // nor is a cut-off detected.
    if (close)
        answer.closed();
    return {answer.finished(), answer.complete(), answer.fault(), answer.status(),
            answer.complete() ? answer.takeBody() : QByteArray()};
}

// Google Test finds PrintTo by argument lookup and uses it in failure messages. The fault is
// printed as its number, and the body is cut to 60 bytes so the 4096-byte cases stay readable.
void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << "finished " << o.finished << " complete " << o.complete << " fault " << int(o.fault) << " status "
        << o.status << " body " << o.body.left(60).toStdString();
}

// The same outcome whether the bytes come whole or one at a time shows the reader keeps no
// assumption about where a feed ends.
TEST(HttpAnswer, EveryFramingAndPackingReadsTheSameInOnePieceAndByteByByte)
{
    // The body holds UTF-8 bytes as well as ASCII, so the reader must treat it as bytes and not as
    // text.
    const QByteArray body = "<p>11选5</p>\n17080601 01 03 05 07 09 2017-08-06 09:10:00\n";
    // big is exactly kBody bytes, the largest body accepted; one more byte crosses the bound.
    const QByteArray big(kBody, 'x');
    // The page packed as two gzip members one after the other, as a gzip file may hold them.
    const QByteArray twoMembers = packed(body.first(20), 31) + packed(body.sliced(20), 31);
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    // Builds a Content-Length field from b's byte count; b of 5 bytes gives "Content-Length:
    // 5\r\n".
    const auto length = [](const QByteArray &b) { return "Content-Length: " + QByteArray::number(b.size()) + "\r\n"; };
    // The cases run from the framings that must read cleanly, through Malformed, CutOff and
    // PackedCut, to unknown codings, Unpacking faults and the head and body bounds.
    const struct {
        const char *what;
        QByteArray bytes;
        bool close;  // the connection ends after the bytes
        Outcome outcome;
    } cases[] = {
        {"a length", ok + length(body) + "\r\n" + body, false, {true, true, Fault::None, 200, body}},
        {"a length, bytes after it left alone", ok + length(body) + "\r\n" + body + "HTTP/1.1 500 x\r\n", false,
         {true, true, Fault::None, 200, body}},
        {"line ends without CR, a folded field",
         "HTTP/1.0 404 Not Found\nX-A: one\n two\n" + length(body).replace("\r\n", "\n") + "\n" + body, false,
         {true, true, Fault::None, 404, body}},
        {"blank lines before the status line", "\r\n\r\n" + ok + length(body) + "\r\n" + body, false,
         {true, true, Fault::None, 200, body}},
        {"chunks with extensions and a trailer", ok + "Transfer-Encoding: chunked\r\n\r\n" + chunked(body, 7), false,
         {true, true, Fault::None, 200, body}},
        {"to the close", ok + "\r\n" + body, true, {true, true, Fault::None, 200, body}},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + ok + length(body) + "\r\n" + body, false,
         {true, true, Fault::None, 200, body}},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, {true, true, Fault::None, 204, {}}},
        {"gzip", ok + "Content-Encoding: gzip\r\n" + length(packed(body, 31)) + "\r\n" + packed(body, 31), false,
         {true, true, Fault::None, 200, body}},
        {"gzip in chunks",
         ok + "Content-Encoding: x-gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(packed(body, 31), 5), false,
         {true, true, Fault::None, 200, body}},
        {"gzip to the close", ok + "Content-Encoding: gzip\r\n\r\n" + packed(body, 31), true,
         {true, true, Fault::None, 200, body}},
        {"two gzip members", ok + "Content-Encoding: gzip\r\n" + length(twoMembers) + "\r\n" + twoMembers, false,
         {true, true, Fault::None, 200, body}},
        {"two gzip members in chunks",
         ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(twoMembers, 9), false,
         {true, true, Fault::None, 200, body}},
        {"two gzip members to the close", ok + "Content-Encoding: gzip\r\n\r\n" + twoMembers, true,
         {true, true, Fault::None, 200, body}},
        {"bytes after a gzip member that start no other are passed over",
         ok + "Content-Encoding: gzip\r\n\r\n" + packed(body, 31) + QByteArray("\n\0\0trailing", 11), true,
         {true, true, Fault::None, 200, body}},
        {"a lone first magic byte after a gzip member", ok + "Content-Encoding: gzip\r\n\r\n" + packed(body, 31) + "\x1f",
         true, {true, true, Fault::None, 200, body}},
        {"deflate, a zlib stream", ok + "Content-Encoding: deflate\r\n\r\n" + packed(body, 15), true,
         {true, true, Fault::None, 200, body}},
        {"deflate, raw", ok + "Content-Encoding: Deflate\r\n" + length(packed(body, -15)) + "\r\n" + packed(body, -15),
         false, {true, true, Fault::None, 200, body}},
        {"the body's bound", ok + length(big) + "\r\n" + big, false, {true, true, Fault::None, 200, big}},

        {"no status line", "<html>11选5</html>\r\n\r\n", false, {true, false, Fault::Malformed, 0, {}}},
        {"another version", "HTTP/2 200\r\n\r\n", false, {true, false, Fault::Malformed, 0, {}}},
        {"a short status", "HTTP/1.1 20\r\n\r\n", false, {true, false, Fault::Malformed, 0, {}}},
        {"two lengths", ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n12345", false,
         {true, false, Fault::Malformed, 200, {}}},
        {"a length that is no number", ok + "Content-Length: -5\r\n\r\n", false, {true, false, Fault::Malformed, 200, {}}},
        {"a chunk size that is no number", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         {true, false, Fault::Malformed, 200, {}}},
        {"a chunk size line without end",
         ok + "Transfer-Encoding: chunked\r\n\r\n1" + QByteArray(HttpAnswer::kMaxChunkLine, ';'), false,
         {true, false, Fault::Malformed, 200, {}}},
        {"no line end after a chunk", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabX", false,
         {true, false, Fault::Malformed, 200, {}}},
        {"a changed protocol", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false,
         {true, false, Fault::Malformed, 101, {}}},

        {"a length cut off", ok + "Content-Length: 100\r\n\r\nabc", true, {true, false, Fault::CutOff, 200, {}}},
        {"chunks cut off", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nab", true, {true, false, Fault::CutOff, 200, {}}},
        {"a head cut off", "HTTP/1.1 200 OK\r\nContent-", true, {true, false, Fault::CutOff, 0, {}}},
        {"nothing at all", "", true, {true, false, Fault::CutOff, 0, {}}},
        {"gzip cut off before the close", ok + "Content-Encoding: gzip\r\n\r\n" + packed(body, 31).chopped(12), true,
         {true, false, Fault::CutOff, 200, {}}},
        // The server's length or last chunk says the body is whole, but the
        // packed stream in it never ended: the page itself was cut.
        {"gzip cut off inside its length",
         ok + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed(body, 31).size() - 12) +
             "\r\n\r\n" + packed(body, 31).chopped(12),
         true, {true, false, Fault::PackedCut, 200, {}}},
        {"gzip cut off inside its length, the connection open",
         ok + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed(body, 31).size() - 12) +
             "\r\n\r\n" + packed(body, 31).chopped(12),
         false, {true, false, Fault::PackedCut, 200, {}}},
        {"deflate cut off inside its chunks",
         ok + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n" +
             QByteArray::number(packed(body, 15).size() - 6, 16) + "\r\n" + packed(body, 15).chopped(6) +
             "\r\n0\r\n\r\n",
         true, {true, false, Fault::PackedCut, 200, {}}},
        {"a second gzip member cut off inside its length",
         ok + "Content-Encoding: gzip\r\n" + length(twoMembers.chopped(9)) + "\r\n" + twoMembers.chopped(9), false,
         {true, false, Fault::PackedCut, 200, {}}},
        {"a second gzip member cut off by the close", ok + "Content-Encoding: gzip\r\n\r\n" + twoMembers.chopped(9),
         true, {true, false, Fault::CutOff, 200, {}}},

        {"packed in a way not asked for", ok + "Content-Encoding: br\r\n\r\n", false,
         {true, false, Fault::UnknownCoding, 200, {}}},
        {"packed twice", ok + "Content-Encoding: gzip, gzip\r\n\r\n", false,
         {true, false, Fault::UnknownCoding, 200, {}}},
        {"a transfer coding not asked for", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n", false,
         {true, false, Fault::UnknownCoding, 200, {}}},
        {"gzip that is none", ok + "Content-Encoding: gzip\r\n\r\n" + QByteArray(100, 'x'), true,
         {true, false, Fault::Unpacking, 200, {}}},

        {"a body said to pass its bound", ok + "Content-Length: 4097\r\n\r\n", false,
         {true, false, Fault::TooLarge, 200, {}}},
        {"a body passing its bound", ok + "\r\n" + big + "x", false, {true, false, Fault::TooLarge, 200, {}}},
        {"a packed body passing its bound unpacked", ok + "Content-Encoding: gzip\r\n\r\n" + packed(big + "x", 31),
         false, {true, false, Fault::TooLarge, 200, {}}},
        {"gzip members passing the bound together",
         ok + "Content-Encoding: gzip\r\n\r\n" + packed(big.first(kBody / 2), 31) + packed(big.first(kBody / 2 + 1), 31),
         true, {true, false, Fault::TooLarge, 200, {}}},
        {"gzip members of the bound together",
         ok + "Content-Encoding: gzip\r\n\r\n" + packed(big.first(kBody / 2), 31) + packed(big.first(kBody / 2), 31),
         true, {true, true, Fault::None, 200, big}},
        {"a head of its bound", ok + "X-A: " + QByteArray(kHead - ok.size() - 9, 'a') + "\r\n\r\n", true,
         {true, true, Fault::None, 200, {}}},
        {"a head past its bound", ok + "X-A: " + QByteArray(kHead - ok.size() - 8, 'a') + "\r\n\r\n", true,
         {true, false, Fault::HeadTooLarge, 0, {}}},
        {"blank lines past the bound", QByteArray(kHead + 1, '\n'), false, {true, false, Fault::HeadTooLarge, 0, {}}},
        {"interim answers past the bound", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(50), false,
         {true, false, Fault::HeadTooLarge, 100, {}}},
        {"a trailer past the bound",
         ok + "Transfer-Encoding: chunked\r\n\r\n0\r\nX-A: " + QByteArray(kHead, 'a') + "\r\n\r\n", false,
         {true, false, Fault::HeadTooLarge, 200, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // std::max keeps the piece at least one byte for the empty "nothing at all" case.
        EXPECT_EQ(read(c.bytes, c.close, std::max<qsizetype>(1, c.bytes.size())), c.outcome);
        // The byte-at-a-time read must reach the identical outcome, including which fault wins and
        // the status seen.
        EXPECT_EQ(read(c.bytes, c.close, 1), c.outcome);
    }
}

TEST(HttpAnswer, ItCountsWhatCameAndSaysTheLengthAndTheFields)
{
    HttpAnswer answer(kHead, kBody);
    // The head carries Set-Cookie twice with differing case so the field lookups below can be
    // checked for joining and case.
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\nContent-Length: 10\r\n"
                            "Set-Cookie: a\r\nset-cookie: b\r\n\r\n";
    // Only 5 of the 10 declared body bytes come, so the head is done while the answer is not
    // finished.
    answer.feed(head + "12345");
    EXPECT_TRUE(answer.headDone());
    EXPECT_FALSE(answer.finished());
    EXPECT_EQ(answer.declaredLength(), 10);
    // bodyWireBytes counts body bytes as they came on the wire, and received() counts head and
    // body together.
    EXPECT_EQ(answer.bodyWireBytes(), 5);
    EXPECT_EQ(answer.received(), head.size() + 5);
    EXPECT_EQ(answer.field("content-type"), QByteArray("text/html; charset=gbk"));
    // Names match without regard to case, and repeated fields come back joined by ", ".
    // fieldValues keeps them apart.
    EXPECT_EQ(answer.field("SET-COOKIE"), QByteArray("a, b"));
    EXPECT_EQ(answer.fieldValues("Set-Cookie"), (QList<QByteArray>{"a", "b"}));
    // A field that never came gives an empty array, not an error.
    EXPECT_EQ(answer.field("location"), QByteArray());
    // Of "67890after" only the five bytes the length allows are taken, so received() stops at the
    // head plus 10 and "after" is left unread.
    answer.feed("67890after");
    EXPECT_TRUE(answer.complete());
    EXPECT_EQ(answer.received(), head.size() + 10) << "what follows the answer is not taken";
    EXPECT_EQ(answer.takeBody(), QByteArray("1234567890"));
}

// A packed stream that sends on and on without making much is refused once
// its packed size passes what a page of the bound could take.
TEST(HttpAnswer, APackedStreamThatMakesNothingIsBoundedToo)
{
    HttpAnswer answer(kHead, kBody);
    // Raw deflate without a length or chunks reads to the close, so only the body bound can stop
    // it.
    answer.feed("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n\r\n");
    // Empty stored blocks of raw deflate: five bytes each, nothing made.
    const QByteArray empty("\x00\x00\x00\xff\xff", 5);
    int blocks = 0;
    // The cap of 100000 blocks ends the loop even if the answer never finishes, so the test fails
    // instead of hanging.
    while (!answer.finished() && blocks < 100000) {
        answer.feed(empty);
        ++blocks;
    }
    EXPECT_EQ(answer.fault(), Fault::TooLarge);
    // The allowance is 4096 + 512 + 5 = 4613 wire bytes: the bound, an eighth of it more, and one
    // five-byte block fed whole.
    EXPECT_LE(answer.bodyWireBytes(), kBody + kBody / 8 + 5);
}

// A body near its bound takes about its own room, not the double a growing
// buffer would give it: a page of 16 MB costs about 16 MB.
TEST(HttpAnswer, ABodyNearItsBoundTakesAboutItsOwnRoom)
{
    // kBound is 1572864 bytes, 1.5 MB, and the body stays 10 bytes under it so every case
    // completes.
    constexpr qint64 kBound = 3 * 1024 * 1024 / 2;
    const QByteArray body(kBound - 10, 'x');
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"to the close", ok + "\r\n" + body},
        {"a length", ok + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body},
        {"gzip", ok + "Content-Encoding: gzip\r\n\r\n" + packed(body, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HttpAnswer answer(kHead, kBound);
        // 64 KB feeds mirror reads from a network buffer rather than one large feed.
        for (qsizetype at = 0; at < c.bytes.size(); at += 64 * 1024)
            answer.feed(c.bytes.mid(at, 64 * 1024));
        // closed() is needed for the "to the close" case. The others are already complete, and for
        // them closing changes nothing the test checks.
        answer.closed();
        ASSERT_TRUE(answer.complete());
        const QByteArray read = answer.takeBody();
        EXPECT_EQ(read.size(), body.size());
        // Capacity may pass the bound by at most one 64 KB feed plus 64 bytes, which a buffer that
        // doubled as it grew could exceed by far.
        EXPECT_LE(read.capacity(), kBound + 64 * 1024 + 64);
    }
}

}  // namespace
