#pragma once

#include <QObject>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;
class QWidget;

// A control array of option buttons: element i is named `name` and carries i in the property
// "index"; one of them at most is selected.
class OptionArray : public QObject {
    Q_OBJECT
public:
    OptionArray(const QString &name, const QStringList &captions, QWidget *parent);

    int count() const { return int(m_buttons.size()); }
    QRadioButton *button(int index) const { return m_buttons.at(index); }
    const std::vector<QRadioButton *> &buttons() const { return m_buttons; }

    // The selected element, -1 when none is.
    int selected() const;
    // Selects element index; an index the array does not have leaves the selection alone.
    void select(int index);

signals:
    // An element became selected, by the operator or by select().
    void selectedChanged(int index);

private:
    QButtonGroup *m_group;
    std::vector<QRadioButton *> m_buttons;
};
