#pragma once
// The two option windows of the bet text files: "数 据 导 出" (which issue,
// which fields, which separator, an empty line after every fifth row) and
// "数 据 导 入" (the line layout and the issue of the imported rows). Each
// hands back its options only when OK found them valid; Cancel and the close
// box hand back nothing.

#include "bets/BetText.h"

#include <QDialog>
#include <QLineEdit>

#include <array>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

// An issue box: digits only; Enter goes on to the next control.
class IssueBox : public QLineEdit {
    Q_OBJECT
public:
    explicit IssueBox(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The separator box: all its text is selected when it gets the focus, and
// every typed key replaces what it held, so it keeps the last character typed
// (Backspace empties it); two characters can still be pasted.
class SeparatorBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SeparatorBox(QWidget *parent);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

class BetExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit BetExportDialog(QWidget *parent = nullptr);

    void Form_Load();
    // The issue the box shows in place of the coming one.
    void offerIssue(qint32 issue);
    void cmm_ToFileOK_Click();
    void cmm_Cancel_Click();

    // Set once OK accepted the values.
    const std::optional<BetExportOptions> &options() const { return m_options; }

    QLineEdit *Txt_ToFileQS() const { return m_issue; }
    QCheckBox *Check_ToFile(int index) const { return m_fields[size_t(index)]; }
    QLineEdit *TextFG() const { return m_separator; }

private:
    IssueBox *m_issue = nullptr;
    std::array<QCheckBox *, 4> m_fields{};
    SeparatorBox *m_separator = nullptr;
    std::optional<BetExportOptions> m_options;
};

class BetImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit BetImportDialog(QWidget *parent = nullptr);

    void Form_Load();
    void Option_GeShi_Click(int index);
    void cmm_ToFileOK_Click();
    void cmm_Cancel_Click();

    const std::optional<BetImportOptions> &options() const { return m_options; }

    QRadioButton *Option_GeShi(int index) const { return m_layouts[size_t(index)]; }
    QLineEdit *Txt_FromFileQS() const { return m_issue; }
    QLabel *issueLabel() const { return m_issueLabel; }

private:
    std::array<QRadioButton *, 3> m_layouts{};
    QLabel *m_issueLabel = nullptr;
    IssueBox *m_issue = nullptr;
    std::optional<BetImportOptions> m_options;
};
