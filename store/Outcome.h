#pragma once
// How a long operation that can be stopped ended: done, stopped (by a stop
// button or the session's end) or failed, with what the failure says. The one
// way every loop hands its end to the code that tells the user; a real error
// that carries its own message (AppError, DbError) still travels as the
// exception it is until the code that shows it.

#include <QString>

class Outcome {
public:
    Outcome() = default;
    static Outcome done() { return Outcome(); }
    static Outcome stopped() { return Outcome(Kind::Stopped, QString()); }
    static Outcome failed(const QString &why = QString()) { return Outcome(Kind::Failed, why); }

    bool isDone() const { return m_kind == Kind::Done; }
    bool isStopped() const { return m_kind == Kind::Stopped; }
    bool isFailed() const { return m_kind == Kind::Failed; }
    // What a failed operation says ("" when it said it already, or was not failed).
    const QString &failure() const { return m_failure; }

private:
    enum class Kind { Done, Stopped, Failed };
    Outcome(Kind kind, QString failure) : m_kind(kind), m_failure(std::move(failure)) {}

    Kind m_kind = Kind::Done;
    QString m_failure;
};
