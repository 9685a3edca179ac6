/*
 * Sets the main window's Tab order from the layout's list. Skin keys are used as they are; other
 * names are looked up among the window's direct children and given an accessible name, a hint and
 * a label, while names found in neither place are skipped.
 */
#include "ui/Keyboard.h"

#include "face/Accessibility.h"
#include "ui/skin/SkinHost.h"
#include "ui/base/ReadingLabel.h"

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
            // Screen readers on Linux take a box's caption from the label it is labelled by.
            const QString labelName = QStringLiteral("label_") + name;
            auto* label = form.window->findChild<ReadingLabel*>(labelName, Qt::FindDirectChildrenOnly);
            if (!label) {
                label = new ReadingLabel(face::SpokenName(name), form.window);
                label->setObjectName(labelName);
                label->setAttribute(Qt::WA_TransparentForMouseEvents);
                label->setBuddy(w);
                label->lower();
            }
            // The label is set again on each call, so it follows the control: 1x1 at its corner,
            // placed beneath it, and passing mouse events through.
            label->setGeometry(QRect(w->geometry().topLeft(), QSize(1, 1)));
            label->setVisible(w->isVisibleTo(form.window) || !w->isHidden());
        }
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}
