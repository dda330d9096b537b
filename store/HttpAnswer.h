#pragma once
// An HTTP/1.x answer read as its bytes come, within bounds: its head (the
// status line and the fields) may not pass maxHead bytes and its body may not
// pass maxBody bytes once unpacked, so a server that sends without end costs
// no more than the bounds. A body sent with gzip or deflate is unpacked as it
// comes (every member of a gzip body: the page is all of them). Once the
// answer is complete or has a fault, nothing more is taken: the caller drops
// the connection. The answer is read on whichever thread feeds it.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <memory>

class HttpAnswer {
public:
    enum class Fault {
        None,
        HeadTooLarge,   // the head passed maxHead bytes
        TooLarge,       // the body passed maxBody bytes (unpacked), or said it would
        Malformed,      // no HTTP answer, or one that breaks its own framing
        Unpacking,      // a compressed body that does not unpack
        UnknownCoding,  // compressed in a way that was not asked for
        CutOff,         // the connection ended before the answer did
        PackedCut,      // the body ended (its length, its last chunk) inside its packed stream
    };

    HttpAnswer(qint64 maxHead, qint64 maxBody);
    ~HttpAnswer();
    HttpAnswer(const HttpAnswer &) = delete;
    HttpAnswer &operator=(const HttpAnswer &) = delete;

    // Takes the next bytes of the connection. Bytes after the end of the
    // answer are left alone.
    void feed(const char *data, qint64 size);
    void feed(QByteArrayView bytes) { feed(bytes.data(), bytes.size()); }
    // The connection ended: a body that runs to the close is complete, any
    // other answer not yet complete is cut off.
    void closed();

    // Complete, or faulty: nothing more is needed.
    bool finished() const { return m_stage == Stage::Done || m_fault != Fault::None; }
    bool complete() const { return m_stage == Stage::Done && m_fault == Fault::None; }
    Fault fault() const { return m_fault; }
    bool headDone() const { return m_stage != Stage::Head; }

    // The status of the final answer's head (0 before it).
    int status() const { return m_status; }
    // A field of the head, by its name in any case: its values joined by
    // ", " (empty when it is not there).
    QByteArray field(QByteArrayView name) const;
    // Each value of a field, one a line of the head (Set-Cookie, whose
    // values hold commas of their own).
    QList<QByteArray> fieldValues(QByteArrayView name) const;
    // The length of the body on the wire, as the head says it (-1 when it
    // says none).
    qint64 declaredLength() const { return m_declared; }
    // Bytes taken so far, heads included, and of those the body's on the wire.
    qint64 received() const { return m_received; }
    qint64 bodyWireBytes() const { return m_bodyWire; }
    // The body (unpacked); taken out, it is empty after.
    QByteArray takeBody();

    // Bounds of a chunk-size line and of one field line's count.
    static constexpr qint64 kMaxChunkLine = 1024;

private:
    enum class Stage { Head, Body, Done };
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkStage { Size, Data, DataEnd, Trailer };
    class Unpacker;

    void fail(Fault fault);
    // Parses the head held; false on a fault.
    bool parseHead(QByteArrayView head);
    // Decides the body's framing and packing from the head.
    void startBody();
    void takeHead(const char *&data, qint64 &size);
    void takeBody(const char *&data, qint64 &size);
    void takeChunked(const char *&data, qint64 &size);
    // Up to m_left bytes of the body (of its length, or of a chunk).
    void takeCounted(const char *&data, qint64 &size);
    // Body bytes as they come off the wire, before unpacking.
    void bodyBytes(const char *data, qint64 size);
    void finishBody();

    qint64 m_maxHead;
    qint64 m_maxBody;
    Stage m_stage = Stage::Head;
    Fault m_fault = Fault::None;
    QByteArray m_head;
    qint64 m_headTotal = 0;  // every head's bytes (interim answers included)
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_fields;  // names in lower case
    Framing m_framing = Framing::None;
    qint64 m_declared = -1;
    qint64 m_left = 0;  // of the length, or of the chunk
    ChunkStage m_chunkStage = ChunkStage::Size;
    QByteArray m_line;  // a chunk-size line or a trailer line so far
    qint64 m_trailerBytes = 0;
    qint64 m_received = 0;
    qint64 m_bodyWire = 0;
    QByteArray m_body;
    std::unique_ptr<Unpacker> m_unpacker;
};
