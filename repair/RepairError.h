#pragma once
// An error that ends a repair pass or a button's action. The description is
// what the user is shown, in Chinese.

#include <QString>

#include <stdexcept>

namespace tollisk {

class RepairError : public std::runtime_error {
public:
    explicit RepairError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// A component that could not be written into the system folder (a folder in
// its place, a full disk). The repair pass goes on without it: it stays
// missing, and the report says so.
class CopyFailed : public RepairError {
public:
    using RepairError::RepairError;
};

} // namespace tollisk
