/*
 * Builds a row of radio buttons whose button group ids equal their positions, so an index, a group
 * id and a place in m_buttons are interchangeable.
 */
#include "admin/devices/OptionArray.h"

#include <QButtonGroup>
#include <QRadioButton>

OptionArray::OptionArray(const QString &name, const QStringList &captions, QWidget *parent)
    : QObject(parent), m_group(new QButtonGroup(this))
{
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), parent);
        button->setObjectName(name);
        button->setProperty("index", i);
        m_group->addButton(button, i);
        m_buttons.push_back(button);
    }
    // Moving the selection toggles two buttons; passing on only the checked one gives a single
    // signal.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit selectedChanged(id);
    });
}

int OptionArray::selected() const
{
    return m_group->checkedId();
}

void OptionArray::select(int index)
{
    if (index >= 0 && index < count())
        m_buttons.at(index)->setChecked(true);
}
