#pragma once
#include <QString>
#include <stdexcept>

// An error with a text fit to show the user, as the program's own messages do.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
