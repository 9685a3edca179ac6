#include "ui/Keyboard.h"

#include "face/Reading.h"
#include "ui/SkinHost.h"

#include <QWidget>

void SetKeyboardOrder(const MainForm& form, const SkinHost& skin, const face::Layout& layout)
{
    QWidget* previous = nullptr;
    for (const QString& name : face::TabOrder(layout)) {
        QWidget* w = skin.keyOf(name);
        if (!w) {
            w = form.window->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            if (!w)
                continue;  // an object this skin lacks
            w->setAccessibleName(face::SpokenName(name));
            w->setAccessibleDescription(face::HintOf(name));
        }
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}
