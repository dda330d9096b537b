/*
 * Holds the error and loading rules that the condition panels share, plus helpers for the widgets
 * they build. userChange returns at once while ListLoading is set; otherwise it runs the change
 * through storeChange and calls reload when that fails. load sets the guard around a loader, so
 * handlers fired during filling do nothing. The helpers cover check lists, a colour face kept in
 * the "faceColour" property, radio choice and the numbered button grid.
 */
#include "conditions/ui/ConditionPanel.h"

#include "conditions/ConditionStore.h"
#include "conditions/ListLoadingGuard.h"
#include "store/AppState.h"
#include "widgets/Controls.h"
#include "store/Errors.h"
#include "store/Seams.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

ConditionPanel::ConditionPanel(AppState &state, MainServices &services, QObject *parent)
    : QObject(parent), m_state(state), m_services(services)
{
}

// Each call makes a new ConditionStore over the shared state.
ConditionStore ConditionPanel::store() const { return ConditionStore(m_state); }

bool ConditionPanel::loading() const { return m_state.ListLoading; }

bool ConditionPanel::storeChange(const std::function<void()> &change) const
{
    try {
        change();
        return true;
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        return false;
    }
}

void ConditionPanel::userChange(const std::function<void(ConditionStore &)> &change,
                                const std::function<void()> &reload) const
{
    if (loading())
        return;
    ConditionStore s = store();
    // Only a failed change reloads; after a success the widget already shows what was stored.
    if (!storeChange([&] { change(s); }))
        reload();
}

void ConditionPanel::load(const std::function<void()> &loader) const
{
    try {
        // The guard is a local of the try block, so it is released before the handler shows the
        // message.
        ListLoadingGuard guard(m_state);
        loader();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}

namespace ConditionWidgets {

void fillCheckList(QListWidget *list, const QStringList &items)
{
    list->clear();
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void flowInColumns(QListWidget *list)
{
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

bool isTicked(const QListWidget *list, int row)
{
    const QListWidgetItem *item = list->item(row);
    return item && item->checkState() == Qt::Checked;
}

void setTicked(QListWidget *list, int row, bool ticked)
{
    if (QListWidgetItem *item = list->item(row))
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

bool anyTicked(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i)
        if (isTicked(list, i))
            return true;
    return false;
}

void paintButton(QAbstractButton *button, unsigned rgb)
{
    // Colour 0 restores the default palette and clears the property, so buttonColour reads 0
    // again.
    if (rgb == 0) {
        button->setPalette(QPalette());
        button->setProperty("faceColour", QVariant());
        return;
    }
    QPalette p = button->palette();
    p.setColor(QPalette::Button, QColor::fromRgb(rgb));
    button->setPalette(p);
    button->setProperty("faceColour", rgb);
}

// A button that was never painted has no property and reads 0.
unsigned buttonColour(const QAbstractButton *button) { return button->property("faceColour").toUInt(); }

void chooseOnly(const QVector<QRadioButton *> &options, int chosen)
{
    // Exclusivity is off while the states are set, because an exclusive group keeps its checked
    // button from being unchecked. Without this, an out-of-range chosen index could not leave
    // every option clear.
    QButtonGroup *group = nullptr;
    for (QRadioButton *o : options)
        if (o && o->group())
            group = o->group();
    if (group)
        group->setExclusive(false);
    for (int i = 0; i < options.size(); ++i)
        if (options[i])
            options[i]->setChecked(i == chosen);
    if (group)
        group->setExclusive(true);
}

QVector<QPushButton *> numberButtons(QWidget *parent, const QString &array, double left, double pitch, double top1,
                                     double top2, double width, double height)
{
    // There are 41 slots so that a number indexes its own button; slot 0 stays null.
    QVector<QPushButton *> buttons(41);
    for (int n = 1; n <= 40; ++n) {
        auto *b = Controls::named(new QPushButton(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), parent),
                                  Controls::name(array, n));
        // Buttons 1 to 6 take columns 0 to 5 on the first row; 7 restarts at column 0 on the
        // second row, so 8 stands at left + pitch.
        const int k = n <= 6 ? n - 1 : n - 7;
        Controls::place(b, left + k * pitch, n <= 6 ? top1 : top2, width, height);
        buttons[n] = b;
    }
    return buttons;
}

QPlainTextEdit *textBox(QWidget *parent, const QString &name)
{
    auto *t = Controls::named(new QPlainTextEdit(parent), name);
    t->setReadOnly(true);
    return t;
}

}  // namespace ConditionWidgets
