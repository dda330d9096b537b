#pragma once
// The lottery-type window "请选择开奖数据类型": a click on a game makes it the
// game in use at once; "确 定" leaves the action code 16 (download the recent
// draws) for the main window and closes. The close box leaves no code.

#include <QDialog>
#include <QVector>

#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

class LotteryTypeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDownloadRecentDraws = 16;

    explicit LotteryTypeDialog(QWidget *parent = nullptr);

    void Form_Load();
    void OptionSSC_Click(int index);
    void cmdOK_Click();

    QRadioButton *OptionSSC(int index) const { return m_options.value(index); }
    QPushButton *cmdOK() const { return m_ok; }
    // A database error met while the window was open; the caller handles it
    // once the window is closed.
    const std::optional<QString> &error() const { return m_error; }
    // The action code "确 定" left for the main window (DialogActionCode); 0
    // when the window was left otherwise.
    int actionLeft() const { return m_actionLeft; }

private:
    int m_actionLeft = 0;
    QGroupBox *m_frame = nullptr;
    QVector<QRadioButton *> m_options;
    QPushButton *m_ok = nullptr;
    std::optional<QString> m_error;
};
