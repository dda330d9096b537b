#pragma once
// What every panel of the condition pages shares: the store it writes through,
// the list-loading guard that keeps its handlers quiet while code fills it,
// and the rule for a change the store refuses (its text is shown and the
// panel shows the store again).

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ConditionStore;
class MainServices;
class QAbstractButton;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
struct AppState;

class ConditionPanel : public QObject {
    Q_OBJECT
public:
    ConditionPanel(AppState &state, MainServices &services, QObject *parent);

protected:
    ConditionStore store() const;
    // True while code fills the pages from the store: handlers do nothing then.
    bool loading() const;
    // Runs one change of the user's. A failure shows its text and returns false.
    bool storeChange(const std::function<void()> &change) const;
    // A change of the user's to one setting: nothing while the pages are
    // being filled; when the store refuses it, its text is shown and reload
    // puts the page back in line with the store.
    void userChange(const std::function<void(ConditionStore &)> &change, const std::function<void()> &reload) const;
    // Runs a loader; a failure shows its text. The guard is set around it.
    void load(const std::function<void()> &loader) const;

    AppState &m_state;
    MainServices &m_services;
};

namespace ConditionWidgets {

// A list of check-mark items, one per text, none marked.
void fillCheckList(QListWidget *list, const QStringList &items);
// The items run down and on into further columns, as many as the list needs.
void flowInColumns(QListWidget *list);
bool isTicked(const QListWidget *list, int row);
void setTicked(QListWidget *list, int row, bool ticked);
bool anyTicked(const QListWidget *list);

// The number buttons show a state by their face: a colour, or the system's
// button face when colour is 0 (no colour of these buttons is black).
void paintButton(QAbstractButton *button, unsigned rgb);
// The colour a button shows, 0 for the system's button face.
unsigned buttonColour(const QAbstractButton *button);

// Checks the option of index chosen in an exclusive group and clears the
// others; an index without an option leaves none checked.
void chooseOnly(const QVector<QRadioButton *> &options, int chosen);

// The number buttons "01" to "40" of an array (index = number), in two rows:
// 01-06 at top1, the rest from left again at top2, pitch apart.
QVector<QPushButton *> numberButtons(QWidget *parent, const QString &array, double left, double pitch, double top1,
                                     double top2, double width, double height);

// A read-only multi-line text box.
QPlainTextEdit *textBox(QWidget *parent, const QString &name);

}  // namespace ConditionWidgets
